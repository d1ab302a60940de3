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
    if (!down_) {
        PillarItem* ahead = ball->GetForwardPill();
        const float mid = ahead ? (ahead->placedUpy + ahead->placedDowny) / 2 : 0.0f;
        // Throw again once the flight has begun to fall, or at once when the ball sinks below the gap ahead.
        if (ball->stepIndex == 0 || (framesInState_ > 4 && (v.y < 0.5f || p.y < mid - 0.5f))) Press();
        return;
    }
    if (!ball->isCnt || !ball->temp) return;
    const engine::Vector3 anchor = ball->temp->transform().position();
    // Let go on the way up past the anchor, so the flight carries forward into the next gap.
    const bool ahead = p.x > anchor.x + 0.2f && v.x > 0 && v.y > -0.5f;
    if ((ahead && framesInState_ > 6) || framesInState_ > 90) Lift();
}
