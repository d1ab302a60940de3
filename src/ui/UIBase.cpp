#include "ui/UIBase.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "ui/UIMgr.h"

namespace NXBasic::UI {

void UIBase::Close() {
    if (mgr) mgr->Close(GUID, false);
}

void UIBase::SetChangeDepth() {
    if (UIDepth() == static_cast<int>(UIType())) return;
    engine::Canvas* canvas = GetComponent<engine::Canvas>();
    if (!canvas) canvas = &gameObject().AddComponent<engine::Canvas>();
    canvas->overrideSorting = true;
    canvas->sortingOrder = UIDepth();
}

} // namespace NXBasic::UI
