// How a panel opens: it grows from 0.85 to its size and fades in over 0.25 s (ease out back). It sits on
// the panel's root, the object that is shown and hidden, so that whatever is moved onto that root while
// it grows (the country picker's tick) grows with it.
#pragma once

#include "engine/core/Component.h"
#include "engine/tween/Sequence.h"

namespace engine {
class CanvasGroup;
}

class PanelOpening final : public engine::Component {
public:
    static constexpr float kFrom = 0.85f, kSeconds = 0.25f;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Sequence opening_;
};
