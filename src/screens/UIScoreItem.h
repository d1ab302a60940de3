// A score effect's cell of the shop (ShopCell): the score-effect table, the pickup models,
// "scoretemsID" + id, the press counter "OrbitraScoreCount" and the events "Energy1" to "Energy3".
#pragma once

#include "screens/ShopCell.h"

class UIScoreItem final : public ShopCell {
public:
    engine::Ref<engine::Button> selectBtn;

    std::optional<ShopRow> Row() const override;
    // The event of the c-th counted press: "Energy1", "Energy2", "Energy3" for 2, 3, 4; none otherwise.
    static std::string_view MilestoneOf(int c);

protected:
    Kind kind() const override;
    std::string_view Milestone(int c) const override { return MilestoneOf(c); }
    const std::vector<std::string>& Models() const override;
    engine::Button* button() const override { return selectBtn.Get(); }
};
