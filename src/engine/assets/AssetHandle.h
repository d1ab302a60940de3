// A handle to one reference on an asset loaded by an AssetBundleLoader.
//
// Each load gives a new reference; copies of a handle share it. The handle reads as empty once its reference
// is released (AssetBundleLoader::Release), or once the loader has released everything or been destroyed,
// so a handle kept too long never dangles. The Asset it points to is valid until then. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

namespace engine {

class Asset;

namespace internal {
class AssetLoaderState;
}

class AssetHandle {
public:
    AssetHandle() = default;

    // The asset, or nullptr when the handle is empty.
    const Asset* Get() const;
    const Asset* operator->() const { return Get(); }
    bool IsValid() const { return Get() != nullptr; }
    // Changes whenever any loader releases a reference (one by one, ReleaseAll or Destroy): while it reads
    // the same, every handle that was valid still is.
    static uint64_t ReleaseCount();
    explicit operator bool() const { return IsValid(); }

    // Shortcuts that give empty views for an empty handle.
    std::string_view Text() const;
    std::span<const std::byte> Bytes() const;

private:
    friend class internal::AssetLoaderState;
    friend class AssetBundleLoader;

    AssetHandle(std::weak_ptr<internal::AssetLoaderState> loader, uint64_t reference)
        : loader_(std::move(loader)), reference_(reference) {}

    std::weak_ptr<internal::AssetLoaderState> loader_;
    uint64_t reference_ = 0;  // 0: made empty, never loaded
};

}  // namespace engine
