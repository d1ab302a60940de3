/*
 * Steps a run through waiting, armed and dead, using armed_ and dead_, with waited_ timing both
 * the start and death delays. Update either drives these steps itself or hands an armed run to
 * Watch. Both ways build the summary with AtDeath and report it through runEnded.
 */
#include "game/RunLoop.h"

#include "engine/core/Engine.h"
#include "engine/core/Format.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/FiireSphere.h"
#include "game/MapControl.h"
#include "game/OrbitraGameMgr.h"

std::string RunSummary::Line() const {
    return engine::Format(
        "run {0}: score {1:F2}, pillars {2}, pickups {3}, boosts {4}, gold {5}, death difficulty {6}", run,
        score, pillars, pickups, boosts, gold, deathDifficulty);
}

void RunLoop::Start() {
    mgr_ = engine::FindObjectOfType<OrbitraGameMgr>();
}

void RunLoop::Update() {
    OrbitraGameMgr* mgr = mgr_.Get();
    if (!mgr || !mgr->fireSphere || !mgr->mapCon) return;
    waited_ += engine::Time::deltaTime();
    if (!armed_) {
        if (screensTakeTheSteps) {
            if (!mgr->setOver) return;
        } else {
            if (waited_ < armDelay) return;
            mgr->ArmRun();
        }
        armed_ = true;
        dead_ = false;
        // The map's index keeps its value from before the run, so pillars are counted from here:
        // armed at 5 and dead at 17 gives 12.
        firstIndex_ = mgr->mapCon->index;
        return;
    }
    if (screensTakeTheSteps) {
        Watch(*mgr);
        return;
    }
    if (!dead_) {
        // A death counts only once the camera has also stopped following.
        if (!mgr->fireSphere->isDie || mgr->cameraFoll) return;
        dead_ = true;
        // Restarts the clock so that deathDelay is measured from the death.
        waited_ = 0;
        return;
    }
    if (waited_ < deathDelay) return;
    // The summary is taken before the restart below, while the manager still holds this run's
    // figures.
    RunSummary s = AtDeath(*mgr);
    s.run = ++runs_;
    // The death screen closes: the grade bar takes the run's score; the results screen pays the gold.
    mgr->InitSlider();
    mgr->AddEXP(mgr->curAllScore);
    mgr->UpdateGold(s.gold);
    mgr->RestartGame();
    mgr->ChangeView(0);
    mgr->setOver = false;
    armed_ = false;
    waited_ = 0;
    runEnded.Invoke(s);
}

RunSummary RunLoop::AtDeath(const OrbitraGameMgr& mgr) const {
    RunSummary s;
    s.score = mgr.curAllScore;
    s.pillars = mgr.mapCon->index - firstIndex_;
    s.pickups = mgr.getScoreCount;
    s.boosts = mgr.useSkillCount;
    s.gold = mgr.GetCurGold();
    s.deathDifficulty = mgr.mapCon->GetCurMapDiff();
    return s;
}

void RunLoop::Watch(OrbitraGameMgr& mgr) {
    const bool down = mgr.fireSphere->isDie && !mgr.cameraFoll;
    // Captures the figures only on the change to down. A revive clears dead_, so a later death
    // replaces the summary.
    if (down && !dead_) last_ = AtDeath(mgr);
    dead_ = down;
    // Back on the start screen (Play not pressed yet) after a death: the run is over.
    if (mgr.setOver) return;
    RunSummary s = last_;
    s.run = ++runs_;
    armed_ = false;
    dead_ = false;
    runEnded.Invoke(s);
}
