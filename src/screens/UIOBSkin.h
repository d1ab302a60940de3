// The shop panel and its ball page: one cell per ball skin, the page toggle to the score effects, and the
// back button that closes the panel. Equipping a ball makes the follower show it.
#pragma once

#include "screens/ShopPage.h"

class FllowSphere;

class UIOBSkin final : public ShopPage {
public:
    engine::Ref<engine::Button> back;
    engine::Ref<FllowSphere> fllowSphere;
    engine::Ref<engine::Button> changeShow;
    engine::Ref<engine::GameObject> sphereUI, scoreUI;
    bool openUI = true; // the ball page is the one shown

    std::vector<engine::Ref<ShopCell>>& uIOBSkinItems = cells;

    void OpenScoreSkin();
    void ClickBack();

protected:
    void Awake() override;
    void OnDestroy() override;
    int StoredChoice() const override;
    void Equip(int index) override;
};
