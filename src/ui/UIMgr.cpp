#include "ui/UIMgr.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "engine/assets/Asset.h"
#include "engine/assets/AssetBundleLoader.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefabs.h"
#include "engine/core/RectTransform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "logging/LogHelper.h"
#include "logging/XDebug.h"
#include "ui/internal/UIWindowParts.h"

namespace NXBasic::UI {

using NXBasic::Common::LogHelper;
using NXBasic::Common::XDebug;

void internal::UILoadPump::Update() {
    if (mgr) mgr->OnUpdate();
}

namespace {

bool Alive(const engine::Ref<UIBase>& window) {
    return window && !window->gameObject().IsDestroyed();
}

engine::GameObject* Live(const engine::Ref<engine::GameObject>& object) {
    return object && !object->IsDestroyed() ? object.Get() : nullptr;
}

} // namespace

UIMgr::UIMgr(engine::AssetBundleLoader* assets) : assets_(assets) {
    engine::GameObject* root = engine::GameObject::Find("Canvas");
    engine::Transform* main = root ? root->transform().Find("Main") : nullptr;
    if (!root || !root->rectTransform() || !root->GetComponent<engine::Canvas>() || !main ||
        !main->gameObject().rectTransform()) {
        XDebug::LogError("UIRoot not found", LogHelper::PXX);
        return;
    }
    CanvasTrans = root->rectTransform();
    Canvas = root->GetComponent<engine::Canvas>();
    UICamera = engine::Camera::main();
    const float aspect =
        static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height());
    if (aspect > 16.0f / 9.0f)
        if (auto* scaler = root->GetComponent<engine::CanvasScaler>()) scaler->matchWidthOrHeight = 1.0f;
    InitUIType(*main);
    auto& pump = root->AddComponent<internal::UILoadPump>();
    pump.mgr = this;
    pump_ = &pump;
}

UIMgr::~UIMgr() {
    if (pump_) {
        pump_->mgr = nullptr;
        engine::Destroy(pump_.Get());
    }
}

void UIMgr::InitUIType(engine::Transform& main) {
    for (const UILayerInfo& info : kUILayers) {
        engine::GameObject& layer = engine::GameObject::CreateUI(std::string(info.name));
        layer.layer = kUILayer;
        engine::RectTransform& rt = *layer.rectTransform();
        rt.SetParent(&main, false);
        rt.SetAnchors({0, 0}, {1, 1});
        rt.SetPivot({0.5f, 0.5f});
        rt.SetSizeDelta({0, 0});
        rt.SetLocalScale({1, 1, 1});
        rt.SetAnchoredPosition({0, 0});
        rt.SetLocalPositionKeepingLayout({rt.localPosition().x, rt.localPosition().y, info.depthOffset});
        if (info.ownCanvas) {
            auto& canvas = layer.AddComponent<engine::Canvas>();
            canvas.overrideSorting = true;
            canvas.sortingOrder = info.sortingOrder;
        }
        m_UIParentCache[info.type] = &layer.transform();
    }
}

engine::Transform* UIMgr::GetUIParent(UIType type) const {
    auto it = m_UIParentCache.find(type);
    return it == m_UIParentCache.end() ? nullptr : it->second.Get();
}

int64_t UIMgr::GetNextGUID() {
    // At most one pass over the ids that are open finds a free one.
    for (size_t tries = 0; tries <= m_UIOpening.size(); ++tries) {
        m_nextGUID = m_nextGUID >= kLastGUID ? 0 : m_nextGUID + 1;
        if (!m_UIOpening.count(m_nextGUID)) break;
    }
    return m_nextGUID;
}

void UIMgr::SetUIParent(engine::RectTransform& uiRect, engine::Transform* parent, bool matchParent) {
    uiRect.SetParent(parent, false);
    uiRect.SetLocalScale({1, 1, 1});
    if (matchParent) {
        uiRect.SetAnchors({0, 0}, {1, 1});
        uiRect.SetSizeDelta({0, 0});
    }
    uiRect.SetAnchoredPosition({0, 0});
    const engine::Vector3 p = uiRect.localPosition();
    if (p.z != 0) uiRect.SetLocalPositionKeepingLayout({p.x, p.y, 0});
}

UIBase* UIMgr::HandleUI(engine::GameObject& window, engine::AssetHandle handle) {
    if (handle) {
        auto& holder = window.AddComponent<internal::UIAssetHolder>();
        holder.loader = assets_;
        holder.handle = std::move(handle);
    }
    UIBase* ui = window.GetComponent<UIBase>();
    if (!ui) ui = &window.AddComponent<UIBase>();
    if (engine::RectTransform* rect = window.rectTransform())
        SetUIParent(*rect, GetUIParent(ui->UIType()), true);
    ui->GUID = GetNextGUID();
    m_UIOpening[ui->GUID] = ui;
    ui->Init(this);
    return ui;
}

engine::GameObject* UIMgr::GetUIByPath(const std::string& uiPath) const {
    for (const auto& [id, window] : m_UIOpening)
        if (Alive(window) && window->UIPath == uiPath) return &window->gameObject();
    return nullptr;
}

size_t UIMgr::HiddenCount(const std::string& uiPath) {
    auto it = m_UIClose.find(uiPath);
    if (it == m_UIClose.end()) return 0;
    std::erase_if(it->second, [](const engine::Ref<UIBase>& w) { return !Alive(w); });
    return it->second.size();
}

