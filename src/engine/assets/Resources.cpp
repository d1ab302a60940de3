/*
 * Turns a bare resource name into a file in the resources folder and reads it whole. LoadText and
 * LoadBytes both go through ReadResource, which asks Find for the file before reading it, so names
 * are checked in one place. Each failure is logged where it is detected, and the callers above it
 * just pass nullopt on.
 */
#include "engine/assets/Resources.h"

#include <span>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/internal/FileReading.h"
#include "engine/assets/internal/QuotedPath.h"
#include "engine/core/Debug.h"

namespace engine {

namespace {

constexpr std::string_view kFolder = "Assets/Resources/";
// Order is priority: "menu" picks menu.json over menu.txt. The empty entry comes last and tries
// the name as given, so "menu.json" is looked up as menu.json.json and three more before it
// matches itself.
constexpr std::string_view kExtensions[] = {".json", ".txt", ".asset", ".bytes", ""};

void LogRefused(std::string_view name, std::string_view why) {
    Debug::LogError("Resources: refused resource name " + internal::Quoted(name) + ": " + std::string(why));
}

std::optional<std::string> ReadResource(std::string_view name) {
    std::optional<std::filesystem::path> file = Resources::Find(name);
    if (!file) return std::nullopt;
    internal::FileContents contents = internal::ReadWholeFile(*file);
    if (!contents.Ok()) {
        Debug::LogError("Resources: cannot read resource " + internal::Quoted(name) + " (file " +
                        internal::Quoted(file->string()) + "): " + contents.error);
        return std::nullopt;
    }
    return std::move(contents.bytes);
}

}  // namespace

std::optional<std::filesystem::path> Resources::Find(std::string_view name) {
    if (name.empty()) {
        LogRefused(name, "the name is empty");
        return std::nullopt;
    }
    // The length of 3 is needed to search for the NUL too, since a view made from the bare literal
    // would end in front of it.
    if (name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos) {
        LogRefused(name, "the name contains a separator or a NUL character");
        return std::nullopt;
    }
    if (name.find("..") != std::string_view::npos) {
        LogRefused(name, "the name contains \"..\"");
        return std::nullopt;
    }
    for (std::string_view extension : kExtensions) {
        std::string path = std::string(kFolder) + std::string(name) + std::string(extension);
        AssetDatabase::Resolved resolved = AssetDatabase::Resolve(path);
        // A path that cannot be resolved ends the search; later extensions are not tried.
        if (!resolved) {
            LogRefused(name, resolved.error);
            return std::nullopt;
        }
        // With an error code the check returns false instead of throwing, so an absent file leads
        // on to the next extension.
        std::error_code ec;
        if (std::filesystem::is_regular_file(resolved.file, ec)) return resolved.file;
    }
    Debug::LogError("Resources: no resource named " + internal::Quoted(name) + " in " +
                    internal::Quoted((AssetDatabase::Root() / "Resources").string()));
    return std::nullopt;
}

std::optional<std::string> Resources::LoadText(std::string_view name) { return ReadResource(name); }

std::optional<std::vector<std::byte>> Resources::LoadBytes(std::string_view name) {
    std::optional<std::string> text = ReadResource(name);
    if (!text) return std::nullopt;
    // This is a view into text, so the bytes are copied out before text goes away.
    auto bytes = std::as_bytes(std::span(*text));
    return std::vector<std::byte>(bytes.begin(), bytes.end());
}

}  // namespace engine
