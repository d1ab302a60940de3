// A cache item that loads one asset synchronously through an asset-bundle loader; done at once.
// A path that gives no asset leaves the item with the error "no asset". The loader must outlive the item.
#pragma once

#include <string>

#include "base/CacheBase.h"
#include "engine/assets/AssetHandle.h"

namespace engine {
class AssetBundleLoader;
}

namespace NXBasic::Common {

class CacheAsset : public CacheBase {
public:
    CacheAsset(std::string key, std::string path, engine::AssetBundleLoader& loader)
        : CacheBase(std::move(key)), Path(std::move(path)), assets(&loader) {}

    void OnLoad() override;
    // Returns the handle to the loader, when there is one, and drops the asset.
    void OnUnload() override;

    const std::string Path;

protected:
    engine::AssetHandle _ass;
    engine::AssetBundleLoader* assets;
};

} // namespace NXBasic::Common
