/*
 * Loads the asset at Path before OnLoad returns, and keeps the handle so that unloading can give
 * it back.
 */
#include "base/CacheAsset.h"

#include "engine/assets/AssetBundleLoader.h"

namespace NXBasic::Common {

void CacheAsset::OnLoad() {
    _ass = assets->LoadAsset(Path);
    if (!_ass) {
        SetError("no asset");
        return;
    }
    asset = _ass.Get();
}

void CacheAsset::OnUnload() {
    if (_ass) assets->Release(_ass);
    _ass = {};
    asset = nullptr;
}

} // namespace NXBasic::Common
