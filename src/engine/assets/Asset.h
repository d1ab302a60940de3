// One loaded asset file: the logical path it was loaded by, the file it came from and its bytes, as they
// are on disk. Decoding (JSON, pictures, sounds) is the caller's business.
#pragma once

#include <cstddef>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace engine {

class Asset {
public:
    Asset(std::string path, std::filesystem::path file, std::string bytes)
        : path_(std::move(path)), file_(std::move(file)), bytes_(std::move(bytes)) {}

    // "Assets/Tetherorb/Config/SkinConfig.json"
    const std::string& Path() const { return path_; }
    // The resolved file under the assets root.
    const std::filesystem::path& File() const { return file_; }
    std::span<const std::byte> Bytes() const { return std::as_bytes(std::span(bytes_)); }
    // The bytes seen as text (UTF-8 by convention; not checked).
    std::string_view Text() const { return bytes_; }
    size_t Size() const { return bytes_.size(); }

private:
    std::string path_;
    std::filesystem::path file_;
    std::string bytes_;
};

}  // namespace engine
