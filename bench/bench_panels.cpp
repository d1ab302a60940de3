// The start screen's panels headless in the game scene, each beside a raw twin that makes the same texts
// and picks without the engine: the leaderboard showing 50 rows (after its rows were made once), the
// country picker switching to its largest continent (Asia, 15 flags) and the shop refreshing its eight
// ball cells. `allocs` counts every heap allocation of the process per iteration (TwinBench.h).
#include <charconv>
#include <cstdio>
#include <string>
#include <vector>

#include "TwinBench.h"
#include "engine/core/Engine.h"
#include "screens/Panels.h"
#include "shell/HVMain.h"
#include "screens/Screens.h"
#include "screens/UIBeginOBView.h"
#include "screens/UIOBSkin.h"
#include "screens/UIRank.h"
#include "screens/UISelectCountry.h"
#include "screens/ScreensFixture.h"
#include "support/GameHarness.h"

namespace {

using test_support::GameHarness;

GameHarness MakeGame() {
    return GameHarness(test_support::WithScreens());
}

UIBeginOBView& Begin() {
    return *engine::FindObjectOfType<UIBeginOBView>();
}

std::vector<Halvard::DataNet::GameRankListInfo> Board(int n) {
    std::vector<Halvard::DataNet::GameRankListInfo> board;
    for (int i = 1; i <= n; ++i) {
        Halvard::DataNet::GameRankListInfo e;
        e.Rank = i;
        e.NickName = "P" + std::to_string(i);
        e.Num = 5000.0f - static_cast<float>(i) * 13.25f;
        e.CountryID = i % 50;
        e.Machine = std::string(32, 'a');
        board.push_back(e);
    }
    return board;
}

// What a row shows, made plainly: the place, the name and the score in their colour markup, in kept
// strings.
struct RawRow {
    std::string place, name, score;
    const void* flag = nullptr;
};

void Markup(std::string& out, std::string_view content) {
    out.clear();
    out.append("<color=#FFFEE1FF>").append(content).append("</color>");
}

// The rows' texts and flags, made plainly.
void RawRows(const std::vector<Halvard::DataNet::GameRankListInfo>& board, std::vector<RawRow>& raw,
             const std::vector<std::shared_ptr<engine::Sprite>>& flags) {
    char number[64];
    for (size_t i = 0; i < board.size(); ++i) {
        const auto& e = board[i];
        RawRow& r = raw[i];
        auto end = std::to_chars(number, number + sizeof number, e.Rank).ptr;
        Markup(r.place, std::string_view(number, static_cast<size_t>(end - number)));
        Markup(r.name, *e.NickName);
        end = std::to_chars(number, number + sizeof number, static_cast<double>(e.Num), std::chars_format::fixed, 2)
                  .ptr;
        Markup(r.score, std::string_view(number, static_cast<size_t>(end - number)));
        r.flag = flags.empty() ? nullptr : flags[static_cast<size_t>(e.CountryID) % flags.size()].get();
        benchmark::DoNotOptimize(r);
    }
}

void BM_RankFiftyRows(benchmark::State& state) {
    GameHarness game = MakeGame();
    Begin().rankUI->SetActive(true);
    game.Step();
    UIRank& rank = *Begin().rankUI->GetComponent<UIRank>();
    const Halvard::DataNet::RankConnect::RankList board = Board(50);
    rank.UpdateRank(board); // the rows are made once
    std::vector<RawRow> raw(50);
    const auto& flags = game.mgr().flags;
    twin_bench::MeasureTwin(
        state, [&] { rank.UpdateRank(board); }, [&] { RawRows(*board, raw, flags); },
        "allocs");
}
BENCHMARK(BM_RankFiftyRows)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Opening the leaderboard as the start screen's button does, with 50 entries in the client's list: the
// panel subscribes, asks the client to deliver its list again and fills its rows; closing it (untimed)
// brings it back.
void BM_RankOpenFifty(benchmark::State& state) {
    test_support::GameHarnessOptions options;
    options.withRoot = true;
    GameHarness game(test_support::WithScreens(options));
    Halvard::DataNet::RankConnect& client = Halvard::Main::HVMain::Instance()->RankConnect();
    client.allRankData = Board(50);
    client.m_Data = Halvard::DataNet::M_Data{3, "P3", 4960.25f, 3, 0};
    engine::GameObject& panel = *Begin().rankUI;
    panel.SetActive(true); // the rows are made the first time
    game.Step();
    std::vector<RawRow> raw(50);
    twin_bench::MeasureTwin(
        state, [&] { panel.SetActive(false); }, [&] { panel.SetActive(true); },
        [&] { RawRows(*client.allRankData, raw, game.mgr().flags); },
        "allocs");
}
BENCHMARK(BM_RankOpenFifty)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_CountryLargestContinent(benchmark::State& state) {
    GameHarness game = MakeGame();
    Begin().countrySelect->SetActive(true);
    game.Step();
    UISelectCountry& picker = *Begin().countrySelect->GetComponent<UISelectCountry>();
    picker.ClickContinent("Europe");
    picker.ClickContinent("Asia");
    const OrbitraGameMgr& mgr = game.mgr();
    std::vector<std::pair<int, const void*>> raw(20);
    twin_bench::MeasureTwin(
        state, [&] { picker.ClickContinent("Asia"); },
        [&] {
            size_t k = 0;
            for (const CountryItem& c : mgr.tables.countries->items)
                if (c.Continent == "Asia" && k < raw.size())
                    raw[k++] = {c.ID, static_cast<size_t>(c.ID) < mgr.flags.size()
                                          ? mgr.flags[static_cast<size_t>(c.ID)].get()
                                          : nullptr};
            benchmark::DoNotOptimize(raw);
        },
        "allocs");
}
BENCHMARK(BM_CountryLargestContinent)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_ShopRefresh(benchmark::State& state) {
    GameHarness game = MakeGame();
    Begin().uiShop->SetActive(true);
    game.Step();
    UIOBSkin& shop = *Begin().uiShop->GetComponent<UIOBSkin>();
    const OrbitraGameMgr& mgr = game.mgr();
    char info[8][32];
    twin_bench::MeasureTwin(
        state,
        [&] {
            for (const auto& cell : shop.cells)
                cell->UpdateData();
        },
        [&] {
            for (size_t i = 0; i < 8; ++i) {
                const SkinItem* row = mgr.tables.FindSkin(static_cast<int>(i));
                if (row->getWay == 1)
                    std::snprintf(info[i], sizeof info[i], "%d", row->maxCount);
                else
                    std::snprintf(info[i], sizeof info[i], "%d/%d", mgr.GetAdcount(), row->maxCount);
            }
            benchmark::DoNotOptimize(info);
        },
        "allocs");
}
BENCHMARK(BM_ShopRefresh)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
