/*
 * Places followers at the screen position of their targets, from a map of items by key. Add stores
 * an item with its follower's depth, and UpdateItems projects each live target through its camera
 * and moves the follower there. Items that are not live stay in the map but are skipped.
 */
#include "ui/HUDMgr.h"

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "ui/GTransform.h"

namespace NXBasic::UI {

namespace {
template <typename T> bool Alive(const engine::Ref<T>& r) {
    return r && !r->gameObject().IsDestroyed();
}
} // namespace

bool HUDMgr::Live(const Item& item) {
    // hasFollowCamera tells a follow camera that has gone from one that was never given; without
    // it, the item would switch to raw pixel positions.
    return Alive(item.targetCamera) && Alive(item.target) && Alive(item.follow) &&
           (!item.hasFollowCamera || Alive(item.followCamera));
}

void HUDMgr::Add(const std::string& key, engine::Camera* targetCamera, engine::Transform* target,
                 engine::Camera* followCamera, engine::Transform* follow) {
    if (auto it = itemDic.find(key); it != itemDic.end() && Live(it->second)) return;
    Item item{key, targetCamera, target, followCamera, follow, followCamera != nullptr, 0};
    // Taken once, because the target's own depth is dropped on every update and the follower must
    // stay at its own.
    if (follow)
        item.followZ = followCamera ? GTransform::World2ScreenPos(follow->position(), *followCamera).z
                                    : follow->position().z;
    itemDic[key] = std::move(item);
}

void HUDMgr::SetTarget(const std::string& key, engine::Transform* target) {
    // A living target set here brings back an item that was skipped only because its old target
    // had gone.
    if (auto it = itemDic.find(key); it != itemDic.end()) it->second.target = target;
}

const HUDMgr::Item* HUDMgr::Find(const std::string& key) const {
    auto it = itemDic.find(key);
    return it == itemDic.end() ? nullptr : &it->second;
}

void HUDMgr::UpdateItems() {
    for (auto& [key, item] : itemDic) {
        if (!Live(item)) continue;
        const engine::Vector3 screen =
            GTransform::World2ScreenPos(item.target->position(), *item.targetCamera);
        const engine::Vector3 at{screen.x, screen.y, item.followZ};
        const engine::Vector3 world =
            item.hasFollowCamera ? GTransform::Screen2WorldPos(at, *item.followCamera) : at;
        // A UI follower keeps its layout: its anchored position moves with it.
        if (auto* rect = item.follow->gameObject().rectTransform()) {
            // The layout call takes a local position, so the world point goes through the parent
            // first; without a parent the two are the same.
            engine::Transform* parent = rect->parent();
            rect->SetLocalPositionKeepingLayout(parent ? parent->InverseTransformPoint(world) : world);
        } else {
            item.follow->SetPosition(world);
        }
    }
}

} // namespace NXBasic::UI
