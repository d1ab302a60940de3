// Small components the window manager puts on objects it owns: the pump that polls its asynchronous
// loads every frame (on the root canvas), and the holder that gives a window's asset reference back to
// the loader when the window is destroyed.
#pragma once

#include "engine/assets/AssetBundleLoader.h"
#include "engine/assets/AssetHandle.h"
#include "engine/core/Component.h"

namespace NXBasic::UI {
class UIMgr;
}

namespace NXBasic::UI::internal {

class UILoadPump : public engine::Component {
public:
    UIMgr* mgr = nullptr; // cleared by the manager when it goes

protected:
    void Update() override;
};

class UIAssetHolder : public engine::Component {
public:
    engine::AssetBundleLoader* loader = nullptr;
    engine::AssetHandle handle;

protected:
    void OnDestroy() override {
        if (loader && handle) loader->Release(handle);
        handle = {};
    }
};

} // namespace NXBasic::UI::internal
