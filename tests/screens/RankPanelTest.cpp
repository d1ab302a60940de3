// The leaderboard panel's rows: places, medals, colours, flags and names as typed, for boards of several
// sizes and one after another.
#include <gtest/gtest.h>

#include "PanelsFixture.h"
#include "base/CommonTool.h"
#include "engine/core/Format.h"
#include "engine/core/Prefabs.h"
#include "engine/core/Transform.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "screens/UIRank.h"
#include "screens/UIRankItem.h"

namespace {

using Halvard::DataNet::GameRankListInfo;
using screens_test::Named;
using screens_test::PanelsGame;
using screens_test::Shown;

// The two text colours a row can have: kOwn marks the player's entry and kOther the rest.
const engine::Color kOwn{1, 235 / 255.0f, 94 / 255.0f, 1};
const engine::Color kOther{1, 254 / 255.0f, 225 / 255.0f, 1};

// The text a label shows and the colour it shows it in (one run expected).
struct Seen {
    std::string text;
    engine::Color color;
};
// A label carries its colour as markup, so the text is parsed to recover both. Anything but
// exactly one run comes back as raw text in transparent black, which equals neither row colour and
// so fails a colour check.
Seen SeenIn(const engine::Text& label) {
    std::vector<engine::RichTextRun> runs;
    engine::RichText::Parse(label.text(), engine::Color{0, 0, 0, 1}, runs);
    if (runs.size() != 1) return {label.text(), engine::Color{0, 0, 0, 0}};
    return {runs[0].text, runs[0].color};
}

// Places count up from 1 while scores fall from 999, and the countries cycle through ids 0 to 4.
// Every entry has the same filler machine id, so a test decides which rows are the player's by
// overwriting it. Board(0) is an empty list.
std::vector<GameRankListInfo> Board(int n) {
    std::vector<GameRankListInfo> board;
    for (int i = 1; i <= n; ++i) {
        GameRankListInfo e;
        e.Rank = i;
        e.NickName = "P" + std::to_string(i);
        e.Num = 1000.0f - static_cast<float>(i);
        e.CountryID = i % 5;
        e.Machine = std::string(32, 'a');
        board.push_back(e);
    }
    return board;
}

// Opens the leaderboard in a fresh game without giving it a list, so tests can also check the
// state before any answer.
class Rank {
public:
    Rank() {
        p.panels.rank->SetActive(true);
        p.game.Step();
    }
    UIRank& rank() { return *p.panels.rank->GetComponent<UIRank>(); }
    // The rows shown, in order.
    std::vector<UIRankItem*> Shown() {
        std::vector<UIRankItem*> rows;
        for (auto& row : rank().uIRankItems)
            if (row && row->gameObject().activeSelf()) rows.push_back(row.Get());
        return rows;
    }
    // Updates twice on purpose: the first call creates the rows, which can then be given named
    // medal pictures, and the second draws them with those pictures. A repeated list must
    // therefore not add rows.
    void Show(const std::vector<GameRankListInfo>& board) {
        rank().UpdateRank(board);
        for (auto& row : rank().uIRankItems)
            if (row) row->rankSprite = {Named("gold"), Named("silver"), Named("bronze")};
        rank().UpdateRank(board);
    }
    PanelsGame p;
};

TEST(RankPanel, RowsShowMedalsForTheFirstThreePlacesAndNumbersBelow) {
    // Covers a board with fewer entries than medals, one with exactly as many, and one that goes
    // on into numbered places.
    for (int n : {2, 3, 50}) {
        Rank r;
        std::vector<GameRankListInfo> board = Board(n);
        r.Show(board);
        const auto rows = r.Shown();
        ASSERT_EQ(rows.size(), static_cast<size_t>(n));
        EXPECT_FALSE(r.rank().noList->activeSelf());
        const char* medals[] = {"gold", "silver", "bronze"};
        for (int i = 0; i < n; ++i) {
            const UIRankItem& row = *rows[static_cast<size_t>(i)];
            const bool medal = i < 3;
            EXPECT_EQ(row.rankImage->gameObject().activeSelf(), medal) << i;
            EXPECT_EQ(row._rank->gameObject().activeSelf(), !medal) << i;
            if (medal) EXPECT_EQ(::screens_test::Shown(row.rankImage.Get()), medals[i]);
            else EXPECT_EQ(SeenIn(*row._rank).text, std::to_string(i + 1));
            EXPECT_EQ(SeenIn(*row._name).text, "P" + std::to_string(i + 1));
            // Row i holds place i + 1, so its score is 1000 - (i + 1): 999.00 in the first row and
            // 950.00 in the fiftieth.
            EXPECT_EQ(SeenIn(*row._score).text, engine::Format("{0:F2}", 999.0f - static_cast<float>(i)));
            EXPECT_EQ(SeenIn(*row._score).color, kOther);
        }
    }
}

TEST(RankPanel, TheOwnEntryHasTheOwnColourByTheMachineIdSentAfterTrimmingAndCaseCounts) {
    Rank r;
    const std::string own = NXBasic::Common::CommonTool::GetMachineID();
    std::string upper = own;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::vector<GameRankListInfo> board = Board(5);
    // Spaces and tabs around the id are trimmed before the comparison, so this entry still counts
    // as the player's.
    board[0].Machine = "  " + own + "\t";
    board[1].Machine = upper;
    board[3].Machine = own;
    r.Show(board);
    const auto rows = r.Shown();
    EXPECT_EQ(SeenIn(*rows[0]->_name).color, kOwn);
    // If the machine id has no lower-case letters, the upper-case copy is the same string and the
    // row is rightly the player's. The expected colour therefore depends on the id.
    EXPECT_EQ(SeenIn(*rows[1]->_name).color, upper == own ? kOwn : kOther);
    EXPECT_EQ(SeenIn(*rows[2]->_name).color, kOther);
    EXPECT_EQ(SeenIn(*rows[3]->_rank).color, kOwn);
    EXPECT_EQ(SeenIn(*rows[3]->_score).color, kOwn);
}

TEST(RankPanel, WithoutAPlaceTheOwnRowShowsTheLocalNameBestAndCountryAt999) {
    Rank r;
    engine::PlayerPrefs::SetString("BenDiName", "  Me ");
    engine::PlayerPrefs::SetFloat("OrbitraBaseGold111", 12.5f);
    EXPECT_FALSE(r.rank().myRank->gameObject().activeSelf()) << "nothing to show before a list";
    // None of the three entries carries this machine's id, so the own row is filled from the
    // stored preferences: the name trimmed to "Me", the best score with two decimals, and 999 in
    // place of a rank.
    r.Show(Board(3));
    UIRankItem& own = *r.rank().myRank;
    EXPECT_TRUE(own.gameObject().activeSelf());
    EXPECT_EQ(SeenIn(*own._name).text, "Me");
    EXPECT_EQ(SeenIn(*own._name).color, kOwn);
    EXPECT_EQ(SeenIn(*own._rank).text, "999");
    EXPECT_EQ(SeenIn(*own._score).text, "12.50");
}

TEST(RankPanel, AShorterListHidesTheRowsItLeavesAndALongerOneReusesThem) {
    Rank r;
    r.Show(Board(10));
    // The row pointers are kept so that later lists can be shown to reuse the same objects and not
    // equal copies.
    std::vector<UIRankItem*> ten = r.Shown();
    r.Show(Board(8));
    EXPECT_EQ(r.Shown(), std::vector<UIRankItem*>(ten.begin(), ten.begin() + 8));
    // Two of the ten rows are hidden but remain in the list, ready for the next longer board.
    EXPECT_EQ(r.rank().uIRankItems.size(), 10u);
    r.Show(Board(12));
    const auto twelve = r.Shown();
    ASSERT_EQ(twelve.size(), 12u);
    EXPECT_EQ(std::vector<UIRankItem*>(twelve.begin(), twelve.begin() + 10), ten) << "the old rows come first";
    EXPECT_EQ(r.rank().content->childCount(), 12) << "no stale rows under the content";
    EXPECT_EQ(SeenIn(*twelve[11]->_name).text, "P12");
}

TEST(RankPanel, AnEmptyBoardShowsTheNoticeAloneOverNoOldRows) {
    Rank r;
    EXPECT_TRUE(r.rank().noList->activeSelf()) << "before any answer";
    r.Show(Board(4));
    EXPECT_FALSE(r.rank().noList->activeSelf());
    // The four earlier rows must be hidden too, or they would show beneath the notice.
    r.Show({});
    EXPECT_TRUE(r.rank().noList->activeSelf());
    EXPECT_TRUE(r.Shown().empty());
}

TEST(RankPanel, NicknamesWithMarkupAreShownAsTypedAndUnknownCountriesGetTheStandInFlag) {
    test_support::GameHarnessOptions options;
    // Real pictures are loaded here, so the board goes straight to UpdateRank; Show would replace
    // the medals with the named ones.
    options.assets = true;
    PanelsGame p(options);
    p.panels.rank->SetActive(true);
    p.game.Step();
    UIRank& rank = *p.panels.rank->GetComponent<UIRank>();
    std::vector<GameRankListInfo> board = Board(3);
    // Nicknames must be escaped before the row adds its colour markup. Otherwise the tag would
    // vanish from the name, and the closing tag in the next one would end the row's colour early
    // and split the label into two runs. The typed entity must also stay as it is and not turn
    // into a bracket.
    board[0].NickName = "<b>&lt;";
    board[1].NickName = "a</color>b";
    // One id above the table and one below it: both must get the unknown flag instead of indexing
    // outside the flag list.
    board[2].CountryID = 999;
    board[1].CountryID = -1;
    board[0].CountryID = 1;
    rank.UpdateRank(board);
    EXPECT_EQ(SeenIn(*rank.uIRankItems[0]->_name).text, "<b>&lt;");
    EXPECT_EQ(SeenIn(*rank.uIRankItems[1]->_name).text, "a</color>b");
    EXPECT_EQ(SeenIn(*rank.uIRankItems[1]->_name).color, kOther);
    EXPECT_EQ(Shown(rank.uIRankItems[2]->nationalFlag.Get()), "Flag/Unknown");
    EXPECT_EQ(Shown(rank.uIRankItems[1]->nationalFlag.Get()), "Flag/Unknown");
    EXPECT_EQ(rank.uIRankItems[0]->nationalFlag->sprite(), p.game.mgr().flags[1]);
    EXPECT_EQ(Shown(rank.uIRankItems[0]->rankImage.Get()), "Medal/1");
}

} // namespace

