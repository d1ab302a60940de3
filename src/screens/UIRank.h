// The leaderboard panel: one row per entry of the leaderboard client's list, the player's own row below
// it, and a notice when there is no list. Rows are made from a template as the list needs them and reused:
// a shorter list hides the rows it does not fill, a longer one adds rows after the ones it refills.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "datanet/RankConnect.h"
#include "engine/core/Event.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class GameObject;
class Transform;
} // namespace engine

class OrbitraGameMgr;
class UIRankItem;

class UIRank final : public engine::Component {
public:
    engine::Ref<engine::Transform> content;
    std::string uIRankItem; // the prefab of one row
    engine::Ref<engine::Button> close;
    engine::Ref<engine::GameObject> noList;
    engine::Ref<UIRankItem> myRank;
    engine::Ref<OrbitraGameMgr> orbitraGameMgr;
    std::optional<Halvard::DataNet::M_Data> data;
    std::vector<engine::Ref<UIRankItem>> uIRankItems;

    void CloseUI();
    void UpdateRank(const Halvard::DataNet::RankConnect::RankList& lists);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    std::string ownId_; // the machine id this client sends, read at the first list (it never changes)
    engine::EventToken listToken_; // the subscription to the client's lists while the panel is shown
};
