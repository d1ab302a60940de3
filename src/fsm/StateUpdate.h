// The scene component that ticks every started state machine: at the end of every frame, or every
// stateDeltaTime seconds of game time. The first tick comes after the first wait.
//
//   auto& ticker = engine::GameObject::Create("StateUpdate").AddComponent<StateUpdate>();
//   ticker.stateDeltaTime = 0.5f;               // twice a second of game time; -1: every frame
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "fsm/StateEventHandles.h"

namespace NXBasic::FSM {

class MachineTicks;
class StateMachine;

class StateUpdate : public engine::Component {
public:
    StateUpdate();
    ~StateUpdate() override;

    // The last one created, or none once it is destroyed.
    static StateUpdate* Instance() { return instance_.Get(); }

    // -1: tick at the end of every frame; any other value: every that many seconds of game time.
    float stateDeltaTime = -1.0f;
    // What a tick runs.
    StateEmptyEventHandle updateEvent;

    // One tick: counts it and runs updateEvent. The component's routine calls it.
    void Tick();
    // Ticks run so far, the running one included.
    uint64_t TickCount() const { return ticks_; }

protected:
    void Awake() override;
    void Start() override;

private:
    friend class StateMachine;

    engine::Routine Ticking();

    static inline engine::Ref<StateUpdate> instance_;
    uint64_t ticks_ = 0;
    // The started machines, which the tick walks itself while updateEvent holds their handlers alone.
    std::unique_ptr<MachineTicks> machines_;
};

} // namespace NXBasic::FSM
