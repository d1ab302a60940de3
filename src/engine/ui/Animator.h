// Plays named states on its object, each state a short tween sequence made fresh every time it plays.
// Playing a state stops the one playing (without completing it). stateFinished tells the state's name
// when its sequence ends by itself (a state that loops forever never finishes). A disabled animator holds
// its state where it is and goes on when enabled again.
//
//   animator.AddState("Pop", [](Animator& a, Sequence& s) {
//       s.Append(TransformTweens::DOScale(a.transform(), 1.15f, 0.1f))
//        .Append(TransformTweens::DOScale(a.transform(), 1.0f, 0.1f));
//   });
//   animator.Play("Pop");
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/tween/Sequence.h"

namespace engine {

class Animator : public Component {
public:
    using StateBuilder = std::function<void(Animator&, Sequence&)>;

    Event<void(const std::string&)> stateFinished;

    void AddState(std::string name, StateBuilder build);
    bool HasState(std::string_view name) const;
    // Starts the state from its beginning; an unknown name is a warning naming the object.
    void Play(std::string_view name);
    // Stops the playing state where it is (no stateFinished).
    void Stop();
    // The state playing now; empty when none is.
    const std::string& currentState() const { return current_; }
    bool IsPlaying() const { return !current_.empty(); }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    std::map<std::string, std::shared_ptr<const StateBuilder>, std::less<>> states_;
    std::string current_;
    Sequence sequence_;
    void Finished();

    uint64_t serial_ = 0;          // bumped by every Play and Stop
    uint64_t finishingSerial_ = 0; // the Play whose sequence may finish the state
    Tween::SharedCallback onFinished_;
};

} // namespace engine
