/*
 * Shows the state of one shop item and carries out a press on it. UpdateData draws the cell from
 * the table row, the stored ownership key and the manager's video count. SelectSkin equips an
 * owned item, or checks the price, stores the ownership, redraws and then equips. Both first call
 * Know, which keeps the key and pictures matched to `skinId`. Equipping itself is left to whoever
 * listens to `select`.
 */
#include "screens/ShopCell.h"

#include <charconv>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefabs.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/EffectSphere.h"
#include "game/OrbitraGameMgr.h"
#include "screens/PanelLook.h"

using engine::PlayerPrefs;

void ShopCell::Awake() {
    orbitraGameMgr = engine::FindObjectOfType<OrbitraGameMgr>();
    if (engine::Button* b = button()) b->onClick.Add(this, &ShopCell::SelectSkin);
}

void ShopCell::OnDestroy() {
    if (engine::Button* b = button()) b->onClick.Remove(this, &ShopCell::SelectSkin);
}

// Runs its body only when `skinId` differs from the last one seen, so repeated refreshes neither
// rebuild the key nor create a model. The looks are emptied first: an id outside the model list
// then shows no picture instead of the previous item's.
void ShopCell::Know() {
    if (known_ == skinId) return;
    known_ = skinId;
    ownedKey_ = std::string(kind().ownedKey) + std::to_string(skinId);
    looks_ = {};
    // The model's own pictures for the cell (set on its prefab): 0 while not owned, 1 when owned.
    const std::vector<std::string>& models = Models();
    if (skinId < 0 || skinId >= static_cast<int>(models.size())) return;
    // The picture names can be read only from a built model, so one is made, kept inactive, read
    // and destroyed.
    engine::GameObject* model = engine::Prefabs::Instantiate(models[static_cast<size_t>(skinId)]);
    if (!model) return;
    model->SetActive(false);
    if (auto* sphere = model->GetComponent<EffectSphere>())
        for (size_t i = 0; i < looks_.size() && i < sphere->selectSprite.size(); ++i)
            looks_[i] = panel_look::Sprite(sphere->selectSprite[i]);
    model->engine().Destroy(*model);
}

// Builds the key itself because a const method can't call Know; the answer is right even before
// the first refresh.
bool ShopCell::GetCanSelect() const {
    return PlayerPrefs::GetInt(std::string(kind().ownedKey) + std::to_string(skinId)) == 1;
}

void ShopCell::UpdateData() {
    OrbitraGameMgr* mgr = orbitraGameMgr.Get();
    if (!mgr) return;
    Know();
    const int n = mgr->GetAdcount();
    const std::optional<ShopRow> row = Row();
    // Without a row the defaults apply: way 0 and a need of 0, drawn as a video item with a full
    // bar. SelectSkin still refuses to hand out such an item.
    const ShopRow r = row.value_or(ShopRow{});
    getWay = r.getWay;
    const int need = r.maxCount;
    const bool owned = PlayerPrefs::GetInt(ownedKey_) == 1;
    canClick = owned;
    const int way = WayIndex(getWay);
    if (skin) skin->SetSprite(looks_[owned ? 1 : 0]);
    if (tickImage) {
        tickImage->SetSprite(ticks[static_cast<size_t>(way)]);
        if (ticks[static_cast<size_t>(way)]) tickImage->SetNativeSize();
        tickImage->gameObject().SetActive(!owned);
    }
    if (owned) {
        if (downInfo) downInfo->SetText("已获得");
        if (slider) slider->gameObject().SetActive(false);
        if (back) back->SetActive(true);
        return;
    }
    if (slider) slider->gameObject().SetActive(true);
    if (back) back->SetActive(false);
    if (sliderFill) sliderFill->SetSprite(upColor[static_cast<size_t>(way)]);
    // The line is written in place: a refresh allocates nothing.
    char line[32]; // two ints and a '/' take at most 23
    // An int takes at most 11 characters, so 12 are enough for each number. A gold item costing
    // 500 reads "500"; a video item with 3 of 5 watched reads "3/5" and its bar stands at 0.6.
    char* end = std::to_chars(line, line + 12, getWay == 1 ? need : n).ptr;
    if (getWay != 1) {
        *end++ = '/';
        end = std::to_chars(end, end + 12, need).ptr;
    }
    if (downInfo) downInfo->SetText(std::string_view(line, static_cast<size_t>(end - line)));
    if (getWay == 1) {
        if (slider) slider->SetValue(1, false);
    } else {
        // Nothing to watch counts as a full bar.
        const float value = need > 0 ? static_cast<float>(n) / static_cast<float>(need) : 1.0f;
        if (slider) slider->SetValue(value, false);
    }
}

void ShopCell::Take() {
    PlayerPrefs::SetInt(ownedKey_, 1);
}

void ShopCell::SelectSkin() {
    ClickAudio();
    OrbitraGameMgr* mgr = orbitraGameMgr.Get();
    if (!mgr) return;
    Know();
    if (PlayerPrefs::GetInt(ownedKey_) == 1) {
        select.Invoke(skinId);
        return;
    }
    const std::optional<ShopRow> row = Row();
    if (!row) return;
    if (row->getWay == 1) {
        if (mgr->PlayerGold() < row->maxCount) return;
        // The price is taken from the same row that was just checked: with 700 gold and a price of
        // 500, UpdateGold gets -500.
        Take();
        mgr->UpdateGold(-row->maxCount);
    } else {
        // Enough watched videos take the item as a purchase would.
        if (mgr->GetAdcount() < row->maxCount) return;
        // The video count is compared but not lowered here, so the same watched videos can count
        // towards several items.
        Take();
    }
    // Must follow Take, since the redraw reads the stored key. `select` comes after it because the
    // page then hides the info line of the chosen cell.
    UpdateData();
    select.Invoke(skinId);
    // Reached only when an item has just been obtained; pressing an owned one returned earlier and
    // doesn't move the counter.
    const int c = AddCount();
    if (std::string_view event = Milestone(c); !event.empty()) mgr->SendEvent(std::string(event));
}

int ShopCell::AddCount() {
    const int c = PlayerPrefs::GetInt(kind().counterKey) + 1;
    PlayerPrefs::SetInt(kind().counterKey, c);
    return c;
}

void ShopCell::ClickAudio() {
    panel_look::ClickSound(orbitraGameMgr.Get());
}
