// A page of the shop: one cell per item that has a table row, a selection marker on the equipped one,
// and equipping through the game (the ball page, UIOBSkin, and the score-effect page, UIScoreShop).
// Cells are found by their skinId, so a model without a row leaves no gap that shifts the others.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "screens/ShopCell.h"

namespace engine {
class Transform;
}

class ShopPage : public engine::Component {
public:
    int selectIndex = 0;
    std::string copyItem; // the prefab of one cell
    engine::Ref<engine::Transform> skinGrid;
    engine::Ref<engine::Transform> selectState; // the selection marker
    engine::Ref<OrbitraGameMgr> orbitraGameMgr;
    std::vector<engine::Ref<ShopCell>> cells; // in id order

    // Marks the cell of this item and equips it.
    void MoveSelectState(int index);
    void ClickAudio();
    // The cell of this item, or null.
    ShopCell* CellOf(int skinId) const;

protected:
    // Finds the game manager, takes item 0 as owned and makes the cells.
    void MakeCells(int models, std::string_view ownedKey);
    // The stored choice of this page, 0 when it is not an item of the page.
    virtual int StoredChoice() const = 0;
    virtual void Equip(int index) = 0;
    void OnEnable() override;
    void OnDestroy() override;
};
