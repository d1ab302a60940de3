// The window manager: one layer per UIType under the root canvas's child "Main", windows opened from
// window asset paths (synchronously, or asynchronously with requests for one path merged into one load),
// a 64-bit id for every open window, and closing by destroying (CloseType 0) or hiding for reuse
// (CloseType 1): a hidden window is opened again instead of loading its asset again.
//
// A window asset is a small JSON file that names a registered prefab:
//
//   assets/MyGame/UI/Shop.json:    { "prefab": "ShopWindow" }
//   engine::Prefabs::Register("ShopWindow", [](engine::Transform* parent) -> engine::GameObject& { ... });
//   NXBasic::UI::UIMgr ui(loader.get());
//   ShopWindow* shop = ui.CreateUIByPath<ShopWindow>("Assets/MyGame/UI/Shop.json", true);
//
// The prefab builds a UI object (a RectTransform); its UIBase subclass (a plain UIBase is added when it
// has none) chooses the layer and the closing rule. The asset's reference is held by the window and given
// back to the loader when the window is destroyed; the loader must outlive the manager and its windows.
//
// Asynchronous loads are polled once a frame by a small component the manager puts on the root canvas
// (or by calling OnUpdate yourself). A load that gives no window (a missing or unreadable asset, an
// unknown prefab) calls every waiting callback with none, and the path can be opened again. Callbacks may
// open and close windows, the one they are given included.
//
// Without a root canvas named "Canvas" with a child "Main", the manager logs "UIRoot not found" on the
// PXX channel and stays unusable: every open gives none (or calls back with none), every close does
// nothing. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/assets/AssetHandle.h"
#include "engine/assets/AssetRequest.h"
#include "engine/core/Ref.h"
#include "ui/UIBase.h"
#include "ui/UIType.h"

namespace engine {
class AssetBundleLoader;
class Camera;
class Canvas;
class GameObject;
class RectTransform;
class Transform;
} // namespace engine

namespace NXBasic::UI {

namespace internal {
class UILoadPump;
}

class UIMgr {
public:
    using WindowCallback = std::function<void(engine::GameObject*)>;
    static constexpr int64_t kLastGUID = 9223372036854775806; // after it, ids start again at 0
    static constexpr int kUILayer = 5;

    explicit UIMgr(engine::AssetBundleLoader* assets);
    ~UIMgr();
    UIMgr(const UIMgr&) = delete;
    UIMgr& operator=(const UIMgr&) = delete;

    // False after "UIRoot not found".
    bool usable() const { return static_cast<bool>(CanvasTrans); }
    engine::Ref<engine::Camera> UICamera;
    engine::Ref<engine::RectTransform> CanvasTrans;
    engine::Ref<engine::Canvas> Canvas;

    engine::Transform* GetUIParent(UIType type) const;
    // The next free id: the last plus one, 0 after kLastGUID; ids still open are skipped.
    int64_t GetNextGUID();
    // Ids go on after this one (a manager taking over the numbering of another).
    void ResumeIdsAfter(int64_t last) { m_nextGUID = last; }

    engine::GameObject* CreateUIByPath(const std::string& uiPath, bool onlyOne);
    template <typename T> T* CreateUIByPath(const std::string& uiPath, bool onlyOne) {
        engine::GameObject* window = CreateUIByPath(uiPath, onlyOne);
        return window ? window->GetComponent<T>() : nullptr;
    }
    void CreateUIByPathAsync(const std::string& uiPath, WindowCallback act, bool onlyOne);
    template <typename T>
    void CreateUIByPathAsync(const std::string& uiPath, std::function<void(T*)> act, bool onlyOne) {
        CreateUIByPathAsyncEx(
            uiPath,
            [act = std::move(act)](engine::GameObject* window) {
                if (act) act(window ? window->GetComponent<T>() : nullptr);
            },
            onlyOne);
    }
    void CreateUIByPathAsyncEx(const std::string& uiPath, WindowCallback act, bool onlyOne);

    // An open window made from the path (the lowest id first), or none.
    engine::GameObject* GetUIByPath(const std::string& uiPath) const;
    void Close(int64_t uiGUID, bool force);
    void CloseAll(bool force);

    // Registers a window: ties the handle (if any) to its life, puts it on its layer, gives it an id.
    UIBase* HandleUI(engine::GameObject& window, engine::AssetHandle handle);
    static void SetUIParent(engine::RectTransform& uiRect, engine::Transform* parent, bool matchParent);

    // Finishes the asynchronous loads that are done (the pump calls it every frame).
    void OnUpdate();

    size_t OpenCount() const { return m_UIOpening.size(); }
    // Hidden windows kept for the path that still exist.
    size_t HiddenCount(const std::string& uiPath);
    bool LoadInFlight(const std::string& uiPath) const { return m_loadStates.count(uiPath) > 0; }
    const std::map<int64_t, engine::Ref<UIBase>>& Opening() const { return m_UIOpening; }

private:
    bool FindCached(const std::string& uiPath, bool onlyOne, engine::GameObject*& found);
    // Makes the window of a loaded asset, or none (the handle is then released and the reason logged).
    engine::GameObject* Instantiate(engine::AssetHandle handle, const std::string& uiPath);
    void InitUIType(engine::Transform& main);

    engine::AssetBundleLoader* assets_;
    std::map<UIType, engine::Ref<engine::Transform>> m_UIParentCache;
    std::map<int64_t, engine::Ref<UIBase>> m_UIOpening;
    std::map<std::string, std::vector<engine::Ref<UIBase>>> m_UIClose;
    int64_t m_nextGUID = 0;
    std::map<std::string, std::vector<WindowCallback>> m_loadActions;
    std::map<std::string, engine::AssetRequest> m_loadStates;
    std::vector<std::string> finished_; // scratch of OnUpdate
    engine::Ref<internal::UILoadPump> pump_;
};

} // namespace NXBasic::UI

#include "engine/core/GameObject.h"
