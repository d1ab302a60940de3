/*
 * Runs the start screen: the player's name and flag, the top ranks, the rewarded video offer, the
 * buttons that open panels, and the start of a run. Opening the screen subscribes to the ad and
 * leaderboard events and then sends the requests; closing it saves an edited name and
 * unsubscribes. The manager's `setOver` tells late ad results whether a run has started, and
 * `adPending_` ties a video result to a press on this screen.
 */
#include "screens/UIBeginOBView.h"

#include <algorithm>

#include "ads/ADCenter.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/MapControl.h"
#include "game/OrbitraGameMgr.h"

using engine::PlayerPrefs;

namespace {

void Show(engine::GameObject* o, bool on) {
    if (o) o->SetActive(on);
}
template <typename T> void Show(const engine::Ref<T>& c, bool on) {
    if (T* p = c.Get()) p->gameObject().SetActive(on);
}
// A reference to a game object needs its own overload: the template above asks for a component's
// gameObject(). Being an ordinary function, it wins over the template.
void Show(const engine::Ref<engine::GameObject>& o, bool on) {
    Show(o.Get(), on);
}

// A flag of the table, or none for an id it does not hold.
std::shared_ptr<engine::Sprite> FlagOf(const OrbitraGameMgr* mgr, int id) {
    // Country ids can come from the leaderboard, so they are checked against the table before
    // being used as an index.
    if (!mgr || id < 0 || id >= static_cast<int>(mgr->flags.size())) return nullptr;
    return mgr->flags[static_cast<size_t>(id)];
}

} // namespace

void UIBeginOBView::Awake() {
    // Subscribed for the component's whole life, unlike the other leaderboard events, so a name
    // that arrives while the screen is closed is still stored.
    if (auto* rankConnect = Rank()) rankConnect->changeName.Add(this, &UIBeginOBView::ChangeName);
    UIOBBase::Awake();
    if (playerGame) playerGame->onClick.Add(this, &UIBeginOBView::PlayerGame);
    if (set) set->onClick.Add(this, &UIBeginOBView::ToggleSet);
    if (shop) shop->onClick.Add(this, &UIBeginOBView::OpenShop);
    if (sjAD) sjAD->onClick.Add(this, &UIBeginOBView::ClickSjAd);
    if (rank) rank->onClick.Add(this, &UIBeginOBView::OpenRank);
    if (btn_selfhead) btn_selfhead->onClick.Add(this, &UIBeginOBView::OpenCountry);
}

void UIBeginOBView::OnEnable() {
    // The offer stays hidden until OnLoadResult reports a loaded video.
    SetOfferShown(false);
    // Remembers the name as it was at opening; OnDisable compares the field with it to see whether
    // the player edited it.
    oldName = PlayerPrefs::GetString(kNameKey);
    UIOBBase::OnEnable();
    OrbitraGameMgr* mgr = orbitraGameMgr.Get();
    if (mgr) mgr->setOver = false;
    if (_name) _name->SetText("");
    Show(beginGame, false);
    ShowHidden(true);
    if (mgr) mgr->UpdateGold(0);
    // The listeners are added before Load, so a result delivered during the call isn't missed. The
    // leaderboard request below follows the same order.
    if (auto* ads = AdCenter()) {
        ads->OnLoadResult.Add(this, &UIBeginOBView::OnLoadResult);
        ads->OnResult.Add(this, &UIBeginOBView::OnResult);
        ads->Load(0);
    }
    RefreshHead();
    if (auto* rankConnect = Rank()) {
        rankConnect->changeCountry.Add(this, &UIBeginOBView::ChangeFlag);
        rankConnect->afterGetResult.Add(this, &UIBeginOBView::UpdateRank);
        rankConnect->SendQuest(true);
    }
}

