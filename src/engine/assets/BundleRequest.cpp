/*
 * Polls an indexing job; the result is moved once into the state that copies of the request share.
 */
#include "engine/assets/BundleRequest.h"

#include "engine/assets/internal/PendingLoads.h"

namespace engine {

bool BundleRequest::IsDone() const {
    if (state_ == nullptr) return true;
    internal::BundleRequestState& state = *state_;
    if (state.done) return true;

    std::shared_ptr<internal::AssetLoaderState> loader = state.loader.lock();
    // Tested before the result, so an index that arrives after a ReleaseAll() is dropped and the
    // bundle stays null.
    if (loader == nullptr || loader->Generation() != state.generation) {
        state.index.reset();
        state.done = true;
        return true;
    }
    if (!state.index->Ready()) return false;
    state.bundle = state.index->Take();
    state.index.reset();
    state.done = true;
    return true;
}

std::shared_ptr<const AssetBundle> BundleRequest::Bundle() const {
    return IsDone() && state_ != nullptr ? state_->bundle : nullptr;
}

}  // namespace engine
