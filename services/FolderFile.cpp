/*
 * Vets the name by its characters before touching the disk, then compares canonical paths, so a
 * link leading out of the folder is caught.
 */
#include "FolderFile.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace tetherorb::services {

bool IsPlainFileName(std::string_view name) {
    // Refusing a leading '.' also rules out "." and "..", which the loop below would let through.
    if (name.empty() || name.front() == '.' || name.size() > 128) return false;
    for (char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '_' || c == '.';
        if (!plain) return false;
    }
    return true;
}

std::optional<std::string> ReadFolderFile(const std::filesystem::path& folder, std::string_view name,
                                          size_t maxBytes) {
    if (folder.empty() || !IsPlainFileName(name)) return std::nullopt;
    std::error_code ec;
    const std::filesystem::path root = std::filesystem::canonical(folder, ec);
    if (ec) return std::nullopt;
    const std::filesystem::path file = std::filesystem::canonical(root / std::string(name), ec);
    // A link to a sibling file passes; one into a subfolder has another parent and is refused.
    if (ec || file.parent_path() != root || !std::filesystem::is_regular_file(file, ec)) return std::nullopt;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec || size > maxBytes) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A failed open also leaves the body empty; the stream's fail flag tells it from an empty
    // file.
    if (!in && !in.eof()) return std::nullopt;
    return body;
}

} // namespace tetherorb::services