bool UIMgr::FindCached(const std::string& uiPath, bool onlyOne, engine::GameObject*& found) {
    found = nullptr;
    if (onlyOne)
        if (engine::GameObject* open = GetUIByPath(uiPath)) {
            open->SetActive(true);
            found = open;
            return true;
        }
    auto it = m_UIClose.find(uiPath);
    if (it == m_UIClose.end()) return false;
    // Hidden windows destroyed with their scene are dropped here.
    auto& hidden = it->second;
    std::erase_if(hidden, [](const engine::Ref<UIBase>& w) { return !Alive(w); });
    if (hidden.empty()) {
        m_UIClose.erase(it);
        return false;
    }
    engine::Ref<UIBase> window = hidden.back();
    hidden.pop_back();
    if (hidden.empty()) m_UIClose.erase(it);
    HandleUI(window->gameObject(), {});
    window->gameObject().SetActive(true);
    found = &window->gameObject();
    return true;
}

engine::GameObject* UIMgr::Instantiate(engine::AssetHandle handle, const std::string& uiPath) {
    std::string why;
    engine::GameObject* window = nullptr;
    if (!handle) {
        why = "the window asset did not load";
    } else {
        auto json = nlohmann::json::parse(handle.Text(), nullptr, false);
        if (!json.is_object() || !json.contains("prefab") || !json["prefab"].is_string()) {
            why = "the window asset is not an object with a \"prefab\" name";
        } else {
            const std::string prefab = json["prefab"].get<std::string>();
            if (!engine::Prefabs::Has(prefab)) {
                why = "no prefab is registered as \"" + prefab + "\"";
            } else {
                window = engine::Prefabs::Instantiate(prefab);
                if (window && !window->rectTransform()) {
                    engine::Destroy(window);
                    window = nullptr;
                    why = "the prefab \"" + prefab + "\" is not a UI object";
                } else if (!window) {
                    why = "the prefab \"" + prefab + "\" made nothing";
                }
            }
        }
    }
    if (!window) {
        if (handle && assets_) assets_->Release(handle);
        XDebug::LogError("UIMgr cannot open " + uiPath + ": " + why, LogHelper::PXX);
        return nullptr;
    }
    UIBase* ui = HandleUI(*window, std::move(handle));
    ui->UIPath = uiPath;
    return window;
}

engine::GameObject* UIMgr::CreateUIByPath(const std::string& uiPath, bool onlyOne) {
    if (!usable() || !assets_) return nullptr;
    engine::GameObject* found = nullptr;
    if (FindCached(uiPath, onlyOne, found)) return found;
    return Instantiate(assets_->LoadAsset(uiPath), uiPath);
}

void UIMgr::CreateUIByPathAsync(const std::string& uiPath, WindowCallback act, bool onlyOne) {
    CreateUIByPathAsyncEx(uiPath, std::move(act), onlyOne);
}

void UIMgr::CreateUIByPathAsyncEx(const std::string& uiPath, WindowCallback act, bool onlyOne) {
    if (!usable() || !assets_) {
        if (act) act(nullptr);
        return;
    }
    engine::GameObject* found = nullptr;
    if (FindCached(uiPath, onlyOne, found)) {
        if (act) act(found);
        return;
    }
    if (act) m_loadActions[uiPath].push_back(std::move(act));
    if (m_loadStates.count(uiPath)) return;
    m_loadStates.emplace(uiPath, assets_->LoadAssetAsync(uiPath));
}

void UIMgr::OnUpdate() {
    finished_.clear();
    for (const auto& [path, request] : m_loadStates)
        if (request.IsDone()) finished_.push_back(path);
    for (size_t i = 0; i < finished_.size(); ++i) {
        const std::string path = finished_[i];
        auto state = m_loadStates.find(path);
        if (state == m_loadStates.end()) continue;
        engine::AssetHandle handle = state->second.Handle();
        m_loadStates.erase(state);
        // The waiting callbacks are taken out first: one that opens the path again starts a new load with
        // a list of its own.
        std::vector<WindowCallback> waiting;
        if (auto it = m_loadActions.find(path); it != m_loadActions.end()) {
            waiting = std::move(it->second);
            m_loadActions.erase(it);
        }
        engine::GameObject* made = Instantiate(std::move(handle), path);
        engine::Ref<engine::GameObject> window = made;
        for (WindowCallback& act : waiting)
            act(made ? Live(window) : nullptr);
    }
}

void UIMgr::Close(int64_t uiGUID, bool force) {
    auto it = m_UIOpening.find(uiGUID);
    if (it == m_UIOpening.end()) return;
    engine::Ref<UIBase> window = it->second;
    // The id goes first, so a Close from inside OnClose finds nothing to do.
    m_UIOpening.erase(it);
    if (!Alive(window)) return;
    window->OnClose();
    if (!Alive(window)) return;
    if (window->CloseType() != 1 || force) {
        engine::Destroy(&window->gameObject());
        return;
    }
    window->gameObject().SetActive(false);
    auto& hidden = m_UIClose[window->UIPath];
    if (std::find(hidden.begin(), hidden.end(), window) == hidden.end()) hidden.push_back(window);
}

void UIMgr::CloseAll(bool force) {
    std::vector<int64_t> ids;
    ids.reserve(m_UIOpening.size());
    for (const auto& [id, window] : m_UIOpening)
        ids.push_back(id);
    for (int64_t id : ids)
        Close(id, force);
}

} // namespace NXBasic::UI
