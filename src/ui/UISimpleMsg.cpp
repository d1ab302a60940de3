/*
 * Awake wires the pool's hooks, ShowSimpleMsg takes a box from the pool and starts its rise, and
 * Finished hands the box back when the tween completes. simpleMsgDic keeps the boxes on screen per
 * text, oldest first, and is what limits repeats of a text.
 */
#include "ui/UISimpleMsg.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefabs.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"

namespace NXBasic::UI {

using engine::GameObject;
using engine::Ref;

void UISimpleMsg::Awake() {
    // A box is free for reuse only while inactive, which is the state OnRemoveing leaves it in.
    pool_.OnIfSpawn.Add([](const Ref<GameObject>& box) { return box && !box->activeSelf(); });
    pool_.OnSpawning.Add([this] { return MakeBox(); });
    pool_.OnCycleSpawning.Add([this](const Ref<GameObject>& box) {
        if (!box) return;
        // The last rise left the box at its end height, so it goes back to the template's position
        // before it is shown.
        Place(*box);
        box->SetActive(true);
    });
    pool_.OnRemoveing.Add([](const Ref<GameObject>& box) {
        if (box) box->SetActive(false);
    });
    pool_.OnClearAll.Add([](std::vector<Ref<GameObject>>& boxes) {
        for (const Ref<GameObject>& box : boxes)
            if (box) engine::Destroy(box.Get());
    });
}

void UISimpleMsg::Place(GameObject& box) const {
    GameObject* model = preSimpleMsgBox.Get();
    if (!model) return;
    box.transform().SetParent(model->transform().parent(), false);
    if (engine::RectTransform* rt = box.rectTransform())
        rt->SetLocalPositionKeepingLayout(model->transform().localPosition());
    else
        box.transform().SetLocalPosition(model->transform().localPosition());
    box.transform().SetLocalScale({1, 1, 1});
}

Ref<GameObject> UISimpleMsg::MakeBox() {
    if (!preSimpleMsgBox || boxPrefab.empty()) return {};
    GameObject* box = engine::Prefabs::Instantiate(boxPrefab, preSimpleMsgBox->transform().parent());
    if (!box) return {};
    Place(*box);
    box->SetActive(true);
    return Ref<GameObject>(box);
}

size_t UISimpleMsg::OnScreen(const std::string& msg) const {
    auto it = simpleMsgDic.find(msg);
    return it == simpleMsgDic.end() ? 0 : it->second.size();
}

void UISimpleMsg::ShowSimpleMsg(const std::string& msg, int count) {
    auto& shown = simpleMsgDic[msg];
    // A count of 0 or less shows nothing, since an empty queue already meets it.
    if (static_cast<int>(shown.size()) >= count) return;
    Ref<GameObject> box = pool_.SpawnObject();
    if (!box) return;
    if (auto* label = box->GetComponentInChildren<engine::Text>(true)) label->SetText(msg);
    shown.push_back(box);
    // The callback holds a Ref and a copy of the text, and tests the Ref, because it runs about
    // two seconds after this call has returned.
    engine::TransformTweens::DOLocalMoveY(box->transform(), kRiseHeight, kRiseSeconds)
        .OnComplete([self = Ref<UISimpleMsg>(this), msg] {
            if (self) self->Finished(msg);
        });
}

void UISimpleMsg::Finished(const std::string& msg) {
    auto it = simpleMsgDic.find(msg);
    if (it == simpleMsgDic.end() || it->second.empty()) return;
    // Boxes with one text all rise for the same time, so the one that finishes is the front of the
    // queue.
    Ref<GameObject> oldest = it->second.front();
    it->second.pop_front();
    pool_.RemoveObject(oldest);
}

void UISimpleMsg::OnClose() {
    UIBase::OnClose();
    // The tweens are killed while the pool still lists the boxes; after ClearPools there would be
    // nothing left to walk.
    for (const Ref<GameObject>& box : pool_.GetPool())
        if (box) engine::Tweens::Kill(&box->transform());
    simpleMsgDic.clear();
    pool_.ClearPools();
}

} // namespace NXBasic::UI
