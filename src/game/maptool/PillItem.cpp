/*
 * Builds a pillar from two blocks and a dot marking the middle of the gap. The blocks' local
 * heights are the pillar's data: SetData writes them to the transforms and the getters read them
 * back, so moving a block directly changes what the getters report. The dot follows only when
 * SetData runs.
 */
#include "game/maptool/PillItem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Prefabs.h"
#include "engine/core/Transform.h"
#include "game/scene/SceneArt.h"

using engine::GameObject;
using engine::ShapeKind;
using scene_art::AddShape;
using scene_art::Hex;

namespace {

// As in the game: a block is 30 units tall about its height, so (upy, downy) leaves a gap of
// upy - downy - 30; the tool draws the part near the gap.
constexpr float kBlockWidth = 1.0f, kBlockReach = 15.0f, kBlockLength = 40.0f;

GameObject& MakeBlock(engine::Transform& parent, const char* name, float height) {
    GameObject& block = scene_art::Child(parent, name, {0, height, 0});
    // An upper block's shape spans -15 to +25 about its height, a lower one's -25 to +15. The sign
    // of the initial height fixes this; later moves do not flip the shape.
    const float middle = height > 0 ? -kBlockReach + kBlockLength / 2 : kBlockReach - kBlockLength / 2;
    AddShape(block.transform(), "Edge",
             {ShapeKind::RoundedRectangle, {kBlockWidth, kBlockLength}, Hex("#6F7BB8"), 1, {0, middle, 0}, 0,
              0.22f});
    // Being 0.16 smaller both ways, the face leaves a rim of 0.08 of the edge shape visible.
    AddShape(block.transform(), "Face",
             {ShapeKind::RoundedRectangle,
              {kBlockWidth - 0.16f, kBlockLength - 0.16f},
              Hex("#D9E1FF", 0.9f),
              2,
              {0, middle, 0},
              0,
              0.16f});
    return block;
}

GameObject& MakePillItem(engine::Transform* parent) {
    GameObject& root = GameObject::Create("PillItem");
    if (parent) root.transform().SetParent(parent, false);
    auto& pill = root.AddComponent<PillItem>();
    pill.up = MakeBlock(root.transform(), "Up", pill.wallY[0]).ref();
    pill.down = MakeBlock(root.transform(), "Down", pill.wallY[1]).ref();
    return root;
}

} // namespace

void PillItem::RegisterPrefab() {
    engine::Prefabs::Register(kPrefab, [](engine::Transform* parent) -> GameObject& { return MakePillItem(parent); });
}

void PillItem::SetData(float upY, float downY) {
    if (up) up->transform().SetLocalPosition({0, upY, 0});
    if (down) down->transform().SetLocalPosition({0, downY, 0});
    // The dot is made on the first call and reused afterwards.
    if (!center) {
        GameObject& marker = scene_art::Child(transform(), kCenterName);
        marker.transform().SetLocalScale({1, 1, 1});
        AddShape(marker.transform(), "Dot", {ShapeKind::Circle, {0.35f, 0.35f}, Hex("#FFD34D"), 3});
        center = marker.ref();
    }
    // Must follow the two moves above, since GetCenter reads the new positions.
    center->transform().SetLocalPosition({0, GetCenter(), 0});
}

// Both blocks reach 15 towards the gap, so the mean height is its middle: 22 and -14 leave a gap
// from 7 to 1, with its centre at 4.
float PillItem::GetCenter() const {
    return (GetUpY() + GetDownY()) / 2;
}

// A missing block counts as height 0, which also pulls GetCenter towards 0.
float PillItem::GetUpY() const {
    return up ? up->transform().localPosition().y : 0.0f;
}

float PillItem::GetDownY() const {
    return down ? down->transform().localPosition().y : 0.0f;
}
