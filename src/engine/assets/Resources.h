// Built-in resources by name: "<assets root>/Resources/<name>" with the first of the extensions .json,
// .txt, .asset, .bytes that exists, or the exact file name. A name is one file name: separators and ".."
// are refused, and a resource that links out of the assets folder is refused like any asset path. A missing
// or refused resource gives nullopt and a logged error.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Resources {
public:
    static std::optional<std::string> LoadText(std::string_view name);
    static std::optional<std::vector<std::byte>> LoadBytes(std::string_view name);
    // The file a name resolves to, without reading it.
    static std::optional<std::filesystem::path> Find(std::string_view name);
};

}  // namespace engine
