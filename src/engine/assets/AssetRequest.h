// An asynchronous asset load started by AssetBundleLoader::LoadAssetAsync.
//
// The file is read on the loader's worker thread; IsDone() polls it and, once the read is over, finishes the
// load on the calling (main) thread, so no frame hook is needed. When done, Handle() gives the loaded asset's
// handle (one reference, to be released by its owner like any other), or an empty handle when the file could
// not be read (the error is logged) or the loader released everything or was destroyed in the meantime.
// Copies share the same load. A default-made request is done and empty. Main thread only.
#pragma once

#include <memory>

#include "engine/assets/AssetHandle.h"

namespace engine {

namespace internal {
struct AssetRequestState;
}

class AssetRequest {
public:
    AssetRequest() = default;

    bool IsDone() const;
    // The handle once done; an empty handle before.
    AssetHandle Handle() const;

private:
    friend class AssetBundleLoader;
    explicit AssetRequest(std::shared_ptr<internal::AssetRequestState> state) : state_(std::move(state)) {}

    std::shared_ptr<internal::AssetRequestState> state_;
};

}  // namespace engine
