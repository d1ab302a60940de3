#include "SiteRoute.h"

#include <array>
#include <utility>

#include "FolderFile.h"

namespace tetherorb::services {

namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 8> kTypes{{
    {".html", "text/html; charset=utf-8"},
    {".js", "text/javascript"},
    {".wasm", "application/wasm"},
    {".data", "application/octet-stream"},
    {".css", "text/css"},
    {".png", "image/png"},
    {".ico", "image/x-icon"},
    {".json", "application/json"},
}};

ServiceResponse Refusal(unsigned status, std::string_view text) {
    return {status, "text/plain", std::string(text) + "\n"};
}

// The file name a target asks for ("/" asks for index.html), or empty when it has more than one segment.
std::string_view NameOf(std::string_view target) {
    const std::string_view path = target.substr(0, target.find_first_of("?#"));
    if (!path.starts_with('/') || path.find('/', 1) != std::string_view::npos) return {};
    return path.size() == 1 ? std::string_view("index.html") : path.substr(1);
}

// The file's content type, or empty for a name that is not served.
std::string_view ContentType(std::string_view name) {
    if (!IsPlainFileName(name)) return {};
    for (const auto& [extension, type] : kTypes)
        if (name.ends_with(extension)) return type;
    return {};
}

} // namespace

bool SiteRoute::Matches(std::string_view target) {
    return !ContentType(NameOf(target)).empty();
}

ServiceResponse SiteRoute::Serve(const std::filesystem::path& folder, std::string_view method,
                                 std::string_view target) {
    if (method != "GET") return Refusal(405, "the game's files are read with GET");
    const std::string_view name = NameOf(target);
    const std::string_view type = ContentType(name);
    if (type.empty()) return Refusal(404, "no such file");
    std::optional<std::string> body = ReadFolderFile(folder, name, kMaxBytes);
    if (!body) return Refusal(404, "no such file");
    // The browser build's threads share memory, which a browser allows only in a cross-origin isolated page.
    return {200, std::string(type), std::move(*body), true};
}

} // namespace tetherorb::services
