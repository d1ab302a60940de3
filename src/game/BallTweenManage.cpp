/*
 * Builds tweens for scale pops, rising hints and gold, and hands them back so that the caller can
 * chain onto them. The functions keep no state of their own: what is running is known only to the
 * tween system, by target. The scale animations go through Pop, and the coin fly-in starts one
 * sequence for each coin, whose last step pulses the target through PlayUIGoldScaleAnim.
 */
#include "game/BallTweenManage.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Transform.h"
#include "engine/tween/ColorTweens.h"
#include "engine/tween/RectTweens.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Text.h"

namespace Halvard::Knockorb {

using engine::Sequence;
using engine::TransformTweens;
using engine::Vector3;

namespace {

// Both scales are absolute, so the end size does not depend on the size at the call.
// PlayExpandAnim to 1 grows to 1.3 in 0.12 s and settles at 1 after 0.19 s.
Sequence Pop(engine::Transform& t, Vector3 peak, float up, Vector3 end, float down) {
    engine::Tweens::Complete(&t);
    return Sequence::Create()
        .Append(TransformTweens::DOScale(t, peak, up))
        .Append(TransformTweens::DOScale(t, end, down));
}

} // namespace

Sequence BallTweenManage::PlayExpandAnim(engine::Transform& t, Vector3 target) {
    return Pop(t, target * 1.3f, 0.12f, target, 0.07f);
}

Sequence BallTweenManage::PlayerShrinkAnim(engine::Transform& t, Vector3 target) {
    return Pop(t, target * 0.8f, 0.08f, target, 0.05f);
}

Sequence BallTweenManage::PlayUIGoldScaleAnim(engine::Transform& t) {
    return Pop(t, Vector3::one() * 0.7f, 0.03f, Vector3::one(), 0.01f);
}

Sequence BallTweenManage::PlayHintTextAnim(engine::RectTransform& t, engine::Text* text, float time) {
    // A hint shown again while it still rises starts from where the last one ended, not halfway.
    engine::Tweens::Complete(&t);
    // The fade runs on the text and not on the rect, so it has to be completed separately.
    if (text) engine::Tweens::Complete(text);
    engine::Vector2 p = t.anchoredPosition();
    p.y += 50;
    t.SetAnchoredPosition(p);
    // Nothing here moves the hint back. From y 0 it jumps to 50 and ends at 150; another call
    // without a reset ends at 300.
    Sequence s = Sequence::Create().Append(engine::RectTweens::DOAnchorPosY(t, p.y + 100, time));
    if (text) s.Join(engine::ColorTweens::DOFade(*text, 0.0f, time));
    return s;
}

engine::Tween BallTweenManage::PlayGameSceneGoldAnim(engine::Transform& t) {
    return TransformTweens::DOLocalMoveY(t, t.localPosition().y + 3, 2.5f);
}

Sequence BallTweenManage::PlayUIAddGoldAnim(std::span<engine::GameObject* const> coins,
                                            std::span<const Vector3> targetPoss,
                                            engine::Transform& targetTran) {
    const Vector3 end = targetTran.position();
    // The pulse comes up to 1.1 s after the call, when the target may be gone, so the callback
    // holds a Ref and checks it.
    engine::Ref<engine::Transform> target(&targetTran);
    Sequence last;
    float longest = -1;
    for (size_t i = 0; i < coins.size() && i < targetPoss.size(); ++i) {
        engine::GameObject* coin = coins[i];
        if (!coin) continue;
        engine::Transform& t = coin->transform();
        const float d = engine::Random::Range(0.1f, 0.7f);
        // With d = 0.5 the coin arrives at 0.4 + 0.5 = 0.9 s and shrinks from 0.85 to 1.05 s, so
        // it vanishes on the target and not on the way.
        TransformTweens::DOScale(t, 0.0f, 0.2f).SetDelay(d + 0.35f);
        // The pulse is the sequence's own last step: the caller's OnComplete stays free.
        Sequence s = Sequence::Create()
                         .Append(TransformTweens::DOMove(t, targetPoss[i], 0.4f))
                         .Append(TransformTweens::DOMove(t, end, d))
                         .AppendCallback([target] {
                             if (engine::Transform* to = target.Get()) PlayUIGoldScaleAnim(*to);
                         });
        s.SetTarget(t);
        // Each flight lasts 0.4 + d, so the largest d ends last.
        if (d > longest) {
            longest = d;
            last = s;
        }
    }
    return last;
}

Sequence BallTweenManage::PlayUIAddGoldAnim(engine::Transform& transform, std::span<const Vector3> targetPoss,
                                            engine::Transform& targetTran) {
    // Positions pair with this filtered list: targetPoss[1] belongs to the second child with an
    // animator, not to the second child.
    std::vector<engine::GameObject*> coins;
    for (engine::Transform* child : transform.children())
        if (child->gameObject().GetComponent<engine::Animator>()) coins.push_back(&child->gameObject());
    return PlayUIAddGoldAnim(coins, targetPoss, targetTran);
}

} // namespace Halvard::Knockorb
