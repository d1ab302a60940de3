/*
 * Shows the leaderboard in a column of reusable rows. While enabled, the panel listens to the
 * client's afterGetResult and asks for a list; the answer reaches UpdateRank, which fills the
 * rows, hides the surplus and then sets the player's own row. Without a client, UpdateRank is
 * called directly with no list and shows the notice.
 */
#include "screens/UIRank.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefabs.h"
#include "engine/core/Transform.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "game/OrbitraGameMgr.h"
#include "screens/UIRankItem.h"
#include "shell/HVMain.h"

using Halvard::DataNet::GameRankListInfo;
using Halvard::DataNet::RankConnect;

namespace {

RankConnect* Client() {
    auto* root = Halvard::Main::HVMain::Instance();
    return root ? &root->RankConnect() : nullptr;
}

} // namespace

void UIRank::Awake() {
    orbitraGameMgr = engine::FindObjectOfType<OrbitraGameMgr>();
    if (close) close->onClick.Add(this, &UIRank::CloseUI);
}

void UIRank::OnEnable() {
    if (RankConnect* client = Client()) {
        // A handler of `this` alone fits the handler's own storage: subscribing allocates nothing.
        listToken_ = client->afterGetResult.Add([this](const RankConnect::RankList& lists) { UpdateRank(lists); });
        // Sent after subscribing, so an answer delivered during the call still reaches UpdateRank.
        client->SendQuest(false);
    } else {
        UpdateRank(std::nullopt);
    }
}

void UIRank::OnDisable() {
    // The handler captures a bare `this`, so it must not stay subscribed once the panel is
    // disabled.
    if (RankConnect* client = Client()) client->afterGetResult.Remove(listToken_);
}

void UIRank::OnDestroy() {
    if (close) close->onClick.Remove(this, &UIRank::CloseUI);
}

void UIRank::CloseUI() {
    gameObject().SetActive(false);
}

void UIRank::UpdateRank(const RankConnect::RankList& lists) {
    RankConnect* client = Client();
    const std::vector<GameRankListInfo>* list = lists && !lists->empty() ? &*lists : nullptr;
    // A missing or empty answer falls back on the client's allRankData if that has entries; list
    // only points at one of the two.
    if (!list && client && client->allRankData && !client->allRankData->empty()) list = &*client->allRankData;
    if (!list) {
        // The notice alone: no row of an earlier list stays under it.
        if (noList) noList->SetActive(true);
        for (const engine::Ref<UIRankItem>& row : uIRankItems)
            if (row) row->gameObject().SetActive(false);
        return;
    }
    if (noList) noList->SetActive(false);
    // Fetched here once and passed to every row, so the rows need not look it up; an empty id is
    // tried again at the next list.
    if (ownId_.empty()) ownId_ = UIRankItem::OwnMachineId();
    const size_t n = list->size();
    for (size_t i = 0; i < n; ++i) {
        // i never passes the size, since a row is added whenever they are equal. With 3 rows and 5
        // entries, rows 0 to 2 are refilled and i = 3 and i = 4 each make one.
        if (i == uIRankItems.size()) {
            engine::GameObject* made = engine::Prefabs::Instantiate(uIRankItem, content.Get());
            UIRankItem* item = made ? made->GetComponent<UIRankItem>() : nullptr;
            if (!item) return;
            made->transform().SetLocalScale({1, 1, 1});
            uIRankItems.emplace_back(*item);
        }
        UIRankItem* row = uIRankItems[i].Get();
        if (!row) continue;
        row->gameObject().SetActive(true);
        // The column shows the rows in the list's order, however they were made.
        if (row->transform().GetSiblingIndex() != static_cast<int>(i)) row->transform().SetSiblingIndex(static_cast<int>(i));
        const GameRankListInfo& entry = (*list)[i];
        row->SetData(entry.NickName ? std::string_view(*entry.NickName) : std::string_view(), entry.Num, entry.Rank,
                     entry.CountryID, entry.Machine ? std::string_view(*entry.Machine) : std::string_view(), ownId_);
    }
    // With 5 rows and 3 entries, rows 3 and 4 are hidden but kept for a longer list.
    for (size_t i = n; i < uIRankItems.size(); ++i)
        if (uIRankItems[i]) uIRankItems[i]->gameObject().SetActive(false);

    data = client ? client->m_Data : std::nullopt;
    if (!myRank) return;
    myRank->gameObject().SetActive(true);
    // Rank 0 counts as not ranked: the row is then built from the stored name and best score with
    // rank 999, which is drawn as a number. Passing ownId_ as both ids marks the row as the
    // player's own.
    if (data && data->m_rank != 0) {
        myRank->SetData(data->m_name, data->m_Num, data->m_rank, data->m_contry, ownId_, ownId_);
    } else {
        myRank->SetData(engine::PlayerPrefs::GetString("BenDiName"),
                        engine::PlayerPrefs::GetFloat(OrbitraGameMgr::BASTSCORE), 999,
                        client ? client->CountryID() : engine::PlayerPrefs::GetInt(OrbitraGameMgr::Country), ownId_,
                        ownId_);
    }
}
