// The start screen: the best score, the nickname, the own flag and the three leaders' flags, Play, the
// shop, leaderboard, settings and country buttons, and the timed 100-gold video offer.
//
// Play hides the screen's own elements (hidGos) but leaves the screen enabled; the first touch of the run
// hides every screen (ChangeView(3)), and that closing is when an edited nickname is sent.
//
// Panels: `uiShop`, `uiSet`, `rankUI` and `countrySelect` are the objects the shop, settings, leaderboard
// and country buttons show; a panel hooks in by setting its object there (or by listening to the
// button's onClick: `shop`, `set`, `rank`, `btn_selfhead`). Absent panels are skipped.
#pragma once

#include <string>
#include <vector>

#include "datanet/RankConnect.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "screens/UIOBBase.h"

class UIBeginOBView final : public UIOBBase {
public:
    engine::Ref<engine::Button> beginGame; // shown while a run is armed; not handled here
    engine::Ref<engine::Text> _name;
    engine::Ref<engine::Button> playerGame, shop, set, sjAD, rank, btn_selfhead;
    engine::Ref<engine::GameObject> uiSet, uiShop, rankUI, countrySelect;
    bool openSet = false;
    engine::Ref<engine::InputField> changeName;
    engine::Ref<engine::Image> img_selfhead;
    std::vector<engine::Ref<engine::Image>> FirsThree;
    std::vector<engine::Ref<engine::GameObject>> hidGos;
    std::string oldName;
    engine::Ref<engine::Text> awardCount;

    // The offer's reward and the time the offer waits after the scene starts or after it was paid.
    static constexpr int kOfferGold = 100;
    static constexpr float kOfferWait = 240.0f, kOfferCountdown = 30.0f;
    inline static const std::string kNameKey = "BenDiName";

    void ChangeName(const std::string& name);
    void ChangeFlag(int32_t id);
    void RefreshHead();
    void UpdateRank(const Halvard::DataNet::RankConnect::RankList& list);
    void PlayerGame();
    void ClickSjAd();
    void OnLoadResult(int rule, const std::string& error);
    void OnResult(int rule, const std::string& error);

    // Whether this screen has asked for the offer's video and waits for its result.
    bool adPending() const { return adPending_; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void ToggleSet();
    void OpenShop();
    void OpenRank();
    void OpenCountry();
    void SetOfferShown(bool shown);
    void ShowHidden(bool shown);

    bool adPending_ = false;
};
