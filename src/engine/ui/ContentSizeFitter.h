// Sizes its rectangle to what its content wants: the preferred size of a layout group on the same
// object, else of a label on it. The rectangle grows about its pivot (a scroll view's content with its
// pivot at the top grows downwards).
#pragma once

#include "engine/core/Component.h"

namespace engine {

class ContentSizeFitter : public Component {
public:
    enum class FitMode { Unconstrained, PreferredSize };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    void SetLayout();

protected:
    // The UI system keeps each canvas's fitters and groups: coming, going or moving tells it.
    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override;
};

} // namespace engine
