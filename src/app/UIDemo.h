// The UI toolkit's demonstration page: every widget on one screen, in the game's colours. It also plays
// itself a little (a tap on the name field and some typed Chinese, a drag of the list) so that a headless
// run or a screenshot shows the widgets at work.
//
//   tetherorb --demo ui                       (windowed)
//   tetherorb --demo ui --screenshot ui.png   (frame 90, also without a display)
#pragma once

#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
class Button;
class Image;
class InputField;
class ScrollRect;
class Slider;
class Text;
class Toggle;
class CanvasGroup;
} // namespace engine

namespace app {

class UIDemo : public engine::Component {
public:
    static constexpr std::string_view kScene = "UIDemo";
    static void RegisterScene();
    // Builds the page under a new root canvas in the active scene; returns the demo component.
    static UIDemo& Build();

    // Whether the page plays itself (typing, dragging); off for benchmarks that drive it.
    bool script = true;
    int clicks = 0;

    engine::Ref<engine::Button> play, shop, disabled;
    engine::Ref<engine::Toggle> sound;
    engine::Ref<engine::Slider> volume;
    engine::Ref<engine::InputField> name;
    engine::Ref<engine::Image> ring, bar, column, half, corner;
    engine::Ref<engine::Text> status, volumeLabel, score;
    engine::Ref<engine::ScrollRect> list;
    engine::Ref<engine::Animator> coin;
    engine::Ref<engine::CanvasGroup> fading;

protected:
    void Update() override;

private:
    int frame_ = 0;
    engine::Vector2 dragFrom_;
};

} // namespace app
