// The simulated ad network behind the SDK stand-in: whether a load fills, how long it takes, the error it
// gives and how the viewer treats a shown video come from the settings asset "UnionSimulation_Android"
// (built-in resources), drawn with the engine's random generator, unless a test scripts the next outcomes.
//
//   auto& net = SimulatedNetwork::Instance();
//   net.ScriptLoad({.fill = false, .errorMessage = "no fill"});   // the next load fails
//   net.ScriptView({.watchToEnd = false, .seconds = 2});          // the next video is closed after 2 s
//
// Answers are due on the game clock and run from the SDK's per-frame update (a dispatcher object kept
// across scene loads), on the main thread, in due order. The instance goes with its engine.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ByteDance::Union {

struct LoadOutcome {
    bool fill = true;
    int errorCode = 20001;
    std::string errorMessage; // may be empty, as the network sometimes sends
    double latency = 0.5;     // game seconds until the answer
    bool emptyNative = false; // a native load that answers with an empty list
};

struct ViewOutcome {
    bool watchToEnd = true;
    double seconds = 15.0; // until the viewer closes the video (or the native window)
    bool fails = false;    // the video breaks off after it was shown
};

struct SimulationSettings {
    double fillRate = 0.9;
    double latencyMin = 0.2;
    double latencyMax = 1.5;
    int errorCode = 20001;
    std::vector<std::string> errorMessages{"no ad fill"};
    double watchToEndRate = 0.8;
    double videoSeconds = 15.0;
    double earlyCloseSeconds = 4.0;
    double showFailRate = 0.0;
    double nativeViewSeconds = 5.0;

    // Values the text does not give keep their defaults; nullopt (and the reason) for a text that is not a
    // JSON object or has a wrong kind.
    static std::optional<SimulationSettings> Parse(const std::string& text, std::string& error);
};

class SimulatedNetwork {
public:
    static constexpr const char* kSettingsAsset = "UnionSimulation_Android";

    static SimulatedNetwork& Instance();

    SimulationSettings& settings() { return settings_; }
    void ScriptLoad(LoadOutcome outcome) { scriptedLoads_.push_back(std::move(outcome)); }
    void ScriptView(ViewOutcome outcome) { scriptedViews_.push_back(std::move(outcome)); }
    // The next outcome: the first scripted one, else drawn from the settings.
    LoadOutcome NextLoad();
    // `native`: a native window, open for the settings' native time when not scripted.
    ViewOutcome NextView(bool native = false);

    // Runs `answer` from the per-frame update once `seconds` of game time have passed.
    void After(double seconds, std::function<void()> answer);
    // The per-frame update: runs every answer that is due; answers added meanwhile wait for the next one.
    void Update();
    size_t pending() const { return queue_.size(); }

    int loadsStarted = 0;
    int showsStarted = 0;

private:
    SimulatedNetwork();
    void EnsureDispatcher();

    struct Due {
        double at;
        uint64_t order;
        std::function<void()> answer;
    };
    SimulationSettings settings_;
    std::deque<LoadOutcome> scriptedLoads_;
    std::deque<ViewOutcome> scriptedViews_;
    std::vector<Due> queue_;
    std::vector<Due> running_;
    uint64_t nextOrder_ = 0;
    bool dispatcher_ = false;
};

} // namespace ByteDance::Union
