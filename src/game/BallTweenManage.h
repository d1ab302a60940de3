// Ready-made tween sequences of the game's screens: pop and shrink, the rising hint text, the floating
// gold, and the gold fly-in with the pulse of the gold label the coins reach.
#pragma once

#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"

namespace engine {
class GameObject;
class RectTransform;
class Text;
class Transform;
} // namespace engine

namespace Halvard::Knockorb {

class BallTweenManage {
public:
    // Each first completes the object's running tweens, so a pop started during a pop ends the right size.
    static engine::Sequence PlayExpandAnim(engine::Transform& transform, engine::Vector3 targetScale);
    static engine::Sequence PlayerShrinkAnim(engine::Transform& transform, engine::Vector3 targetScale);
    // Up 50 at once, then 100 more over `time` while the text fades out.
    static engine::Sequence PlayHintTextAnim(engine::RectTransform& transform, engine::Text* text,
                                             float time);
    static engine::Tween PlayGameSceneGoldAnim(engine::Transform& transform);
    static engine::Sequence PlayUIGoldScaleAnim(engine::Transform& goldTran);

    // Flies `coins` (each with an animator, in order) to `targetPoss[i]` and then to where `targetTran`
    // is now; each arrival pulses the target. Returns the sequence that ends last (the first of equal
    // ones), or none with no coins. Only the given coins move: a fly-in still under way keeps its own.
    static engine::Sequence PlayUIAddGoldAnim(std::span<engine::GameObject* const> coins,
                                              std::span<const engine::Vector3> targetPoss,
                                              engine::Transform& targetTran);
    // The coins are every animator-carrying child of `transform`, in order.
    static engine::Sequence PlayUIAddGoldAnim(engine::Transform& transform,
                                              std::span<const engine::Vector3> targetPoss,
                                              engine::Transform& targetTran);
};

} // namespace Halvard::Knockorb
