/*
 * Turns each AnimatorEnum value into the text of its enumerator and plays the animator state of
 * that name, by way of a dictionary that Init has to fill before PlayAnim looks anything up.
 */
#include "game/BallAnimatorManage.h"

#include "engine/ui/Animator.h"

namespace Halvard::Knockorb {

const char* ToString(AnimatorEnum value) {
    switch (value) {
        case AnimatorEnum::Hit_Behind:
            return "Hit_Behind";
        case AnimatorEnum::Hit_Front:
            return "Hit_Front";
        case AnimatorEnum::Hit_Left:
            return "Hit_Left";
        case AnimatorEnum::Hit_Right:
            return "Hit_Right";
        case AnimatorEnum::Idle:
            return "Idle";
        case AnimatorEnum::Fallow:
            return "Fallow";
        case AnimatorEnum::Win:
            return "Win";
        case AnimatorEnum::Lose:
            return "Lose";
        case AnimatorEnum::Right:
            return "Right";
        case AnimatorEnum::Left:
            return "Left";
        case AnimatorEnum::Idle2:
            return "Idle2";
    }
    // Reached only by a number cast to the enumeration that matches no case.
    return "";
}

void BallAnimatorManage::Init() {
    animHashDict.clear();
    // Counts on the values running without a gap from 0 to Idle2 (10), which makes 11 entries.
    for (int i = 0; i <= static_cast<int>(AnimatorEnum::Idle2); ++i)
        animHashDict[static_cast<AnimatorEnum>(i)] = ToString(static_cast<AnimatorEnum>(i));
}

void BallAnimatorManage::PlayAnim(engine::Animator& animator, AnimatorEnum value) const {
    auto found = animHashDict.find(value);
    // A value without an entry leaves the animator as it is.
    if (found != animHashDict.end()) animator.Play(found->second);
}

} // namespace Halvard::Knockorb
