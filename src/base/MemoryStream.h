// A growable in-memory byte stream with a read/write position, in the manner of a .NET MemoryStream.
//
// A stream either owns its memory outright or borrows it from a MemoryStreamManager; a managed stream hands
// its block back to the manager when it is disposed (or destroyed) and when it grows into a larger block.
// The underlying array (GetBuffer) may be larger than Length(); bytes in [0, Length()) are the content.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace NXBasic::Common {

class MemoryStreamManager;
namespace detail {
struct StreamBlockPool;
}

enum class SeekOrigin { Begin, Current, End };

class MemoryStream {
public:
    MemoryStream() = default;
    explicit MemoryStream(int64_t capacity);
    ~MemoryStream();

    MemoryStream(MemoryStream&& other) noexcept;
    MemoryStream& operator=(MemoryStream&& other) noexcept;
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;

    int64_t Length() const { return static_cast<int64_t>(length_); }
    int64_t Position() const { return static_cast<int64_t>(position_); }
    int64_t Capacity() const { return static_cast<int64_t>(capacity_); }
    // Moves the position; positions past the end are allowed (a later write fills the gap with zeros).
    void SetPosition(int64_t position);
    int64_t Seek(int64_t offset, SeekOrigin origin);
    // Shortens or extends the content; extended bytes read as 0. The position is clamped to the new length.
    void SetLength(int64_t length);
    // Sets the length like SetLength but leaves the bytes beyond the old length as they are, for a caller
    // that overwrites all of them at once; returns the content [0, length).
    std::span<uint8_t> SetLengthForOverwrite(int64_t length);
    // Grows the underlying array to at least this many bytes, keeping the content.
    void Reserve(int64_t capacity);

    void Write(std::span<const uint8_t> bytes);
    void Write(std::span<const uint8_t> bytes, int64_t offset, int64_t count);
    void WriteByte(uint8_t value);
    // Reads up to bytes.size() from the position; returns how many were read (0 at the end).
    int64_t Read(std::span<uint8_t> bytes);
    // The next byte, or -1 at the end.
    int ReadByte();

    // The whole underlying array (Capacity() bytes), valid until the stream grows or is disposed.
    std::span<uint8_t> GetBuffer() { return {data_, capacity_}; }
    std::span<const uint8_t> GetBuffer() const { return {data_, capacity_}; }
    // The content [0, Length()).
    std::span<uint8_t> View() { return {data_, length_}; }
    std::span<const uint8_t> View() const { return {data_, length_}; }
    std::vector<uint8_t> ToArray() const { return {data_, data_ + length_}; }

    // Returns the memory (to the manager, when managed); the stream is empty and unusable afterwards.
    void Dispose();
    bool IsDisposed() const { return disposed_; }
    const std::string& Tag() const { return tag_; }

private:
    friend class MemoryStreamManager;
    MemoryStream(std::shared_ptr<detail::StreamBlockPool> pool, std::string tag, size_t requiredSize);

    void Grow(size_t needed);
    void ReleaseBlock();
    void CheckUsable() const;

    uint8_t* data_ = nullptr;
    size_t capacity_ = 0;
    size_t length_ = 0;
    size_t position_ = 0;
    std::unique_ptr<uint8_t[]> owned_;            // memory of an unmanaged stream, or the managed block
    std::weak_ptr<detail::StreamBlockPool> pool_; // where a managed block goes back to
    bool managed_ = false;
    bool disposed_ = false;
    std::string tag_;
};

} // namespace NXBasic::Common
