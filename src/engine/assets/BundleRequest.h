// A bundle query started by AssetBundleLoader::LoadBundleAsync: "which bundle holds this path?".
//
// The folder is indexed on the loader's worker thread; IsDone() polls it and finishes on the calling (main)
// thread. When done, Bundle() gives the bundle, or nullptr when no bundle holds the path (there is no file
// at it), the path was refused, or the loader released everything or was destroyed in the meantime. A
// default-made request is done, without a bundle. Main thread only.
#pragma once

#include <memory>

#include "engine/assets/AssetBundle.h"

namespace engine {

namespace internal {
struct BundleRequestState;
}

class BundleRequest {
public:
    BundleRequest() = default;

    bool IsDone() const;
    // The bundle once done; nullptr before, and when there is none.
    std::shared_ptr<const AssetBundle> Bundle() const;

private:
    friend class AssetBundleLoader;
    explicit BundleRequest(std::shared_ptr<internal::BundleRequestState> state) : state_(std::move(state)) {}

    std::shared_ptr<internal::BundleRequestState> state_;
};

}  // namespace engine
