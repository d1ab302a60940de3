#include "ui/NumFont.h"

#include "engine/render/Sprite.h"

namespace NXBasic::UI {

std::shared_ptr<engine::Sprite> NumFont::NumSprite(int n) const {
    if (n < 0 || n > 9) return nullptr;
    return nums[static_cast<size_t>(n)];
}

void NumFont::SetSprite(std::string_view num, std::shared_ptr<engine::Sprite> sprite) {
    if (num.size() != 1 || num[0] < '0' || num[0] > '9') return;
    nums[static_cast<size_t>(num[0] - '0')] = std::move(sprite);
}

} // namespace NXBasic::UI
