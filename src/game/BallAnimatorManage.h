// Named animator states of the ball's animations, and the helper that plays them by enumeration value.
// Nothing in the game plays them yet.
#pragma once

#include <map>
#include <string>

namespace engine {
class Animator;
}

namespace Halvard::Knockorb {

enum class AnimatorEnum {
    Hit_Behind = 0,
    Hit_Front = 1,
    Hit_Left = 2,
    Hit_Right = 3,
    Idle = 4,
    Fallow = 5,
    Win = 6,
    Lose = 7,
    Right = 8,
    Left = 9,
    Idle2 = 10,
};

const char* ToString(AnimatorEnum value);

class BallAnimatorManage {
public:
    std::map<AnimatorEnum, std::string> animHashDict;

    // Every value with its name as the state's name.
    void Init();
    void PlayAnim(engine::Animator& animator, AnimatorEnum value) const;
    static bool Between(float num, float min, float max) { return min <= num && num < max; }
};

} // namespace Halvard::Knockorb
