/*
 * Runs the opening as a timer: OnEnable sets it to zero, Update advances it until kSeconds, and
 * Show turns the elapsed fraction into scale and alpha.
 */
#include "screens/PanelOpening.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/Ease.h"
#include "engine/ui/CanvasGroup.h"

void PanelOpening::Awake() {
    fade_ = gameObject().GetComponent<engine::CanvasGroup>();
    if (!fade_) fade_ = &gameObject().AddComponent<engine::CanvasGroup>();
}

void PanelOpening::OnEnable() {
    elapsed_ = 0;
    Show(0);
}

void PanelOpening::OnDisable() {
    // A panel hidden while it opens is whole the next time.
    elapsed_ = kSeconds;
    Show(1);
}

void PanelOpening::Update() {
    if (!opening()) return;
    elapsed_ += engine::Time::deltaTime();
    // Held at 1 so that a long frame still ends at full size: 0.1 s gives 0.4, 0.3 s gives 1.
    Show(elapsed_ >= kSeconds ? 1.0f : elapsed_ / kSeconds);
}

void PanelOpening::Show(float t) {
    const float scale = kFrom + (1.0f - kFrom) * engine::EaseEvaluate(engine::Ease::OutBack, t);
    transform().SetLocalScale({scale, scale, 1});
    if (fade_) fade_->alpha = t;
}
