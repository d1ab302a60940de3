/*
 * Answers a picture request by checking the method, then the name's ending, and reads the folder
 * last, so a refused ending never reaches the disk. A file that cannot be read gets the same 404
 * text as an unknown ending.
 */
#include "PictureRoute.h"

#include <utility>

#include "FolderFile.h"

namespace tetherorb::services {

namespace {

ServiceResponse Refusal(unsigned status, std::string_view text) {
    return {status, "text/plain", std::string(text) + "\n"};
}

// The picture's content type, or empty for a name that is not served.
std::string_view ContentType(std::string_view name) {
    if (name.ends_with(".png")) return "image/png";
    if (name.ends_with(".jpg") || name.ends_with(".jpeg")) return "image/jpeg";
    return {};
}

} // namespace

ServiceResponse PictureRoute::Serve(const std::filesystem::path& folder, std::string_view method,
                                    std::string_view target) {
    if (method != "GET") return Refusal(405, "pictures are read with GET");
    // The target must already have passed Matches, as substr throws on one shorter than the
    // prefix. "/pictures/a.png?v=2" asks for "a.png".
    std::string_view name = target.substr(kPrefix.size());
    name = name.substr(0, name.find_first_of("?#"));
    const std::string_view type = ContentType(name);
    if (type.empty()) return Refusal(404, "no such picture");
    std::optional<std::string> body = ReadFolderFile(folder, name, kMaxBytes);
    if (!body) return Refusal(404, "no such picture");
    return {200, std::string(type), std::move(*body)};
}

} // namespace tetherorb::services
