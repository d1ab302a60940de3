// A ball skin's cell of the shop (ShopCell): the skin table, the ball models, "OrbitraSkinID" + id, the
// press counter "OrbitraSkinCount" and the events "ball1" to "ball3".
#pragma once

#include "screens/ShopCell.h"

class UIOBSkinItem final : public ShopCell {
public:
    engine::Ref<engine::Button> skinBtn;

    std::optional<ShopRow> Row() const override;
    // The event of the c-th counted press: "ball1" for 2 to 4, "ball2" for 5 to 7, "ball3" from 8 on.
    static std::string_view MilestoneOf(int c);

protected:
    Kind kind() const override;
    std::string_view Milestone(int c) const override { return MilestoneOf(c); }
    const std::vector<std::string>& Models() const override;
    engine::Button* button() const override { return skinBtn.Get(); }
};
