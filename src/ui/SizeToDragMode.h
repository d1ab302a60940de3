// On a scroll view's content: scrolling is allowed only along the axes on which the content is larger
// than the scroll view, applied when it starts and whenever the content's size changes. Without a scroll
// view set, the nearest one among its ancestors is taken.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class ScrollRect;
}

namespace NXBasic::UI {

class SizeToDragMode : public engine::Component {
public:
    engine::Ref<engine::ScrollRect> scrollRect;

    // Applies the rule now.
    void Apply();

private:
    void FindScrollRect();

protected:
    void Awake() override { FindScrollRect(); }
    void OnTransformParentChanged() override { FindScrollRect(); }
    void OnRectTransformDimensionsChange() override { Apply(); }
};

} // namespace NXBasic::UI
