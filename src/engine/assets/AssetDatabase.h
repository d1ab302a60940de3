// Where asset files live: logical paths "Assets/<rest>" name files "<assets root>/<rest>".
//
// The root is set once at start-up (the app passes the installed assets or the source tree's assets/
// folder). Resolve() is the one gate between a logical path and the file system: it refuses a path that does
// not start with "Assets/", is absolute, has a ".." component or a NUL, or that leaves the root once
// symbolic links are followed. Nothing is opened for a refused path.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class AssetDatabase {
public:
    static constexpr std::string_view kPrefix = "Assets/";

    // Stored as an absolute path with symbolic links resolved. Safe to read from any thread.
    static void SetRoot(const std::filesystem::path& root);
    // Empty until SetRoot() is called.
    static std::filesystem::path Root();

    struct Resolved {
        std::filesystem::path file;  // the file under the root; empty when refused
        std::string error;           // why the path was refused
        explicit operator bool() const { return error.empty(); }
    };
    // Maps a logical path to its file without touching the file itself (it may not exist). Logs nothing:
    // callers name their own context in the error.
    static Resolved Resolve(std::string_view logicalPath);
};

}  // namespace engine
