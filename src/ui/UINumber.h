// A number in a fixed row of digit slots (image widgets laid out in the scene, left to right), filled from
// the right end or from the left. Negative values show as 0. A value with more digits than slots shows
// the largest value that fits (999 in three slots), so a number that outgrows its row never reads smaller
// than it is.
#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "ui/NumFont.h"
#include "ui/UINumBase.h"

namespace engine {
class Image;
}

namespace NXBasic::UI {

class UINumber : public UINumBase {
public:
    enum class AlignType { rihgt = 0, left = 1 };

    AlignType align = AlignType::rihgt;
    engine::Ref<NumFont> font;
    std::vector<engine::Ref<engine::Image>> numbers;
    // Right alignment: the leading slots without a digit show 0 instead of being hidden.
    bool showZreo = false;

    int64_t Value() const override { return _value; }
    void SetValue(int64_t value) override {
        if (value == _value) return;
        _value = value;
        SetNum(value);
    }
    // Redraws done (tests: the same value twice draws once).
    int drawCount() const { return draws_; }

private:
    void SetNum(int64_t n);
    void Show(size_t slot, int digit);

    int64_t _value = kUnset;
    int draws_ = 0;
};

} // namespace NXBasic::UI
