// One skin object (a ball skin or a pickup skin): its id, its spin, the charge-level effects, the boost
// effect, the line that goes with it and its rates.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/SphereProperty.h"

class EffectSphere final : public engine::Component {
public:
    int indexId = 0;
    bool autobiography = false;
    engine::Vector3 roatePos{};
    std::array<engine::Ref<engine::GameObject>, 3> effects;
    std::vector<std::string> selectSprite;
    engine::Ref<engine::GameObject> rorateGo;
    int lineId = 0;
    engine::Ref<engine::GameObject> cCEffect;
    SphereProperty spherePro;
    float rotateSpeed = 10.0f;

    void ShowEffect(int curGride);

protected:
    void Update() override;

private:
    bool turnMade_ = false;
    engine::Vector3 turnOf_{}; // the turn of a frame that turn_ was made from
    engine::Quaternion turn_;
};
