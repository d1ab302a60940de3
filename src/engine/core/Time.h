// The engine's clocks: game time (scaled), unscaled time, real time since start-up, frame count.
//
// Code reads time only through Time, never the wall clock, so headless runs and tests control it. An
// Engine binds its GameClock while it runs; without one, Time reads a process-wide clock that follows the
// steady wall clock (real mode), which is what command-line tools get.
#pragma once

namespace engine {

enum class ClockMode {
    Real,   // clocks follow the steady wall clock (windowed play, command-line tools)
    Fixed,  // every frame advances every clock by exactly 1 / target frame rate (headless play)
    Manual, // only Advance() moves the clocks (tests)
};

class GameClock {
public:
    static constexpr float kFixedDeltaTime = 0.02f;
    static constexpr int kDefaultHeadlessRate = 60;

    explicit GameClock(ClockMode mode = ClockMode::Real);

    ClockMode Mode() const { return mode_; }

    // Starts a new frame: advances the clocks by one frame's time and counts the frame.
    void BeginFrame();
    // Moves every clock forward by the given real seconds (game time by seconds x time scale).
    void Advance(double seconds);

    double Time() const { return time_; }
    double DeltaTime() const { return deltaTime_; }
    double UnscaledTime() const { return unscaledTime_; }
    double UnscaledDeltaTime() const { return unscaledDeltaTime_; }
    double Realtime() const;
    int FrameCount() const { return frameCount_; }
    float TimeScale() const { return timeScale_; }
    void SetTimeScale(float scale) { timeScale_ = scale < 0.0f ? 0.0f : scale; }
    int TargetFrameRate() const { return targetFrameRate_; }
    void SetTargetFrameRate(int rate) { targetFrameRate_ = rate; }
    // The length of one frame in fixed mode, and the cap in real mode (0: uncapped).
    double FramePeriod() const;

    // Fixed-step bookkeeping for the physics phase.
    double FixedTime() const { return fixedTime_; }
    // How many fixed steps the time accumulated since the last call asks for.
    int TakeFixedSteps(int maxSteps = 8);

private:
    double SteadyNow() const;

    ClockMode mode_;
    double startSteady_ = 0.0;
    double lastSteady_ = 0.0;
    double manualRealtime_ = 0.0;
    double time_ = 0.0;
    double deltaTime_ = 0.0;
    double unscaledTime_ = 0.0;
    double unscaledDeltaTime_ = 0.0;
    double fixedTime_ = 0.0;
    double fixedAccumulator_ = 0.0;
    int frameCount_ = 0;
    float timeScale_ = 1.0f;
    int targetFrameRate_ = -1;
};

// Static view of the bound clock, named as engine users expect.
class Time {
public:
    static float time() { return static_cast<float>(Clock().Time()); }
    static float deltaTime() { return static_cast<float>(Clock().DeltaTime()); }
    static float unscaledTime() { return static_cast<float>(Clock().UnscaledTime()); }
    static float unscaledDeltaTime() { return static_cast<float>(Clock().UnscaledDeltaTime()); }
    static float realtimeSinceStartup() { return static_cast<float>(Clock().Realtime()); }
    static double realtimeSinceStartupAsDouble() { return Clock().Realtime(); }
    static int frameCount() { return Clock().FrameCount(); }
    static float timeScale() { return Clock().TimeScale(); }
    static void SetTimeScale(float scale) { Clock().SetTimeScale(scale); }
    static float fixedDeltaTime() { return GameClock::kFixedDeltaTime; }
    static float fixedTime() { return static_cast<float>(Clock().FixedTime()); }
    static int targetFrameRate() { return Clock().TargetFrameRate(); }
    static void SetTargetFrameRate(int rate) { Clock().SetTargetFrameRate(rate); }

    // The clock Time reads. Bind(nullptr) returns to the process-wide real clock.
    static GameClock& Clock();
    static void Bind(GameClock* clock);
};

// Binds a clock for the lifetime of the scope (tests, tools).
class ScopedClock {
public:
    explicit ScopedClock(ClockMode mode = ClockMode::Manual) : clock_(mode) { Time::Bind(&clock_); }
    ~ScopedClock() { Time::Bind(nullptr); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;
    GameClock& operator*() { return clock_; }
    GameClock* operator->() { return &clock_; }

private:
    GameClock clock_;
};

} // namespace engine
