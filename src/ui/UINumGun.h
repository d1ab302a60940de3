// Rolls a number widget from one value to another over a duration of game time: SetData, then GunDong.
// A duration of 0 or less shows the end value at once. Values are interpolated in double precision, so
// large values end exactly on the end value.
#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "ui/UINumBase.h"

namespace NXBasic::UI {

class UINumGun : public engine::Component {
public:
    engine::Ref<UINumBase> num;
    float time = 1.0f; // seconds

    // Stores the values, takes `duration` unless it is -1 (the duration stays), and shows start.
    void SetData(int32_t start, int32_t end, float duration);
    void GunDong();
    bool rolling() const { return open; }

protected:
    void Update() override;

private:
    void Show(double a);

    int32_t startValue = 0, endValue = 0;
    double endTime = 0;
    bool open = false;
};

} // namespace NXBasic::UI
