// Tween components a layout attaches to a UI object and configures field by field: GameTweenBase and its
// three kinds (DoMove, DoRotation, DoScale), and TweenExtensions to find them on an object.
//
// A kind makes its tween only on a UI rectangle; elsewhere nothing is made and no event is raised. A move
// drives the anchored position, so the object's layout keeps it.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

enum class Space { World = 0, Local = 1 };
enum class CurveType { None = 0, TweenCurve = 1, AnimationCurve = 2 };

class GameTweenBase : public engine::Component {
public:
    float time = 0;
    float delay = 0;
    bool playOnAwake = true;
    bool loop = false;
    int loopCount = 1; // 0: endlessly
    engine::LoopType loopType = engine::LoopType::Restart;
    Space space = Space::Local;
    bool itsLocation = true; // false: jump to startValue when the tween starts
    engine::Vector3 startValue{}, endValue{};
    CurveType curveType = CurveType::None;
    engine::Ease tweenCurve = engine::Ease::OutQuad;
    engine::AnimationCurve animCurve;
    engine::Tween anim;
    engine::Event<void()> onStart, onUpdate, onComplete;

    void Play();
    void Stop();
    void SetTweener();

protected:
    // Builds the kind's tween into `anim`; the base makes none.
    virtual void InitTweener() {}
    // The kind's "jump to startValue", added to onStart once when itsLocation is false.
    virtual void ApplyStart() {}
    // Adds the start action (once in the component's life).
    void AddStartAction();

    void OnEnable() override;
    void OnDisable() override;

private:
    bool startActionAdded_ = false;
};

class DoMove final : public GameTweenBase {
protected:
    void InitTweener() override;
    void ApplyStart() override;
};

class DoRotation final : public GameTweenBase {
protected:
    void InitTweener() override;
    void ApplyStart() override;
};

class DoScale final : public GameTweenBase {
protected:
    void InitTweener() override;
    void ApplyStart() override;
};

class TweenExtensions {
public:
    static GameTweenBase* GetTween(const engine::GameObject& target);
    static std::vector<GameTweenBase*> GetTweens(const engine::GameObject& target);
};
