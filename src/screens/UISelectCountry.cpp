/*
 * Keeps a pool of flag buttons in which listBtn[k] and shown_[k] describe the same button, and
 * refills it for each continent. OnEnable reads the stored country and calls ClickContinent, which
 * fetches the countries, has CreateFlag fill the pool and lights the tab. A click on a flag goes
 * to Choose, which changes only selectCountryId, the label and the tick. The choice leaves the
 * screen in CloseUI.
 */
#include "screens/UISelectCountry.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefabs.h"
#include "engine/core/Transform.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/OrbitraGameMgr.h"
#include "screens/BtnAction.h"
#include "screens/PanelLook.h"
#include "shell/HVMain.h"

void UISelectCountry::Awake() {
    orbitraGameMgr = engine::FindObjectOfType<OrbitraGameMgr>();
    InitFlag();
}

void UISelectCountry::Start() {
    if (close) close->onClick.Add(this, &UISelectCountry::CloseUI);
}

void UISelectCountry::OnDestroy() {
    if (close) close->onClick.Remove(this, &UISelectCountry::CloseUI);
}

// Adds one hidden button to both lists, or nothing at all when the prefab gives no button;
// CreateFlag relies on that to stop growing.
void UISelectCountry::AddFlagButton() {
    engine::GameObject* made = engine::Prefabs::Instantiate(copyItem, flagParent.Get());
    engine::Button* button = made ? made->GetComponent<engine::Button>() : nullptr;
    if (!button) return;
    made->transform().SetLocalScale({1, 1, 1});
    made->SetActive(false);
    // Taken before the push, so it is the position of the new entry in both lists.
    const size_t index = listBtn.size();
    listBtn.emplace_back(*button);
    shown_.push_back(nullptr);
    // The listener remembers a position, not a country, and looks the country up at the click.
    // Refilling the pool therefore needs no new listeners. The Ref makes a click do nothing once
    // the picker is gone.
    button->onClick.Add([picker = engine::Ref<UISelectCountry>(*this), index] {
        if (!picker || index >= picker->shown_.size() || !picker->shown_[index]) return;
        if (engine::Button* b = picker->listBtn[index].Get()) picker->Choose(*picker->shown_[index], *b);
    });
}

void UISelectCountry::InitFlag() {
    for (int i = 0; i < initCount; ++i)
        AddFlagButton();
}

namespace {

// The frame around the country's name: the label's parent.
engine::GameObject* NameFrame(const engine::Ref<engine::Text>& name) {
    if (!name || !name->transform().parent()) return nullptr;
    return &name->transform().parent()->gameObject();
}

Halvard::DataNet::RankConnect* Client() {
    auto* root = Halvard::Main::HVMain::Instance();
    return root ? &root->RankConnect() : nullptr;
}

} // namespace

void UISelectCountry::OnEnable() {
    OrbitraGameMgr* mgr = orbitraGameMgr.Get();
    const int id = engine::PlayerPrefs::GetInt(OrbitraGameMgr::Country);
    // Set before ClickContinent, because CreateFlag compares each flag with it to decide whether
    // the tick shows.
    selectCountryId = id;
    const CountryItem* country = mgr ? mgr->GetCountryByID(id) : nullptr;
    if (!country) {
        ClickContinent("Asia");
        if (engine::GameObject* frame = NameFrame(countryName)) frame->SetActive(false);
        if (selecyTick) selecyTick->SetActive(false);
        return;
    }
    // Must come before the search below, which finds the flag by the ids that CreateFlag writes
    // into the buttons.
    ClickContinent(country->Continent);
    if (engine::GameObject* frame = NameFrame(countryName)) frame->SetActive(true);
    if (countryName) countryName->SetText(country->EnglishNameAll);
    for (const engine::Ref<engine::Button>& button : listBtn) {
        // Only a flag shown for this continent: a hidden one may still carry an id from another.
        if (!button || !button->gameObject().activeSelf()) continue;
        BtnAction* action = button->gameObject().GetComponent<BtnAction>();
        if (!action || action->id != id) continue;
        PutTickOn(*button);
        if (selecyTick) selecyTick->SetActive(true);
    }
}

void UISelectCountry::OnDisable() {
    curSelectContinent = 0;
}

