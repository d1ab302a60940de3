/*
 * Fills a shop page with cells and keeps the marker, the info lines and the equipped item in step.
 * MakeCells links each cell's `select` to MoveSelectState, so a press in a cell comes back here to
 * be marked and equipped. Opening the page takes the same path with the stored choice.
 */
#include "screens/ShopPage.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefabs.h"
#include "engine/core/Transform.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Text.h"
#include "game/OrbitraGameMgr.h"
#include "screens/PanelLook.h"

void ShopPage::MakeCells(int models, std::string_view ownedKey) {
    orbitraGameMgr = engine::FindObjectOfType<OrbitraGameMgr>();
    // Written before the cells exist, so the first refresh already draws item 0 as owned.
    engine::PlayerPrefs::SetInt(std::string(ownedKey) + "0", 1);
    for (int id = 0; id < models; ++id) {
        engine::GameObject* made = engine::Prefabs::Instantiate(copyItem, skinGrid.Get());
        ShopCell* cell = made ? made->GetComponent<ShopCell>() : nullptr;
        if (!cell) continue;
        made->transform().SetLocalScale({1, 1, 1});
        // Has to come before Row and UpdateData, which both look the item up by this id.
        cell->skinId = id;
        if (!cell->Row()) {
            // No row, no cell: its price and way are unknown.
            made->engine().Destroy(*made);
            continue;
        }
        cell->select.Add(this, &ShopPage::MoveSelectState);
        cell->UpdateData();
        // With rows for ids 0 and 2 only, the list holds two cells, and CellOf(2) finds the
        // second.
        cells.emplace_back(*cell);
    }
}

ShopCell* ShopPage::CellOf(int skinId) const {
    for (const engine::Ref<ShopCell>& cell : cells)
        if (cell && cell->skinId == skinId) return cell.Get();
    return nullptr;
}

void ShopPage::OnEnable() {
    MoveSelectState(StoredChoice());
    // Cells are redrawn at each opening because the video count may have changed while the page
    // was closed.
    for (const engine::Ref<ShopCell>& cell : cells)
        if (cell) cell->UpdateData();
}

// An index without a cell leaves the marker where it was and shows the info line on all cells, but
// Equip is still called with it.
void ShopPage::MoveSelectState(int index) {
    selectIndex = index;
    ShopCell* chosen = CellOf(index);
    if (chosen && selectState) {
        selectState->SetParent(&chosen->transform(), false);
        selectState->SetLocalPosition({0, -3.1f, 0});
        selectState->SetLocalScale({1, 1, 1});
    }
    for (const engine::Ref<ShopCell>& cell : cells)
        if (cell && cell->downInfo) cell->downInfo->gameObject().SetActive(cell.Get() != chosen);
    Equip(index);
}

void ShopPage::ClickAudio() {
    panel_look::ClickSound(orbitraGameMgr.Get());
}

void ShopPage::OnDestroy() {
    for (const engine::Ref<ShopCell>& cell : cells)
        if (cell) cell->select.Remove(this, &ShopPage::MoveSelectState);
}
