#include "engine/assets/AssetRequest.h"

#include "engine/assets/internal/PendingLoads.h"
#include "engine/core/Debug.h"

namespace engine {

bool AssetRequest::IsDone() const {
    if (state_ == nullptr) return true;
    internal::AssetRequestState& state = *state_;
    if (state.done) return true;

    std::shared_ptr<internal::AssetLoaderState> loader = state.loader.lock();
    if (loader == nullptr || loader->Generation() != state.generation) {
        // Cancelled by ReleaseAll() or Destroy(): the owner no longer wants it.
        state.read.reset();
        state.done = true;
        return true;
    }
    if (!state.read->Ready()) return false;

    internal::FileContents contents = state.read->Take();
    state.read.reset();
    state.done = true;
    if (!contents.Ok()) {
        Debug::LogError(loader->LoadError(state.path, state.file, contents.error));
        return true;
    }
    // A load of the same file that finished first wins; these bytes are then dropped.
    state.handle = loader->Add(state.file.string(), std::make_shared<const Asset>(state.path, state.file,
                                                                                  std::move(contents.bytes)));
    return true;
}

AssetHandle AssetRequest::Handle() const {
    return IsDone() && state_ != nullptr ? state_->handle : AssetHandle();
}

}  // namespace engine
