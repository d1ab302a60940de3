// How a panel opens: it grows from 0.85 to its size and fades in over 0.25 s (ease out back). It sits on
// the panel's root, the object that is shown and hidden, so that whatever is moved onto that root while
// it grows (the country picker's tick) grows with it. It steps itself each frame, so that opening a
// panel makes no tween and allocates nothing.
#pragma once

#include "engine/core/Component.h"

namespace engine {
class CanvasGroup;
}

class PanelOpening final : public engine::Component {
public:
    static constexpr float kFrom = 0.85f, kSeconds = 0.25f;

    bool opening() const { return elapsed_ < kSeconds; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Show(float t);
    engine::CanvasGroup* fade_ = nullptr; // on this object, so it lives as long as this component
    float elapsed_ = kSeconds;
};
