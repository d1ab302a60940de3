// Countdown timers on the engine's game clock (which follows the time scale), with a tick when the whole
// seconds left change and an event at the end.
//
//   Timer countdown("revive");
//   countdown.OnSecond.Add([](int s) { label = s; });    // 3, 2, 1, 0 for a 2.5 s countdown
//   countdown.OnOver.Add([] { ... });
//   countdown.SetTime(2.5f);
//   Timer::Update();                                     // once per frame, by the application
//
// Every handler runs, plain functions included, except a member handler of a component or game object that
// has been destroyed: one added as OnOver.Add(component, &Type::Method) is skipped and dropped from then on.
// A handler that must go earlier is added with Connect, whose ScopedConnection removes it.
//
// Every timer joins the process-wide list when it is made and leaves it when it is disposed or destroyed.
// Update() walks a snapshot of the list: timers made by a handler are first updated by the next Update(),
// timers disposed or destroyed by a handler are not updated after that. A handler may dispose its own timer
// but not destroy it (destroy it after Update() returns).
#pragma once

#include <string>
#include <vector>

#include "engine/core/Event.h"

namespace NXBasic::Common {

class Timer {
public:
    explicit Timer(std::string key);
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    engine::Event<void()> OnOver;
    engine::Event<void(int)> OnSecond;

    const std::string& Key() const { return m_key; }
    bool IsOver() const { return isOver; }
    float TargetTime() const { return targetTime; }
    int CurSecond() const { return curSecond; }

    // Runs for t seconds of game time from now. The last reported second is kept.
    void SetTime(float t);
    // Reports the time left, then stops and runs OnOver once the game clock has reached the end.
    void OnUpdate();
    // Whole seconds left (rounded up, 0 once over); runs OnSecond when they differ from the last report.
    void TimeChange(float left);
    // Leaves the list: no more updates.
    void Dispose();

    // OnUpdate() of every timer in the list, in the order they were made.
    static void Update();
    // Empties the list.
    static void ClearAll();
    static size_t Count() { return list.size(); }

private:
    static void Unlist(Timer* timer);

    static inline std::vector<Timer*> list;
    // Snapshots that running Update() calls walk; a timer that leaves the list is cleared from them.
    static inline std::vector<std::vector<Timer*>*> walks_;
    static inline std::vector<Timer*> sweep_;

    std::string m_key;
    float targetTime = 0.0f;
    bool isOver = true;
    int curSecond = -1;
};

} // namespace NXBasic::Common
