/*
 * Holds one process-wide assets root under a mutex and maps logical paths onto it. Resolve works
 * on a copy of the root, so the lock is not held during file-system calls. It checks the text of
 * the path first, then compares the canonical result with the root.
 */
#include "engine/assets/AssetDatabase.h"

#include <algorithm>
#include <mutex>

namespace engine {

namespace {

namespace fs = std::filesystem;

std::mutex g_rootMutex;
fs::path g_root;

// Compares whole components: "a/../b" is caught, while "a..b/c" passes.
bool HasParentComponent(std::string_view rest) {
    while (!rest.empty()) {
        size_t slash = rest.find('/');
        if (rest.substr(0, slash) == "..") return true;
        if (slash == std::string_view::npos) break;
        rest.remove_prefix(slash + 1);
    }
    return false;
}

// True when path lies strictly below root (both absolute and free of symbolic links).
bool IsBelow(const fs::path& path, const fs::path& root) {
    // Compares element by element, not as text: with root /data/assets, the path /data/assets2/x
    // differs at the second name and is not below it. A path equal to the root is used up by the
    // match and gives false as well.
    auto [rootEnd, pathAt] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
    // A trailing separator in the root shows up as an empty last element.
    if (rootEnd != root.end() && !(std::next(rootEnd) == root.end() && rootEnd->empty())) return false;
    return pathAt != path.end();
}

}  // namespace

void AssetDatabase::SetRoot(const fs::path& root) {
    std::error_code ec;
    fs::path resolved = fs::weakly_canonical(fs::absolute(root, ec), ec);
    std::lock_guard lock(g_rootMutex);
    g_root = ec ? fs::absolute(root).lexically_normal() : resolved;
}

fs::path AssetDatabase::Root() {
    std::lock_guard lock(g_rootMutex);
    return g_root;
}

AssetDatabase::Resolved AssetDatabase::Resolve(std::string_view logicalPath) {
    auto refuse = [](std::string why) { return Resolved{{}, std::move(why)}; };
    fs::path root = Root();
    if (root.empty()) return refuse("no assets root is set (AssetDatabase::SetRoot)");
    if (logicalPath.find('\0') != std::string_view::npos) return refuse("the path contains a NUL character");
    if (!logicalPath.starts_with(kPrefix)) return refuse("the path does not start with \"Assets/\"");
    std::string_view rest = logicalPath.substr(kPrefix.size());
    if (rest.empty()) return refuse("the path names no file");
    // "Assets//x" leaves "/x" here, and joining an absolute path to the root would discard the
    // root.
    if (rest.front() == '/') return refuse("the path is absolute");
    if (HasParentComponent(rest)) return refuse("the path contains \"..\"");

    std::error_code ec;
    // Accepts a path whose last parts do not exist, so a missing file still resolves and fails
    // only when it is read.
    fs::path file = fs::weakly_canonical(root / fs::path(rest), ec);
    if (ec) return refuse("cannot resolve the path: " + ec.message());
    if (!IsBelow(file, root))
        return refuse("the path leads out of the assets folder '" + root.string() + "'");
    return Resolved{std::move(file), {}};
}

}  // namespace engine
