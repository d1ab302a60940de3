#include "game/AutoPlayer.h"

#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "game/FiireSphere.h"
#include "game/OrbitraGameMgr.h"
#include "game/PillarItem.h"

void AutoPlayer::Start() {
    mgr_ = engine::FindObjectOfType<OrbitraGameMgr>();
}

void AutoPlayer::Press() {
    engine::InputSystem::Get().QueuePointerDown(
        {engine::Screen::width() * 0.5f, engine::Screen::height() * 0.5f});
    down_ = true;
    framesInState_ = 0;
    ++presses_;
}

void AutoPlayer::Lift() {
    engine::InputSystem::Get().QueuePointerUp(
        {engine::Screen::width() * 0.5f, engine::Screen::height() * 0.5f});
    down_ = false;
    framesInState_ = 0;
}

void AutoPlayer::Update() {
    ++framesInState_;
    OrbitraGameMgr* mgr = mgr_.Get();
    FiireSphere* ball = mgr ? mgr->fireSphere.Get() : nullptr;
    if (!ball || !ball->thisRig || !mgr->setOver || ball->isDie) {
        if (down_) Lift();
        return;
    }
    const engine::Vector3 p = ball->transform().position();
    const engine::Vector3 v = ball->thisRig->velocity();
    PillarItem* ahead = ball->GetForwardPill();
    const float mid = ahead ? (ahead->placedUpy + ahead->placedDowny) / 2 : 0.0f;
    if (!down_) {
        // Throw again when the flight sinks below the middle of the gap ahead, or stalls (after a boost).
        if (ball->stepIndex == 0 || (framesInState_ > 3 && (p.y < mid || v.y < -3.0f)) || framesInState_ > 30)
            Press();
        return;
    }
    if (!ball->isCnt) {
        // Held with no line (a boost dropped it): lift, so that gravity comes back.
        if (!ball->isWait && framesInState_ > 3) Lift();
        return;
    }
    // Let go while rising through the middle of the gap, so the flight carries on through the pickups.
    if ((framesInState_ > 3 && v.y > 0 && p.y > mid + 0.2f) || framesInState_ > 90) Lift();
}