void UIBeginOBView::OnDisable() {
    if (engine::InputField* field = changeName.Get()) {
        const std::string text = field->text();
        // 1 to 6 UTF-16 units: the name is exactly its own cut to the leaderboard's length.
        const bool fits = !text.empty() && Halvard::DataNet::RankConnect::CutNickName(text) == text;
        // Only a changed name that fits is sent and stored. With "Ann" stored, "Anna" goes out; an
        // empty name or one of seven letters is dropped and the stored name stays.
        if (text != oldName && fits) {
            if (auto* rankConnect = Rank()) rankConnect->ChangeName(text);
            PlayerPrefs::SetString(kNameKey, text);
            oldName = text;
        }
    }
    // Undoes the subscriptions of OnEnable; without this, each reopening would add the handlers
    // once more.
    if (auto* ads = AdCenter()) {
        ads->OnLoadResult.Remove(this, &UIBeginOBView::OnLoadResult);
        ads->OnResult.Remove(this, &UIBeginOBView::OnResult);
    }
    if (auto* rankConnect = Rank()) {
        rankConnect->changeCountry.Remove(this, &UIBeginOBView::ChangeFlag);
        rankConnect->afterGetResult.Remove(this, &UIBeginOBView::UpdateRank);
    }
    // No result reaches a closed screen: a video asked for now is nobody's.
    adPending_ = false;
    // ClickSjAd disabled the button and the result that would enable it again is no longer heard,
    // so it is done here.
    if (sjAD) sjAD->SetInteractable(true);
}

void UIBeginOBView::OnDestroy() {
    for (auto* b : {playerGame.Get(), beginGame.Get(), shop.Get(), set.Get(), sjAD.Get()})
        if (b) b->onClick.RemoveAll(this);
    if (auto* rankConnect = Rank()) rankConnect->changeName.Remove(this, &UIBeginOBView::ChangeName);
}

void UIBeginOBView::ChangeName(const std::string& name) {
    if (changeName) changeName->SetText(name);
    PlayerPrefs::SetString(kNameKey, name);
    // The server's name is the stored one now: closing must not send it back.
    oldName = name;
}

// The id passed in is ignored; the flag is read from the manager's stored country, which has to be
// up to date by now.
void UIBeginOBView::ChangeFlag(int32_t) {
    RefreshHead();
}

void UIBeginOBView::RefreshHead() {
    OrbitraGameMgr* mgr = orbitraGameMgr.Get();
    if (!img_selfhead || !mgr) return;
    // An id without a flag keeps the picture already shown.
    if (auto flag = FlagOf(mgr, mgr->StoredCountry())) img_selfhead->SetSprite(flag);
}

// A null list counts as empty and hides all the pictures. With two entries and three pictures, the
// first two get flags and the third is hidden. Here an unknown country clears the picture, so a
// flag from an earlier list can't remain.
void UIBeginOBView::UpdateRank(const Halvard::DataNet::RankConnect::RankList& list) {
    const size_t entries = list ? list->size() : 0;
    const size_t n = std::min(entries, FirsThree.size());
    for (size_t i = 0; i < FirsThree.size(); ++i) {
        engine::Ref<engine::Image> held = FirsThree[i];
        engine::Image* picture = held.Get();
        if (!picture) continue;
        picture->gameObject().SetActive(i < n);
        if (i < n) picture->SetSprite(FlagOf(orbitraGameMgr.Get(), (*list)[i].CountryID));
    }
}

void UIBeginOBView::PlayerGame() {
    OrbitraGameMgr* mgr = orbitraGameMgr.Get();
    if (mgr) mgr->SendEvent("Play");
    PlayClickAudio();
    // The offer belongs to the start screen only: a run never shows it.
    SetOfferShown(false);
    if (mgr) mgr->BeginCount(0, false);
    if (mgr && mgr->mapCon) mgr->mapCon->OK();
    // The start screen's objects are hidden before `beginGame` is shown, so the walk over the list
    // can't hide it again.
    ShowHidden(false);
    Show(beginGame, true);
    if (mgr) {
        // From here on OnLoadResult ignores loads that finish late; OnEnable clears the flag when
        // the start screen returns.
        mgr->setOver = true;
        if (mgr->skillPointsPro) mgr->skillPointsPro->gameObject().SetActive(true);
    }
}