namespace {

TEST(RankPanel, AListenerThatClosesThePanelFromInsideARowsCreationLeavesTheRowsWhole) {
    Rank r;
    // The first row made closes the panel and shows a shorter list from inside the longer one.
    bool once = false;
    engine::Prefabs::Register("Test/ClosingRow", [&](engine::Transform* parent) -> engine::GameObject& {
        engine::GameObject* row = engine::Prefabs::Instantiate(kRankRowPrefab, parent);
        // The nested UpdateRank creates rows through this same prefab, so the flag is set before
        // that call; otherwise each new row would start another update without end.
        if (!once) {
            once = true;
            r.rank().UpdateRank(Board(2));
            r.rank().CloseUI();
        }
        return *row;
    });
    r.rank().uIRankItem = "Test/ClosingRow";
    // The list of five is interrupted at its first row by a list of two and by the panel closing,
    // and then carries on. The rows made by the inner call have to be counted in, or there would
    // be more than five.
    r.rank().UpdateRank(Board(5));
    EXPECT_FALSE(r.p.panels.rank->activeSelf());
    EXPECT_EQ(r.rank().uIRankItems.size(), 5u) << "one row per entry, none twice";
    EXPECT_EQ(r.rank().content->childCount(), 5);
    r.p.panels.rank->SetActive(true);
    r.Show(Board(5));
    EXPECT_EQ(r.Shown().size(), 5u);
    // Checks the order of the children under content, which is what the player sees. The
    // interrupted row is created before the nested ones but may enter the row list after them, so
    // the list and the column could disagree.
    for (int k = 0; k < 5; ++k) {
        const auto* row = r.rank().content->GetChild(k)->gameObject().GetComponent<UIRankItem>();
        EXPECT_EQ(SeenIn(*row->_name).text, "P" + std::to_string(k + 1)) << "the column is in the list's order";
    }
}

} // namespace
