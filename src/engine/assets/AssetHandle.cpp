/*
 * Every read goes through Get(), which looks the reference up in the loader's state afresh, so
 * released references and destroyed loaders give empty results.
 */
#include "engine/assets/AssetHandle.h"

#include "engine/assets/Asset.h"
#include "engine/assets/internal/AssetLoaderState.h"

namespace engine {

const Asset* AssetHandle::Get() const {
    // The loader's state numbers references from 1, so 0 never names one.
    if (reference_ == 0) return nullptr;
    std::shared_ptr<internal::AssetLoaderState> loader = loader_.lock();
    return loader != nullptr ? loader->Find(reference_) : nullptr;
}

uint64_t AssetHandle::ReleaseCount() {
    return internal::AssetLoaderState::Releases();
}

std::string_view AssetHandle::Text() const {
    const Asset* asset = Get();
    return asset != nullptr ? asset->Text() : std::string_view();
}

std::span<const std::byte> AssetHandle::Bytes() const {
    const Asset* asset = Get();
    return asset != nullptr ? asset->Bytes() : std::span<const std::byte>();
}

}  // namespace engine
