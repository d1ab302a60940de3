/*
 * Keeps content, position and memory apart: the first length_ bytes of a block of capacity_ bytes
 * are content, and position_ may lie beyond them until a write fills the gap. Writes and resizes
 * that need more room go through Grow, which copies the content into a larger block. ReleaseBlock
 * gives the old memory back to the pool, or frees it when the stream is unmanaged or the pool is
 * gone. After Dispose, CheckUsable makes reads, writes and resizes throw.
 */
#include "base/MemoryStream.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "base/internal/StreamBlockPool.h"

namespace NXBasic::Common {

MemoryStream::MemoryStream(int64_t capacity) {
    if (capacity < 0) throw std::invalid_argument("MemoryStream capacity < 0");
    if (capacity > 0) {
        // The bytes can stay uninitialised because length_ is still 0, so none of them counts as
        // content yet.
        owned_ = std::make_unique_for_overwrite<uint8_t[]>(static_cast<size_t>(capacity));
        data_ = owned_.get();
        capacity_ = static_cast<size_t>(capacity);
    }
}

MemoryStream::MemoryStream(std::shared_ptr<detail::StreamBlockPool> pool, std::string tag,
                           size_t requiredSize)
    : pool_(pool), managed_(true), tag_(std::move(tag)) {
    auto block = pool->Acquire(requiredSize);
    owned_ = std::move(block.data);
    data_ = owned_.get();
    // The capacity is the size the pool reports for its block, not the size asked for.
    capacity_ = block.size;
}

MemoryStream::~MemoryStream() {
    ReleaseBlock();
}

// The plain members are exchanged for their defaults, which leaves the source an empty, unmanaged
// stream that owns nothing and can still be written to.
MemoryStream::MemoryStream(MemoryStream&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), capacity_(std::exchange(other.capacity_, 0)),
      length_(std::exchange(other.length_, 0)), position_(std::exchange(other.position_, 0)),
      owned_(std::move(other.owned_)), pool_(std::move(other.pool_)),
      managed_(std::exchange(other.managed_, false)), disposed_(std::exchange(other.disposed_, false)),
      tag_(std::move(other.tag_)) {}

MemoryStream& MemoryStream::operator=(MemoryStream&& other) noexcept {
    // Without this check a self-move would release the stream's own content.
    if (this == &other) return *this;
    // Must come first, while pool_, managed_ and capacity_ still describe the block being given
    // back.
    ReleaseBlock();
    data_ = std::exchange(other.data_, nullptr);
    capacity_ = std::exchange(other.capacity_, 0);
    length_ = std::exchange(other.length_, 0);
    position_ = std::exchange(other.position_, 0);
    owned_ = std::move(other.owned_);
    pool_ = std::move(other.pool_);
    managed_ = std::exchange(other.managed_, false);
    disposed_ = std::exchange(other.disposed_, false);
    tag_ = std::move(other.tag_);
    return *this;
}

void MemoryStream::CheckUsable() const {
    if (disposed_) throw std::logic_error("MemoryStream used after Dispose");
}

void MemoryStream::SetPosition(int64_t position) {
    CheckUsable();
    if (position < 0) throw std::out_of_range("MemoryStream position < 0");
    position_ = static_cast<size_t>(position);
}

int64_t MemoryStream::Seek(int64_t offset, SeekOrigin origin) {
    int64_t base = 0;
    if (origin == SeekOrigin::Current) base = Position();
    if (origin == SeekOrigin::End) base = Length();
    // SetPosition rejects a target before the start: -5 from the end of 3 bytes gives -2 and
    // throws.
    SetPosition(base + offset);
    return Position();
}

void MemoryStream::SetLength(int64_t length) {
    size_t old = length_;
    SetLengthForOverwrite(length);
    // New memory is not zeroed, and a shortened stream still holds its old bytes past the end, so
    // the added range has to be cleared here.
    if (length_ > old) std::memset(data_ + old, 0, length_ - old);
}

std::span<uint8_t> MemoryStream::SetLengthForOverwrite(int64_t length) {
    CheckUsable();
    if (length < 0) throw std::out_of_range("MemoryStream length < 0");
    size_t n = static_cast<size_t>(length);
    if (n > capacity_) Grow(n);
    length_ = n;
    position_ = std::min(position_, length_);
    return {data_, length_};
}

void MemoryStream::Reserve(int64_t capacity) {
    CheckUsable();
    if (capacity > 0 && static_cast<size_t>(capacity) > capacity_) Grow(static_cast<size_t>(capacity));
}

void MemoryStream::Grow(size_t needed) {
    // Doubling keeps the number of copies low over many small writes: a capacity of 100 that needs
    // 101 asks for 200, while one that needs 500 asks for 500.
    size_t target = std::max(needed, capacity_ * 2);
    std::unique_ptr<uint8_t[]> fresh;
    size_t freshSize = target;
    // The pool is held weakly; once it is gone, a managed stream grows into memory allocated here
    // instead.
    auto pool = managed_ ? pool_.lock() : nullptr;
    if (pool) {
        auto block = pool->Acquire(target);
        fresh = std::move(block.data);
        freshSize = block.size;
    } else {
        fresh = std::make_unique_for_overwrite<uint8_t[]>(target);
    }
    // The copy has to precede ReleaseBlock, which gives up the old block and nulls data_.
    // Acquiring the new block before that also means a failed allocation leaves the stream as it
    // was.
    if (length_ > 0) std::memcpy(fresh.get(), data_, length_);
    ReleaseBlock();
    owned_ = std::move(fresh);
    data_ = owned_.get();
    capacity_ = freshSize;
}

void MemoryStream::ReleaseBlock() {
    if (owned_ && managed_) {
        // The size travels with the block, so capacity_ may only be zeroed after this.
        if (auto pool = pool_.lock()) pool->Release({std::move(owned_), capacity_});
    }
    owned_.reset();
    data_ = nullptr;
    capacity_ = 0;
}

void MemoryStream::Write(std::span<const uint8_t> bytes) {
    CheckUsable();
    if (bytes.empty()) return;
    size_t end = position_ + bytes.size();
    if (end > capacity_) Grow(end);
    // Fills the gap left by a position past the end. With a length of 3 and a position of 5,
    // writing 2 bytes zeroes bytes 3 and 4, fills 5 and 6 and makes the length 7.
    if (position_ > length_) std::memset(data_ + length_, 0, position_ - length_);
    std::memcpy(data_ + position_, bytes.data(), bytes.size());
    position_ = end;
    // A write that ends inside the content overwrites bytes and leaves the length alone.
    length_ = std::max(length_, end);
}

void MemoryStream::Write(std::span<const uint8_t> bytes, int64_t offset, int64_t count) {
    if (offset < 0 || count < 0 || static_cast<size_t>(offset + count) > bytes.size())
        throw std::out_of_range("MemoryStream::Write offset and count outside the array");
    Write(bytes.subspan(static_cast<size_t>(offset), static_cast<size_t>(count)));
}

void MemoryStream::WriteByte(uint8_t value) {
    Write(std::span<const uint8_t>(&value, 1));
}

int64_t MemoryStream::Read(std::span<uint8_t> bytes) {
    CheckUsable();
    // The position may lie past the end, where the unsigned subtraction below would wrap to a huge
    // count.
    if (position_ >= length_) return 0;
    size_t n = std::min(bytes.size(), length_ - position_);
    if (n > 0) std::memcpy(bytes.data(), data_ + position_, n);
    position_ += n;
    return static_cast<int64_t>(n);
}

int MemoryStream::ReadByte() {
    CheckUsable();
    if (position_ >= length_) return -1;
    return data_[position_++];
}

void MemoryStream::Dispose() {
    // Repeated calls do nothing, and the tag stays readable after the memory is gone.
    if (disposed_) return;
    ReleaseBlock();
    length_ = 0;
    position_ = 0;
    disposed_ = true;
}

} // namespace NXBasic::Common
