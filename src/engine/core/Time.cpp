/*
 * Turns the passing of time into one step per frame and adds that step, scaled or not, to the
 * running totals. BeginFrame picks the step by mode, and Advance adds time by hand. Both feed the
 * accumulator that TakeFixedSteps drains in fixed slices. Static callers reach whichever clock was
 * last bound, or a process-wide real clock when none is.
 */
#include "engine/core/Time.h"

#include <algorithm>
#include <atomic>
#include <chrono>

namespace engine {

namespace {

double SteadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::atomic<GameClock*> g_bound{nullptr};

} // namespace

GameClock::GameClock(ClockMode mode) : mode_(mode) {
    startSteady_ = mode == ClockMode::Real ? SteadySeconds() : 0.0;
    lastSteady_ = startSteady_;
}

double GameClock::SteadyNow() const {
    return SteadySeconds();
}

double GameClock::Realtime() const {
    if (mode_ == ClockMode::Real) return SteadyNow() - startSteady_;
    return manualRealtime_;
}

double GameClock::FramePeriod() const {
    if (mode_ == ClockMode::Fixed)
        return 1.0 / (targetFrameRate_ > 0 ? targetFrameRate_ : kDefaultHeadlessRate);
    return targetFrameRate_ > 0 ? 1.0 / targetFrameRate_ : 0.0;
}

void GameClock::BeginFrame() {
    double step = 0.0;
    switch (mode_) {
        case ClockMode::Real: {
            double now = SteadyNow();
            // The first frame gets a step of 0, so the time between constructing the clock and the
            // first frame never enters game time.
            step = frameCount_ == 0 ? 0.0 : now - lastSteady_;
            lastSteady_ = now;
            // A stalled frame (debugger, window drag) must not throw the game far ahead.
            step = std::min(step, 1.0 / 3.0);
            break;
        }
        case ClockMode::Fixed:
            step = frameCount_ == 0 ? 0.0 : FramePeriod();
            manualRealtime_ += step;
            break;
        case ClockMode::Manual:
            step = 0.0;
            break;
    }
    unscaledDeltaTime_ = step;
    unscaledTime_ += step;
    deltaTime_ = step * timeScale_;
    time_ += deltaTime_;
    fixedAccumulator_ += deltaTime_;
    ++frameCount_;
}

void GameClock::Advance(double seconds) {
    if (seconds <= 0.0) return;
    manualRealtime_ += seconds;
    // Moving the start back makes Realtime() grow by the same seconds. lastSteady_ stays put, so
    // the next BeginFrame does not count them again.
    if (mode_ == ClockMode::Real) startSteady_ -= seconds;
    unscaledTime_ += seconds;
    unscaledDeltaTime_ = seconds;
    deltaTime_ = seconds * timeScale_;
    time_ += deltaTime_;
    fixedAccumulator_ += deltaTime_;
}

int GameClock::TakeFixedSteps(int maxSteps) {
    // A small tolerance keeps 1/60 s frames from drifting one step late through rounding.
    constexpr double kEpsilon = 1e-9;
    int steps = 0;
    while (fixedAccumulator_ + kEpsilon >= kFixedDeltaTime && steps < maxSteps) {
        fixedAccumulator_ -= kFixedDeltaTime;
        fixedTime_ += kFixedDeltaTime;
        ++steps;
    }
    // At the limit at most one step of backlog is kept. With 0.33 s waiting and 8 steps allowed,
    // 0.16 s is consumed and the remaining 0.17 s is cut to 0.02 s, so fixed time falls behind
    // game time instead of piling up work.
    if (steps == maxSteps)
        fixedAccumulator_ = std::min(fixedAccumulator_, static_cast<double>(kFixedDeltaTime));
    return steps;
}

GameClock& Time::Clock() {
    static GameClock processClock(ClockMode::Real);
    GameClock* bound = g_bound.load(std::memory_order_acquire);
    return bound ? *bound : processClock;
}

void Time::Bind(GameClock* clock) {
    g_bound.store(clock, std::memory_order_release);
}

} // namespace engine
