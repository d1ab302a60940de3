// What an AssetBundleLoader has loaded: assets by file with their reference counts, and the live
// references that handles name. Handles and requests hold it weakly, so they turn empty when the loader is
// destroyed. Main thread only, apart from AsyncResult.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/assets/Asset.h"
#include "engine/assets/AssetHandle.h"
#include "engine/core/Time.h"

namespace engine::internal {

// A value made on the worker thread and taken on the main thread once Ready().
template <typename T> class AsyncResult {
public:
    void Set(T value) {
        value_ = std::move(value);
        ready_.store(true, std::memory_order_release);
        ready_.notify_all();
    }
    // Under a stepped clock (headless runs, tests) the first poll waits for the value, so that what a run
    // does in which frame never depends on how fast the worker thread was; with the real clock it only looks.
    bool Ready() const {
        if (ready_.load(std::memory_order_acquire)) return true;
        if (Time::Clock().Mode() == ClockMode::Real) return false;
        ready_.wait(false, std::memory_order_acquire);
        return true;
    }
    T Take() { return std::move(value_); }

private:
    mutable std::atomic<bool> ready_{false};
    T value_{};
};

class AssetLoaderState : public std::enable_shared_from_this<AssetLoaderState> {
public:
    explicit AssetLoaderState(std::string gameName) : gameName_(std::move(gameName)) {}
    // Its handles turn empty with it.
    ~AssetLoaderState() { releases_.fetch_add(1, std::memory_order_relaxed); }

    const std::string& GameName() const { return gameName_; }
    // Changes with every ReleaseAll(): a request started before it finishes empty.
    uint64_t Generation() const { return generation_; }

    // A new reference to the asset loaded from `key` (its resolved file), or an empty handle if none is.
    AssetHandle Reference(const std::string& key);
    // Adds the asset under `key` (unless one is there already) and gives a new reference to it.
    AssetHandle Add(const std::string& key, std::shared_ptr<const Asset> asset);
    // Drops one reference; the asset goes when its last one does. False when it was not live.
    bool Release(uint64_t reference);
    void ReleaseAll();
    // Bumped by every Release and ReleaseAll of any loader (AssetHandle::ReleaseCount).
    static uint64_t Releases() { return releases_.load(std::memory_order_relaxed); }

    const Asset* Find(uint64_t reference) const;
    int ReferenceCount(const std::string& key) const;
    size_t AssetCount() const { return assets_.size(); }

    // The error text for a file that could not be read.
    std::string LoadError(std::string_view path, const std::filesystem::path& file,
                          std::string_view why) const;

private:
    struct Entry {
        std::shared_ptr<const Asset> asset;
        int references = 0;
    };
    struct LiveReference {
        std::string key;
        const Asset* asset = nullptr;
    };

    static inline std::atomic<uint64_t> releases_{0};

    std::string gameName_;
    uint64_t generation_ = 0;
    uint64_t nextReference_ = 1;
    std::unordered_map<std::string, Entry> assets_;
    std::unordered_map<uint64_t, LiveReference> references_;
};

}  // namespace engine::internal
