// The asset-bundle loader: one per game, it loads the game's asset files by logical path
// ("Assets/Tetherorb/Config/SkinConfig.json", see AssetDatabase) and keeps them while they are referenced.
//
// Every load, synchronous or asynchronous, gives a handle that holds one reference: loading the same file
// twice gives the same Asset and a count of 2; each Release() drops one and the asset is unloaded at 0.
// ReleaseAll() drops every asset and cancels the loads still in flight; Destroy() does the same and stops the
// worker thread for good. Handles left over read as empty afterwards. A bundle is the folder that holds a
// file; LoadBundleAsync() answers which bundle holds a path, indexing the folder on the worker thread.
//
// Failures are logged with engine::Debug and give empty handles: a refused path, a missing or unreadable
// file (the error names the logical path and the file), a handle released twice or given to another loader.
//
// Main thread only (the worker thread is internal).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetHandle.h"
#include "engine/assets/AssetRequest.h"
#include "engine/assets/BundleRequest.h"

namespace engine {

namespace internal {
class AssetLoaderState;
class AssetWorker;
}  // namespace internal

class AssetBundleLoader {
public:
    static std::unique_ptr<AssetBundleLoader> Create(std::string_view gameName);
    // Destroys the loader (Destroy()) if that was not done.
    ~AssetBundleLoader();
    AssetBundleLoader(const AssetBundleLoader&) = delete;
    AssetBundleLoader& operator=(const AssetBundleLoader&) = delete;

    const std::string& GameName() const { return gameName_; }

    AssetHandle LoadAsset(std::string_view path);
    AssetRequest LoadAssetAsync(std::string_view path);
    BundleRequest LoadBundleAsync(std::string_view path);

    // Drops the handle's reference. An empty, never-loaded handle is ignored.
    void Release(const AssetHandle& handle);
    void ReleaseAll();
    void Destroy();
    bool IsDestroyed() const { return state_ == nullptr; }

    // "Survives scene changes": a mark for the owner; the loader is not a scene object.
    void SetPersistent(bool persistent) { persistent_ = persistent; }
    bool IsPersistent() const { return persistent_; }

    // References held on the file at path (0 when it is not loaded or the path is refused).
    int ReferenceCount(std::string_view path) const;
    size_t LoadedAssetCount() const;

private:
    explicit AssetBundleLoader(std::string gameName);
    bool CheckAlive(std::string_view operation, std::string_view path) const;
    internal::AssetWorker& Worker();
    std::string Context() const;

    std::string gameName_;
    std::shared_ptr<internal::AssetLoaderState> state_;
    std::unique_ptr<internal::AssetWorker> worker_;  // started by the first asynchronous call
    bool persistent_ = false;
};

}  // namespace engine
