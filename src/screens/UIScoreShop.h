// The shop's score-effect page: one cell per pickup look; equipping one changes the pickups on the map.
#pragma once

#include "screens/ShopPage.h"

class UIScoreShop final : public ShopPage {
public:
    std::vector<engine::Ref<ShopCell>>& uIScoreItems = cells;

protected:
    void Awake() override;
    int StoredChoice() const override;
    void Equip(int index) override;
};
