/*
 * Derives the remaining time from the clock and a stored start, so a late or skipped Update delays
 * only the report.
 */
#include "base/CD.h"

#include "engine/core/Time.h"

namespace NXBasic::Common {

void CD::SetDate(float length) {
    time = length;
    startTime = engine::Time::realtimeSinceStartup();
    isOver = false;
}

void CD::Update() {
    if (isOver || time > engine::Time::realtimeSinceStartup() - startTime) return;
    // Set before the event so that a listener calling SetDate leaves the cooldown running.
    isOver = true;
    OnCDOver.Invoke();
}

float CD::LeftTime() const {
    return time - (engine::Time::realtimeSinceStartup() - startTime);
}

float CD::Percent() const {
    return time == 0.0f ? 0.0f : LeftTime() / time;
}

} // namespace NXBasic::Common
