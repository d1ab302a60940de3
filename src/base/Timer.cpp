/*
 * Runs countdowns against the engine clock. SetTime arms a timer with an end time, and each static
 * Update passes through OnUpdate to TimeChange, which reports the whole second before the end is
 * tested. The list, and the snapshots of running walks, hold plain pointers that Unlist clears.
 */
#include "base/Timer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"

namespace NXBasic::Common {

Timer::Timer(std::string key) : m_key(std::move(key)) {
    list.push_back(this);
}

Timer::~Timer() {
    Unlist(this);
}

void Timer::SetTime(float t) {
    targetTime = engine::Time::time() + t;
    isOver = false;
}

void Timer::OnUpdate() {
    if (isOver) return;
    float now = engine::Time::time();
    TimeChange(targetTime - now);
    if (isOver || now < targetTime) return; // a handler stopped or restarted it
    // Set before the event runs, so that a handler calling SetTime leaves the timer armed again.
    isOver = true;
    OnOver.Invoke();
}

void Timer::TimeChange(float left) {
    // Rounding up gives 3 for 2.5 s left and 0 from the end onwards.
    int s = left < 0.0f ? 0 : static_cast<int>(std::ceil(left));
    if (s == curSecond) return;
    curSecond = s;
    OnSecond.Invoke(s);
}

void Timer::Dispose() {
    Unlist(this);
}

void Timer::Update() {
    // The outermost walk reuses one buffer; a walk started from inside a handler gets its own.
    std::vector<Timer*> nested;
    std::vector<Timer*>& snapshot = walks_.empty() ? sweep_ : nested;
    snapshot.assign(list.begin(), list.end());
    walks_.push_back(&snapshot);
    struct EndWalk {
        ~EndWalk() { walks_.pop_back(); }
    } end;
    for (size_t i = 0; i < snapshot.size(); ++i)
        if (Timer* timer = snapshot[i]) timer->OnUpdate();
}

void Timer::ClearAll() {
    list.clear();
    for (std::vector<Timer*>* walk : walks_)
        std::fill(walk->begin(), walk->end(), nullptr);
}

void Timer::Unlist(Timer* timer) {
    std::erase(list, timer);
    for (std::vector<Timer*>* walk : walks_)
        std::replace(walk->begin(), walk->end(), timer, static_cast<Timer*>(nullptr));
}

} // namespace NXBasic::Common
