/*
 * Polls a background request: the first check that finds it finished takes over the handle, and
 * later checks answer from state alone.
 */
#include "base/CacheAssetAsync.h"

#include "engine/assets/AssetBundleLoader.h"

namespace NXBasic::Common {

void CacheAssetAsync::OnLoad() {
    request_ = assets->LoadAssetAsync(Path);
    state = 1;
}

bool CacheAssetAsync::IsDone() {
    if (state == 2) return true;
    if (state != 1 || !request_.IsDone()) return false;
    state = 2;
    _ass = request_.Handle();
    if (!_ass) SetError("no asset");
    asset = _ass.Get();
    return true;
}

} // namespace NXBasic::Common
