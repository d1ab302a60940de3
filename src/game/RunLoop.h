// Reports each run (runEnded, with the run's line) and, where no screens do it, takes a run through the
// steps the screens take: on the start screen it arms the run as Play does (the map closes); after a
// death it closes the death screen (the grade bar takes the run's score), pays the run's gold as the
// results screen does and starts again. With screensTakeTheSteps the screens do all of that (Play arms
// the run, the death and results screens end it) and the loop only watches: a run ends when the start
// screen is back after a death, and its summary is the last death's (a revive carries the run on).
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
    bool screensTakeTheSteps = false;
    float deathDelay = 1.0f; // seconds on the death screen
    engine::Event<void(const RunSummary&)> runEnded;
    int runs() const { return runs_; }

protected:
    void Start() override;
    void Update() override;

private:
    RunSummary AtDeath(const OrbitraGameMgr& mgr) const;
    void Watch(OrbitraGameMgr& mgr);

    engine::Ref<OrbitraGameMgr> mgr_;
    float waited_ = 0;
    bool armed_ = false, dead_ = false;
    int runs_ = 0;
    int firstIndex_ = 0;
    RunSummary last_; // at the last death of the run under way
};
