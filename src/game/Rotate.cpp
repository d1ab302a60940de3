/*
 * Accumulates the turn in its own field, seeded at start, without reading angles back.
 */
#include "game/Rotate.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

void Rotate::Start() {
    angle = transform().localEulerAngles();
}

void Rotate::Update() {
    angle.y += 100.0f * engine::Time::deltaTime();
    transform().SetLocalEulerAngles(angle);
}
