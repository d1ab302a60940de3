/*
 * Keeps two maps in step: assets by file key with their counts, and live reference numbers that
 * lead to them. Add() and Reference() hand out numbers, which Find() turns back into assets.
 * Release() takes a number out of both.
 */
#include "engine/assets/internal/AssetLoaderState.h"

#include "engine/assets/internal/QuotedPath.h"

namespace engine::internal {

AssetHandle AssetLoaderState::Reference(const std::string& key) {
    auto it = assets_.find(key);
    if (it == assets_.end()) return {};
    uint64_t reference = nextReference_++;
    ++it->second.references;
    references_.emplace(reference, LiveReference{key, it->second.asset.get()});
    return AssetHandle(weak_from_this(), reference);
}

AssetHandle AssetLoaderState::Add(const std::string& key, std::shared_ptr<const Asset> asset) {
    // If the key is present, the first asset stays and earlier handles' pointers remain good; a
    // new entry starts at 0 and Reference() makes it 1.
    assets_.try_emplace(key, Entry{std::move(asset), 0});
    return Reference(key);
}

bool AssetLoaderState::Release(uint64_t reference) {
    auto it = references_.find(reference);
    if (it == references_.end()) return false;
    auto entry = assets_.find(it->second.key);
    // After two loads the count goes 2, 1, 0, and the second release erases the asset.
    if (entry != assets_.end() && --entry->second.references == 0) assets_.erase(entry);
    references_.erase(it);
    releases_.fetch_add(1, std::memory_order_relaxed);
    return true;
}

// nextReference_ is not reset, so an old handle cannot match a later load.
void AssetLoaderState::ReleaseAll() {
    references_.clear();
    assets_.clear();
    ++generation_;
    releases_.fetch_add(1, std::memory_order_relaxed);
}

const Asset* AssetLoaderState::Find(uint64_t reference) const {
    auto it = references_.find(reference);
    return it != references_.end() ? it->second.asset : nullptr;
}

int AssetLoaderState::ReferenceCount(const std::string& key) const {
    auto it = assets_.find(key);
    return it != assets_.end() ? it->second.references : 0;
}

std::string AssetLoaderState::LoadError(std::string_view path, const std::filesystem::path& file,
                                        std::string_view why) const {
    std::string text = "AssetBundleLoader '" + gameName_ + "': cannot load " + Quoted(path) + " (file " +
                       Quoted(file.string()) + "): ";
    text += why;
    return text;
}

}  // namespace engine::internal
