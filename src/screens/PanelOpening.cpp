#include "screens/PanelOpening.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"

void PanelOpening::OnEnable() {
    auto* group = gameObject().GetComponent<engine::CanvasGroup>();
    if (!group) group = &gameObject().AddComponent<engine::CanvasGroup>();
    if (opening_.IsActive()) opening_.Kill();
    transform().SetLocalScale({kFrom, kFrom, 1});
    group->alpha = 0;
    engine::Ref<engine::CanvasGroup> fade(*group);
    opening_ = engine::Sequence::Create();
    opening_.Append(engine::TransformTweens::DOScale(transform(), 1.0f, kSeconds).SetEase(engine::Ease::OutBack))
        .Join(engine::Tweens::To([fade] { return fade ? fade->alpha : 1.0f; },
                                 [fade](float a) {
                                     if (fade) fade->alpha = a;
                                 },
                                 1.0f, kSeconds));
    opening_.SetLink(gameObject());
}

void PanelOpening::OnDisable() {
    // A panel hidden while it opens is whole the next time.
    if (opening_.IsActive()) opening_.Complete();
}
