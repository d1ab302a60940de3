#include "PictureRoute.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace tetherorb::services {

namespace {

ServiceResponse Refusal(unsigned status, std::string_view text) {
    return {status, "text/plain", std::string(text) + "\n"};
}

// The picture's content type, or empty for a name that is not served.
std::string_view ContentType(std::string_view name) {
    if (name.empty() || name.front() == '.' || name.size() > 128) return {};
    for (char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '_' || c == '.';
        if (!plain) return {};
    }
    if (name.ends_with(".png")) return "image/png";
    if (name.ends_with(".jpg") || name.ends_with(".jpeg")) return "image/jpeg";
    return {};
}

} // namespace

ServiceResponse PictureRoute::Serve(const std::filesystem::path& folder, std::string_view method,
                                    std::string_view target) {
    if (method != "GET") return Refusal(405, "pictures are read with GET");
    std::string_view name = target.substr(kPrefix.size());
    name = name.substr(0, name.find_first_of("?#"));
    const std::string_view type = ContentType(name);
    if (folder.empty() || type.empty()) return Refusal(404, "no such picture");
    std::error_code ec;
    const std::filesystem::path root = std::filesystem::canonical(folder, ec);
    if (ec) return Refusal(404, "no such picture");
    const std::filesystem::path file = std::filesystem::canonical(root / std::string(name), ec);
    if (ec || file.parent_path() != root || !std::filesystem::is_regular_file(file, ec))
        return Refusal(404, "no such picture");
    const auto size = std::filesystem::file_size(file, ec);
    if (ec || size > kMaxBytes) return Refusal(404, "no such picture");
    std::ifstream in(file, std::ios::binary);
    std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in && !in.eof()) return Refusal(404, "no such picture");
    return {200, std::string(type), std::move(body)};
}

} // namespace tetherorb::services
