// Takes a run through the steps the screens take: on the start screen it arms the run as Play does (the
// map closes), or waits for Play to be pressed (waitForPlay); after a death it closes the death screen
// (the grade bar takes the run's score), pays the run's gold as the results screen does, reports the run
// and starts again.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

class OrbitraGameMgr;

struct RunSummary {
    int run = 0;
    float score = 0; // the final score at death
    int pillars = 0; // pillars passed
    int pickups = 0;
    int boosts = 0;
    int gold = 0;
    int deathDifficulty = 0;
    std::string Line() const;
};

class RunLoop final : public engine::Component {
public:
    float armDelay = 0.5f;   // seconds on the start screen before Play
    // The start screen's Play arms the run (someone presses it); the loop only waits for it.
    bool waitForPlay = false;
    float deathDelay = 1.0f; // seconds on the death screen
    engine::Event<void(const RunSummary&)> runEnded;
    int runs() const { return runs_; }

protected:
    void Start() override;
    void Update() override;

private:
    engine::Ref<OrbitraGameMgr> mgr_;
    float waited_ = 0;
    bool armed_ = false, dead_ = false;
    int runs_ = 0;
    int firstIndex_ = 0;
};
