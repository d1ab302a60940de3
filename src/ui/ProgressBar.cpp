#include "ui/ProgressBar.h"

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace NXBasic::UI {

void ProgressBar::SetProgress(float progress) {
    if (progress == _progress) return;
    _progress = progress;
    if (_value) _value->SetFillAmount(progress);
}

void ProgressBar::SetText(std::string_view text) {
    if (_num) _num->SetText(text);
}

void ProgressBar::OnDestroy() {
    if (_value) _value->SetSprite(nullptr);
}

} // namespace NXBasic::UI
