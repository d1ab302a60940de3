// Placing the demo pages' rectangles the way a page is drawn: by the top left corner, down from the
// parent's top left.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"

namespace app {

// A rectangle placed by its top left corner, (x, y) down from its parent's top left.
inline engine::RectTransform& Place(engine::GameObject& o, engine::Transform* parent, float x, float y,
                                    float w, float h) {
    engine::RectTransform& rt = *o.rectTransform();
    rt.SetParent(parent, false);
    rt.SetAnchors({0, 1}, {0, 1});
    rt.SetPivot({0, 1});
    rt.SetSizeDelta({w, h});
    rt.SetAnchoredPosition({x, -y});
    return rt;
}

} // namespace app
