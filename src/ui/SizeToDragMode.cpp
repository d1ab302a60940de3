#include "ui/SizeToDragMode.h"

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "logging/LogHelper.h"
#include "logging/XDebug.h"

namespace NXBasic::UI {

void SizeToDragMode::FindScrollRect() {
    if (scrollRect) return;
    for (engine::Transform* t = transform().parent(); t; t = t->parent())
        if (auto* found = t->gameObject().GetComponent<engine::ScrollRect>()) {
            scrollRect = found;
            Apply();
            return;
        }
}

void SizeToDragMode::Apply() {
    engine::ScrollRect* scroll = scrollRect.Get();
    if (!scroll) {
        NXBasic::Common::XDebug::Log(" scrollRect is null", NXBasic::Common::LogHelper::SYS);
        return;
    }
    engine::RectTransform* own = gameObject().rectTransform();
    engine::RectTransform* view = scroll->gameObject().rectTransform();
    if (!own || !view) return;
    scroll->horizontal = own->size().x > view->size().x;
    scroll->vertical = own->size().y > view->size().y;
}

} // namespace NXBasic::UI
