/*
 * GunDong fixes the moment the roll ends, and each Update turns the time left into a fraction that
 * Show maps onto the value range, until the fraction reaches 1 and updates go idle.
 */
#include "ui/UINumGun.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"

namespace NXBasic::UI {

void UINumGun::SetData(int32_t start, int32_t end, float duration) {
    startValue = start;
    endValue = end;
    if (duration != -1.0f) time = duration;
    if (num) num->SetValue(start);
}

void UINumGun::GunDong() {
    if (time <= 0.0f) {
        open = false;
        Show(1.0);
        return;
    }
    open = true;
    endTime = static_cast<double>(engine::Time::time()) + time;
}

void UINumGun::Show(double a) {
    if (!num) return;
    a = std::clamp(a, 0.0, 1.0);
    // The subtraction is done in double because the difference of two int32_t values can overflow.
    const double value = a >= 1.0 ? endValue : startValue + (static_cast<double>(endValue) - startValue) * a;
    num->SetValue(static_cast<int64_t>(std::trunc(value)));
}

void UINumGun::Update() {
    if (!open) return;
    // With time 2 and 0.5 s left, a is 1 - 0.25 = 0.75.
    double a = time > 0.0f ? 1.0 - (endTime - engine::Time::time()) / time : 1.0;
    if (a >= 1.0) {
        open = false;
        a = 1.0;
    }
    Show(a);
}

} // namespace NXBasic::UI
