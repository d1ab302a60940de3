// Keeps screen-space items glued to world objects: every frame (after the world has moved, in LateUpdate)
// each item's follower is put where its target appears on screen.
//
// On this engine a root canvas is screen space in pixels, so a follower on one needs no camera of its own:
// pass none as the follow camera and the follower is placed at the target's screen pixel, at the depth it
// had when the item was added. With a follow camera, the screen point is turned back into that camera's
// world. An item whose target, target camera or follower (or given follow camera) is gone is skipped.
#pragma once

#include <map>
#include <string>

#include "base/MonoSingletion.h"
#include "engine/core/Ref.h"

namespace engine {
class Camera;
class Transform;
} // namespace engine

namespace NXBasic::UI {

class HUDMgr : public NXBasic::Common::MonoSingletion<HUDMgr> {
public:
    struct Item {
        std::string key;
        engine::Ref<engine::Camera> targetCamera;
        engine::Ref<engine::Transform> target;
        engine::Ref<engine::Camera> followCamera; // none: the follower is on a screen-space canvas
        engine::Ref<engine::Transform> follow;
        bool hasFollowCamera = false;
        float followZ = 0;
    };

    // Ignored when the key exists and its objects are alive; an item whose objects are gone is replaced.
    void Add(const std::string& key, engine::Camera* targetCamera, engine::Transform* target,
             engine::Camera* followCamera, engine::Transform* follow);
    void Remove(const std::string& key) { itemDic.erase(key); }
    void SetTarget(const std::string& key, engine::Transform* target);
    void Clear() { itemDic.clear(); }
    const Item* Find(const std::string& key) const;
    size_t size() const { return itemDic.size(); }

    // Moves every follower (LateUpdate calls it).
    void UpdateItems();

protected:
    void LateUpdate() override { UpdateItems(); }

private:
    static bool Live(const Item& item);
    std::map<std::string, Item, std::less<>> itemDic;
};

} // namespace NXBasic::UI
