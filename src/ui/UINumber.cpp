/*
 * Redraws the whole row for each new value: the number is split into digits, cut to what the row
 * can hold, and written into the slots from the side the alignment asks for. Empty image
 * references are skipped but still take up a position.
 */
#include "ui/UINumber.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"

namespace NXBasic::UI {

void UINumber::Show(size_t slot, int digit) {
    engine::Image* image = numbers[slot].Get();
    if (!image) return;
    image->gameObject().SetActive(true);
    image->SetSprite(font ? font->NumSprite(digit) : nullptr);
}

void UINumber::SetNum(int64_t n) {
    ++draws_;
    const size_t slots = numbers.size();
    splitNum(std::max<int64_t>(0, n), digits_);
    // 1234 in three slots becomes 9, 9, 9, 9, of which count keeps three.
    if (digits_.size() > slots) std::fill(digits_.begin(), digits_.end(), 9);
    const size_t count = std::min(digits_.size(), slots);
    if (align == AlignType::rihgt) {
        // For 42 in five slots, empty is 3 and the digits go to slots 3 and 4.
        const size_t empty = slots - count;
        for (size_t i = 0; i < empty; ++i) {
            if (showZreo)
                Show(i, 0);
            else if (numbers[i])
                numbers[i]->gameObject().SetActive(false);
        }
        for (size_t i = 0; i < count; ++i)
            Show(empty + i, digits_[i]);
    } else {
        for (size_t i = 0; i < count; ++i)
            Show(i, digits_[i]);
        for (size_t i = count; i < slots; ++i)
            if (numbers[i]) numbers[i]->gameObject().SetActive(false);
    }
}

} // namespace NXBasic::UI
