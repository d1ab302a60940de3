// One pillar of the authoring tool: an upper and a lower block whose local heights are the group's upy and
// downy, and a marker at the middle of the gap.
#pragma once

#include <array>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
}

class PillItem final : public engine::Component {
public:
    static constexpr const char* kPrefab = "Tetherorb/MapTool/PillItem";
    static constexpr const char* kCenterName = "柱子中心";

    engine::Ref<engine::GameObject> up, down;
    std::array<float, 2> wallY{17, -17};
    int index = 0;
    engine::Ref<engine::GameObject> center;

    // Sets the blocks' local heights (x and z 0) and puts the centre marker, made the first time, between
    // them.
    void SetData(float upY, float downY);
    float GetCenter() const;
    float GetUpY() const;
    float GetDownY() const;

    // Registers the prefab kPrefab: blocks drawn as the game draws them, resting at wallY.
    static void RegisterPrefab();
};
