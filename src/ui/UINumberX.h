// A number laid out with as many digit images as it needs, `space` apart, its last digit at 0 (right), its
// digits centred on 0 (center) or its first digit at 0 (left). Images are the object's child images (taken
// on the first draw) and new ones made on demand; digits no longer needed are disabled. Negative values
// show as 0.
#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "ui/NumFont.h"
#include "ui/UINumBase.h"

namespace engine {
class Image;
}

namespace NXBasic::UI {

class UINumberX : public UINumBase {
public:
    enum class AlignType { rihgt = 0, center = 1, left = 2 };

    AlignType align = AlignType::rihgt;
    engine::Ref<NumFont> font;
    float space = 40.0f;
    std::vector<engine::Ref<engine::Image>> numbers;

    int64_t Value() const override { return _value; }
    void SetValue(int64_t value) override {
        if (value == _value) return;
        _value = value;
        SetNum(value);
    }

private:
    void SetNum(int64_t n);

    bool inited = false;
    int64_t _value = kUnset;
};

} // namespace NXBasic::UI
