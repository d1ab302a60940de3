// The ten digit pictures the number widgets draw with.
#pragma once

#include <array>
#include <memory>
#include <string_view>

#include "engine/core/Component.h"

namespace engine {
class Sprite;
}

namespace NXBasic::UI {

class NumFont : public engine::Component {
public:
    // num_0 ... num_9.
    std::array<std::shared_ptr<engine::Sprite>, 10> nums;

    // The picture of a digit 0 to 9; none for any other value.
    std::shared_ptr<engine::Sprite> NumSprite(int n) const;
    // Replaces a digit's picture when num is one of "0" to "9"; other texts are ignored.
    void SetSprite(std::string_view num, std::shared_ptr<engine::Sprite> sprite);

protected:
    void OnDestroy() override { nums = {}; }
};

} // namespace NXBasic::UI