void UIBeginOBView::ShowHidden(bool shown) {
    // By index and through a copy of each handle: an element's own OnEnable or OnDisable may change the
    // list; elements added meanwhile wait for the next walk, and the walk ends where the list now ends.
    const size_t count = hidGos.size();
    for (size_t i = 0; i < count && i < hidGos.size(); ++i) {
        engine::Ref<engine::GameObject> o = hidGos[i];
        Show(o, shown);
    }
}

void UIBeginOBView::SetOfferShown(bool shown) {
    Show(sjAD, shown);
}

// Only rule 0, the one this screen loads and plays, is handled. A loaded video alone isn't enough:
// the manager's `curSjTime` must also have reached `kOfferWait`, otherwise the offer is hidden.
void UIBeginOBView::OnLoadResult(int rule, const std::string& error) {
    if (rule != 0) return;
    OrbitraGameMgr* mgr = orbitraGameMgr.Get();
    // A load that lands after Play must not bring the offer up during the run.
    if (mgr && mgr->setOver) return;
    if (!error.empty() || !mgr || mgr->curSjTime < kOfferWait) {
        SetOfferShown(false);
        return;
    }
    SetOfferShown(true);
    mgr->BeginCount(kOfferCountdown, true);
    if (awardCount) awardCount->SetText("x100");
}

void UIBeginOBView::ClickSjAd() {
    if (adPending_) return;
    if (OrbitraGameMgr* mgr = orbitraGameMgr.Get()) mgr->SendEvent("vedioReward");
    PlayClickAudio();
    auto* ads = AdCenter();
    if (!ads) return;
    // Set before Play, because OnResult drops results that come while it is false, even one
    // delivered during the call. It also stops a second press from asking for another video.
    adPending_ = true;
    if (sjAD) sjAD->SetInteractable(false);
    ads->Play(0);
}

// A result nobody on this screen asked for is ignored. The pending state is cleared before the
// error check, so after a failed video the player gets no gold but can press the offer again.
void UIBeginOBView::OnResult(int rule, const std::string& error) {
    if (rule != 0 || !adPending_) return;
    adPending_ = false;
    if (sjAD) sjAD->SetInteractable(true);
    if (!error.empty()) return;
    OrbitraGameMgr* mgr = orbitraGameMgr.Get();
    if (!mgr) return;
    mgr->AddADCount();
    mgr->BeginCount(0, false);
    SetOfferShown(false);
    // Starts the wait over: a video loaded after this is not offered until the time reaches
    // `kOfferWait` again.
    mgr->curSjTime = 0;
    mgr->UpdateGold(kOfferGold);
    mgr->SendEvent("ad_diamond");
}

// Follows its own flag, not the panel's actual state. Hiding the panel directly would leave the
// flag true and make the next press do nothing visible; that is why AttachScreens sends the
// panel's close button through this button's click.
void UIBeginOBView::ToggleSet() {
    openSet = !openSet;
    Show(uiSet, openSet);
    PlayClickAudio();
}

// Only ever shows the panel, so unlike ToggleSet it needs no flag, and a panel that isn't linked
// is skipped.
void UIBeginOBView::OpenShop() {
    if (OrbitraGameMgr* mgr = orbitraGameMgr.Get()) mgr->SendEvent("shop");
    Show(uiShop, true);
    PlayClickAudio();
}

void UIBeginOBView::OpenRank() {
    if (OrbitraGameMgr* mgr = orbitraGameMgr.Get()) mgr->SendEvent("ranking");
    PlayClickAudio();
    Show(rankUI, true);
}

void UIBeginOBView::OpenCountry() {
    Show(countrySelect, true);
    PlayClickAudio();
}
