/*
 * Builds a tween when the component is enabled and drives it through its end. SetTweener is the
 * centre: it has the kind fill anim through InitTweener, applies delay, ease and loops, raises
 * onStart, then hooks the update and complete events. OnEnable and Play both go through it, and an
 * empty anim is the shared sign that the next Play must build anew.
 */
#include "game/GameTweenBase.h"

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/tween/RectTweens.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"

void GameTweenBase::OnEnable() {
    SetTweener();
    // SetTweener has raised onStart by now, so a tween held back here already stands at startValue
    // if itsLocation is false; Play raises onStart again.
    if (!playOnAwake && anim) anim.Pause();
}

void GameTweenBase::OnDisable() {
    anim.Kill();
    anim = {};
}

void GameTweenBase::Play() {
    if (anim)
        onStart.Invoke();
    else
        SetTweener();
    if (anim) anim.Play();
}

void GameTweenBase::Stop() {
    if (anim && anim.IsPlaying()) anim.Kill();
    anim = {};
}

void GameTweenBase::AddStartAction() {
    // InitTweener runs at each rebuild; without the flag, every one would add another jump to
    // onStart.
    if (itsLocation || startActionAdded_) return;
    startActionAdded_ = true;
    onStart.Add(this, &GameTweenBase::ApplyStart);
}

void GameTweenBase::SetTweener() {
    InitTweener();
    // Without a tween the events stay silent, onStart included.
    if (!anim) return;
    if (delay != 0) anim.SetDelay(delay);
    if (curveType == CurveType::TweenCurve)
        anim.SetEase(tweenCurve);
    else if (curveType == CurveType::AnimationCurve)
        anim.SetEase(animCurve);
    if (loop) {
        // The field itself turns from 0 to -1, the tween's endless count, and stays so for later
        // builds.
        if (loopCount == 0) loopCount = -1;
        anim.SetLoops(loopCount, loopType);
    }
    onStart.Invoke();
    // The callbacks hold a handle rather than this, since the component may be gone when the tween
    // calls them.
    engine::Ref<GameTweenBase> self(this);
    anim.OnUpdate([self] {
        if (GameTweenBase* t = self.Get()) t->onUpdate.Invoke();
    });
    anim.OnComplete([self] {
        GameTweenBase* t = self.Get();
        if (!t) return;
        // Cleared before the event, so a handler that calls Play gets a fresh tween instead of the
        // finished one.
        t->anim = {};
        t->onComplete.Invoke();
    });
}

void DoMove::InitTweener() {
    engine::RectTransform* rect = gameObject().rectTransform();
    if (!rect) return;
    AddStartAction();
    if (space == Space::Local) {
        anim = engine::RectTweens::DOAnchorPos3D(*rect, endValue, time);
        return;
    }
    // A world move through the layout: each step becomes the anchored position that puts it there.
    engine::RectTransform* r = rect;
    anim = engine::Tweens::To([r] { return r->position(); },
                              [r](engine::Vector3 world) {
                                  engine::Transform* parent = r->parent();
                                  r->SetLocalPositionKeepingLayout(
                                      parent ? parent->InverseTransformPoint(world) : world);
                              },
                              endValue, time)
               .SetTarget(static_cast<engine::Transform&>(*rect));
}

void DoMove::ApplyStart() {
    if (engine::RectTransform* rect = gameObject().rectTransform()) {
        rect->SetAnchoredPosition({startValue.x, startValue.y});
        // Read after the anchored position is set, so that writing z keeps the new x and y.
        engine::Vector3 local = rect->localPosition();
        rect->SetLocalPositionKeepingLayout({local.x, local.y, startValue.z});
    }
}

void DoRotation::InitTweener() {
    engine::RectTransform* rect = gameObject().rectTransform();
    if (!rect) return;
    AddStartAction();
    anim = engine::TransformTweens::DORotate(*rect, endValue, time,
                                             space == Space::World ? engine::RotateMode::Fast
                                                                   : engine::RotateMode::LocalAxisAdd);
}

void DoRotation::ApplyStart() {
    transform().SetRotation(engine::Quaternion::Euler(startValue));
}

void DoScale::InitTweener() {
    engine::RectTransform* rect = gameObject().rectTransform();
    if (!rect) return;
    AddStartAction();
    anim = engine::TransformTweens::DOScale(*rect, endValue, time);
}

void DoScale::ApplyStart() {
    transform().SetLocalScale(startValue);
}

GameTweenBase* TweenExtensions::GetTween(const engine::GameObject& target) {
    return target.GetComponent<GameTweenBase>();
}

std::vector<GameTweenBase*> TweenExtensions::GetTweens(const engine::GameObject& target) {
    return target.GetComponents<GameTweenBase>();
}
