// A cache item that loads one asset in the background through an asset-bundle loader; done once the load
// has finished. A path that gives no asset leaves the item with the error "no asset".
#pragma once

#include "base/CacheAsset.h"
#include "engine/assets/AssetRequest.h"

namespace NXBasic::Common {

class CacheAssetAsync : public CacheAsset {
public:
    using CacheAsset::CacheAsset;

    void OnLoad() override;
    bool IsDone() override;

    // 0 before OnLoad, 1 while loading, 2 once finished.
    int state = 0;

private:
    engine::AssetRequest request_;
};

} // namespace NXBasic::Common
