// The coin fly-in of the results screen: 20 coins born at a point, scattered a little, then flown one by
// one to the gold label, which pulses as each arrives. The coins are destroyed when the last one lands.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Ref.h"

class UIGetAward final : public engine::Component {
public:
    std::string goldCopy;                           // the prefab of one coin (it carries an animator)
    engine::Ref<engine::RectTransform> RestGoldPos; // where the coins are born, as its children

    static constexpr int kCoins = 20;
    // How far from the birth point a coin scatters, in the layout's units (the canvas's pixels).
    static constexpr float kScatter = 90.0f;

    // Makes and flies the coins; returns how many were made.
    int Init(engine::Transform& birth, engine::GameObject& target);
    // Coins of fly-ins still under way.
    int flying() const { return static_cast<int>(flying_.size()); }

private:
    std::vector<engine::Ref<engine::GameObject>> flying_;
};
