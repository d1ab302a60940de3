/*
 * Decides how simulated loads and views turn out and delivers their answers on engine time.
 * NextLoad and NextView use up scripted outcomes first and otherwise draw from the settings. After
 * queues a callback with its due time, and Update runs those that are due; with an engine present,
 * a component on a persistent object calls Update per frame. The single instance is made on first
 * use and dropped by the engine's shutdown hook.
 */
#include "sdk/union/SimulatedNetwork.h"

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/assets/Resources.h"
#include "engine/core/Component.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"

namespace ByteDance::Union {

namespace {

// Kept apart from Instance so that the dispatcher and the shutdown hook can reach the instance
// without creating one.
std::unique_ptr<SimulatedNetwork>& Slot() {
    static std::unique_ptr<SimulatedNetwork> instance;
    return instance;
}

// The SDK's per-frame update, as the real SDK runs its queued callbacks from an object of its own.
class UnionDispatcher : public engine::Component {
protected:
    void Update() override {
        if (Slot()) Slot()->Update();
    }
};

template <typename T> bool Read(const nlohmann::json& j, const char* key, T& out, std::string& error) {
    auto it = j.find(key);
    // A missing key is no error: the field keeps the default it came with.
    if (it == j.end()) return true;
    try {
        if constexpr (std::is_floating_point_v<T>) {
            if (!it->is_number()) throw std::invalid_argument("not a number");
        }
        out = it->get<T>();
        return true;
    } catch (const std::exception&) {
        error = std::string("\"") + key + "\" has the wrong kind";
        return false;
    }
}

} // namespace

std::optional<SimulationSettings> SimulationSettings::Parse(const std::string& text, std::string& error) {
    // With exceptions turned off, malformed text yields a discarded value, which the next test
    // catches.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = "not a JSON object";
        return std::nullopt;
    }
    SimulationSettings s;
    // The chain stops at the first key of the wrong kind, so error names that key and the partly
    // filled settings are thrown away.
    if (!Read(j, "FillRate", s.fillRate, error) || !Read(j, "LatencyMin", s.latencyMin, error) ||
        !Read(j, "LatencyMax", s.latencyMax, error) || !Read(j, "ErrorCode", s.errorCode, error) ||
        !Read(j, "ErrorMessages", s.errorMessages, error) ||
        !Read(j, "WatchToEndRate", s.watchToEndRate, error) ||
        !Read(j, "VideoSeconds", s.videoSeconds, error) ||
        !Read(j, "EarlyCloseSeconds", s.earlyCloseSeconds, error) ||
        !Read(j, "ShowFailRate", s.showFailRate, error) ||
        !Read(j, "NativeViewSeconds", s.nativeViewSeconds, error))
        return std::nullopt;
    // The minimum is settled first because the maximum is raised to it: -1 and -2 become 0 and 0,
    // and 3 and 1 become 3 and 3, so the range is not reversed.
    s.latencyMin = std::max(0.0, s.latencyMin);
    s.latencyMax = std::max(s.latencyMin, s.latencyMax);
    return s;
}

SimulatedNetwork::SimulatedNetwork() {
    if (auto text = engine::Resources::LoadText(kSettingsAsset)) {
        std::string error;
        if (auto parsed = SimulationSettings::Parse(*text, error))
            settings_ = std::move(*parsed);
        else
            engine::Debug::LogError(std::string(kSettingsAsset) + ": " + error + "; the defaults serve");
    }
}

SimulatedNetwork& SimulatedNetwork::Instance() {
    auto& slot = Slot();
    if (!slot) {
        slot.reset(new SimulatedNetwork());
        // Registered once per instance made. After the reset, the next call to Instance builds a
        // new one with an empty queue and its own hook.
        if (auto* e = engine::Engine::Current()) e->AddShutdownHook([] { Slot().reset(); });
    }
    return *slot;
}

LoadOutcome SimulatedNetwork::NextLoad() {
    if (!scriptedLoads_.empty()) {
        LoadOutcome o = std::move(scriptedLoads_.front());
        scriptedLoads_.pop_front();
        return o;
    }
    LoadOutcome o;
    // With a fill rate of 0.25, a draw of 0.1 fills and one of 0.6 does not. The error fields are
    // set either way and matter when there is no fill.
    o.fill = engine::Random::value() < settings_.fillRate;
    o.errorCode = settings_.errorCode;
    if (!settings_.errorMessages.empty())
        o.errorMessage =
            settings_
                .errorMessages[engine::Random::Range(0, static_cast<int>(settings_.errorMessages.size()))];
    o.latency = engine::Random::Range(static_cast<float>(settings_.latencyMin),
                                      static_cast<float>(settings_.latencyMax));
    return o;
}

ViewOutcome SimulatedNetwork::NextView(bool native) {
    if (!scriptedViews_.empty()) {
        ViewOutcome o = scriptedViews_.front();
        scriptedViews_.pop_front();
        return o;
    }
    ViewOutcome o;
    o.fails = engine::Random::value() < settings_.showFailRate;
    o.watchToEnd = engine::Random::value() < settings_.watchToEndRate;
    // A native view takes its own time whatever watchToEnd says; a video takes its full length or
    // the early-close time.
    o.seconds = native         ? settings_.nativeViewSeconds
                : o.watchToEnd ? settings_.videoSeconds
                               : settings_.earlyCloseSeconds;
    return o;
}

// A negative delay counts as 0, which makes the answer due at the next Update. The running number
// keeps answers with equal due times in the order they were queued.
void SimulatedNetwork::After(double seconds, std::function<void()> answer) {
    EnsureDispatcher();
    queue_.push_back(
        Due{engine::Time::Clock().Time() + std::max(0.0, seconds), nextOrder_++, std::move(answer)});
}

void SimulatedNetwork::Update() {
    const double now = engine::Time::Clock().Time();
    // Take the due answers out first: an answer may start new loads or shows, which join the queue.
    running_.clear();
    // Moves the waiting entries to the front and the due ones behind split. At time 5, entries due
    // at 7, 4 and 5 leave 7 queued, and 4 runs before 5.
    auto split =
        std::stable_partition(queue_.begin(), queue_.end(), [now](const Due& d) { return d.at > now; });
    std::move(split, queue_.end(), std::back_inserter(running_));
    queue_.erase(split, queue_.end());
    std::sort(running_.begin(), running_.end(),
              [](const Due& a, const Due& b) { return a.at != b.at ? a.at < b.at : a.order < b.order; });
    // Moved to a local, so the loop does not depend on running_, which an answer that led back
    // into Update would clear.
    auto due = std::move(running_);
    running_.clear();
    for (Due& d : due)
        d.answer();
}

void SimulatedNetwork::EnsureDispatcher() {
    if (dispatcher_) return;
    auto* e = engine::Engine::Current();
    if (!e) return; // no engine (a tool): the owner calls Update itself
    auto& object = e->CreateObject("UnionSDKDispatcher");
    object.AddComponent<UnionDispatcher>();
    // The object must outlive scene changes: dispatcher_ stays true, so no replacement would be
    // made and queued answers would stop arriving.
    engine::DontDestroyOnLoad(object);
    dispatcher_ = true;
}

} // namespace ByteDance::Union