// Also called by OnEnable, so opening the screen makes the click sound too. A name that matches no
// tab lights the first one.
void UISelectCountry::ClickContinent(const std::string& continentName) {
    panel_look::ClickSound(orbitraGameMgr.Get());
    OrbitraGameMgr* mgr = orbitraGameMgr.Get();
    // Emptied first, so without a manager the list stays empty and every flag is hidden.
    continent_.clear();
    if (mgr) mgr->tables.GetCountryByContinent(continentName, continent_);
    CreateFlag(continent_);
    int index = 0;
    for (int k = 0; k < kContinents; ++k)
        if (_continentName[static_cast<size_t>(k)] == continentName) {
            index = k;
            break;
        }
    ChangeSelect(index);
}

// Changes only the look of the tabs; the flags come from ClickContinent. An index outside 0 to 4
// counts as 0.
void UISelectCountry::ChangeSelect(int selectID) {
    if (selectID < 0 || selectID >= kContinents) selectID = 0;
    curSelectContinent = selectID;
    for (int k = 0; k < kContinents; ++k) {
        engine::Image* tab = BtnGrop[static_cast<size_t>(k)].Get();
        if (!tab) continue;
        const bool on = k == selectID;
        tab->SetSprite(on ? select[static_cast<size_t>(k)] : noSelect[static_cast<size_t>(k)]);
        if (engine::Transform* mark = tab->transform().GetChild(1)) mark->gameObject().SetActive(on);
    }
}

// Hides the whole pool first and then shows as many buttons as there are countries. With 20
// buttons, a continent of 54 adds 34; a following one of 14 uses the first 14 and leaves 40 hidden
// with no country.
void UISelectCountry::CreateFlag(const std::vector<const CountryItem*>& data) {
    if (selecyTick) selecyTick->SetActive(false);
    for (size_t k = 0; k < listBtn.size(); ++k) {
        if (listBtn[k]) listBtn[k]->gameObject().SetActive(false);
        shown_[k] = nullptr;
    }
    while (listBtn.size() < data.size()) {
        const size_t before = listBtn.size();
        AddFlagButton();
        if (listBtn.size() == before) break; // no template to grow from
    }
    OrbitraGameMgr* mgr = orbitraGameMgr.Get();
    for (size_t k = 0; k < data.size() && k < listBtn.size(); ++k) {
        engine::Button* button = listBtn[k].Get();
        if (!button) continue;
        const CountryItem& country = *data[k];
        button->gameObject().SetActive(true);
        if (auto* picture = button->gameObject().GetComponent<engine::Image>(); picture && mgr)
            picture->SetSprite(panel_look::Flag(*mgr, country.ID));
        BtnAction* action = button->gameObject().GetComponent<BtnAction>();
        // Added the first time a button is used and kept from then on; only its id changes.
        if (!action) action = &button->gameObject().AddComponent<BtnAction>();
        action->id = country.ID;
        // A borrowed pointer to the table's entry, so the table's rows must stay in place while
        // the flags are shown.
        shown_[k] = &country;
        // Only makes the tick visible; PutTickOn is what moves it.
        if (country.ID == selectCountryId && selecyTick) selecyTick->SetActive(true);
    }
}

// Hangs the tick on the flag at its origin, and Delay moves it back under the picker three frames
// later. In between it follows the button, should the button still move.
void UISelectCountry::PutTickOn(engine::Button& button) {
    if (!selecyTick) return;
    engine::Transform& tick = selecyTick->transform();
    tick.SetParent(&button.transform(), false);
    tick.SetLocalScale({1, 1, 1});
    tick.SetLocalPosition({0, 0, 0});
    StartCoroutine(Delay());
}

void UISelectCountry::Choose(const CountryItem& country, engine::Button& button) {
    if (selecyTick) selecyTick->SetActive(true);
    if (countryName) countryName->SetText(country.EnglishNameAll);
    PutTickOn(button);
    // Kept in memory only: the next OnEnable reads the stored id again.
    selectCountryId = country.ID;
}

engine::Routine UISelectCountry::Delay() {
    co_await engine::WaitForEndOfFrame();
    co_await engine::WaitForEndOfFrame();
    co_await engine::WaitForEndOfFrame();
    // Above the flag grid, where it is on screen.
    if (selecyTick) selecyTick->transform().SetParent(&transform(), true);
}

void UISelectCountry::CloseUI() {
    gameObject().SetActive(false);
    panel_look::ClickSound(orbitraGameMgr.Get());
    // Sent on each close, whether or not the choice changed; without a client nothing is sent.
    if (auto* client = Client()) client->SendCountryID(selectCountryId);
}
