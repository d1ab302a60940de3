// The country picker: the tab of the stored country, the flags of each continent from the pool, the
// tick and its move above the grid, and the choice sent on closing.
#include <gtest/gtest.h>

#include "PanelsFixture.h"
#include "engine/core/Transform.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "screens/BtnAction.h"
#include "screens/UISelectCountry.h"

namespace {

using screens_test::PanelsGame;
using test_support::GameHarnessOptions;

// Opens the country picker in a fresh game with a chosen stored country and pool size, and reads
// back what it shows. Expected ids come from the game's own tables, so the tests compare the
// content and the order of a page without listing countries.
class Picker {
public:
    // initCount is set before the panel is activated so that the pool starts at the size asked
    // for. The single Step is the first of the three frames that the tick waits before it moves.
    explicit Picker(int storedCountry = -1, int initCount = 20) : p(Saved(storedCountry)) {
        picker().initCount = initCount;
        p.panels.country->SetActive(true);
        p.game.Step();
    }
    // Static because it runs in the initialiser of p, before the game exists. A negative country
    // saves nothing, which gives a player without a stored choice.
    static GameHarnessOptions Saved(int country) {
        GameHarnessOptions options;
        if (country >= 0) options.savedInts = {{"OBCountry", country}};
        return options;
    }
    UISelectCountry& picker() { return *p.panels.country->GetComponent<UISelectCountry>(); }
    // The ids of the flags shown, in order.
    std::vector<int> Flags() {
        std::vector<int> ids;
        // Pool buttons not needed by the current page stay in listBtn but inactive, so they are
        // skipped here.
        for (auto& b : picker().listBtn)
            if (b && b->gameObject().activeSelf()) ids.push_back(b->gameObject().GetComponent<BtnAction>()->id);
        return ids;
    }
    std::vector<int> Continent(const std::string& name) {
        std::vector<int> ids;
        for (const CountryItem* c : p.game.mgr().GetCountryByContinent(name))
            ids.push_back(c->ID);
        return ids;
    }
    // Gives null when the country is not on the current page. The button belongs to the pool and
    // may carry another country after a tab switch, so look it up again instead of keeping it.
    engine::Button* FlagOf(int id) {
        for (auto& b : picker().listBtn)
            if (b && b->gameObject().activeSelf() && b->gameObject().GetComponent<BtnAction>()->id == id) return b.Get();
        return nullptr;
    }
    // Relies on the mark being the second child of a tab.
    bool MarkShown(int tab) { return picker().BtnGrop[static_cast<size_t>(tab)]->transform().GetChild(1)->gameObject().activeSelf(); }
    PanelsGame p;
};

// Country `index` of a continent in the shipped table.
int CountryOf(const std::string& continent, size_t index) {
    // Loads the shipped tables separately because the id is needed before the Picker and its game
    // are built. An index past the end makes at() throw, which fails the test.
    const GameContent content = test_support::ShippedContent();
    return content.tables.GetCountryByContinent(continent).at(index)->ID;
}

TEST(CountryPanel, OpensOnTheStoredCountrysContinentWithItsNameAndTheTickOnItsFlag) {
    const int europe = CountryOf("Europe", 2);
    Picker picker(europe);
    UISelectCountry& c = picker.picker();
    EXPECT_EQ(c.curSelectContinent, 1);
    for (int tab = 0; tab < 5; ++tab)
        EXPECT_EQ(picker.MarkShown(tab), tab == 1) << tab;
    EXPECT_EQ(picker.Flags(), picker.Continent("Europe"));
    EXPECT_EQ(c.countryName->text(), picker.p.game.mgr().GetCountryByID(europe)->EnglishNameAll);
    EXPECT_TRUE(c.countryName->transform().parent()->gameObject().activeSelf());
    EXPECT_TRUE(c.selecyTick->activeSelf());
    engine::Button* flag = picker.FlagOf(europe);
    ASSERT_NE(flag, nullptr);
    EXPECT_EQ(c.selecyTick->transform().parent(), &flag->transform()) << "one frame after opening";
    // The constructor stepped once, so this is the second frame and the tick is still a child of
    // the flag. The Step after it is the third, when the tick is moved to the panel.
    picker.p.game.Step(1);
    EXPECT_EQ(c.selecyTick->transform().parent(), &flag->transform()) << "it waits for three ends of frames";
    picker.p.game.Step(1);
    EXPECT_EQ(c.selecyTick->transform().parent(), &c.transform()) << "above the grid after three frames";
    // Moved while the panel grows, it still sits on the flag once the panel is whole.
    picker.p.game.StepSeconds(0.5f);
    // By now the tick and the flag have different parents, so their world positions are compared.
    const engine::Vector3 tick = c.selecyTick->transform().position(), on = flag->transform().position();
    EXPECT_NEAR(tick.x, on.x, 0.01f);
    EXPECT_NEAR(tick.y, on.y, 0.01f);
}

TEST(CountryPanel, TabsShowTheirContinentsFlagsAndChoosingMovesTheTickWithoutAClick) {
    // Country 0 is on the Asia page, so switching to America must hide the tick.
    Picker picker(0);
    UISelectCountry& c = picker.picker();
    // Clicks are counted from here, so sounds played while the panel opened do not matter.
    const int clicks = picker.p.Clicks();
    c.BtnGrop[3]->gameObject().GetComponent<engine::Button>()->onClick.Invoke();
    EXPECT_EQ(picker.p.Clicks(), clicks + 1);
    EXPECT_EQ(c.curSelectContinent, 3);
    EXPECT_EQ(picker.Flags(), picker.Continent("America"));
    EXPECT_FALSE(c.selecyTick->activeSelf()) << "China is not in America";
    const int chosen = picker.Continent("America")[4];
    picker.FlagOf(chosen)->onClick.Invoke();
    EXPECT_EQ(picker.p.Clicks(), clicks + 1) << "choosing a flag makes no click";
    EXPECT_EQ(c.selectCountryId, chosen);
    EXPECT_TRUE(c.selecyTick->activeSelf());
    EXPECT_EQ(c.countryName->text(), picker.p.game.mgr().GetCountryByID(chosen)->EnglishNameAll);
    c.ClickContinent("Asia");
    EXPECT_EQ(picker.Flags(), picker.Continent("Asia"));
    EXPECT_FALSE(c.selecyTick->activeSelf());
    c.ClickContinent("America");
    EXPECT_TRUE(c.selecyTick->activeSelf()) << "back on the chosen one's continent";
    // An unknown name falls back to tab 0 but shows no flags. Tab 0 is also Asia's, so the index
    // alone does not tell the two apart; the empty page does.
    c.ClickContinent("Atlantis");
    EXPECT_EQ(c.curSelectContinent, 0);
    EXPECT_TRUE(picker.Flags().empty());
}

TEST(CountryPanel, ThePoolGrowsForAContinentLargerThanItAndShrinksNothing) {
    Picker picker(0, 4);
    EXPECT_EQ(picker.Flags(), picker.Continent("Asia")) << "15 flags from a pool of 4";
    // The pool grows to exactly the 15 that Asia needs. It keeps that size for Oceania below,
    // where the surplus buttons are merely hidden.
    EXPECT_EQ(picker.picker().listBtn.size(), picker.Continent("Asia").size());
    picker.picker().ClickContinent("Oceania");
    EXPECT_EQ(picker.Flags(), picker.Continent("Oceania"));
    EXPECT_EQ(picker.picker().listBtn.size(), picker.Continent("Asia").size());
}

TEST(CountryPanel, AnUnknownStoredCountryOpensOnAsiaWithoutNameOrTick) {
    // 500 is not in the table. The picker opens on Asia but keeps 500 as the selected id instead
    // of replacing it with a real country that the player never chose.
    Picker picker(500);
    UISelectCountry& c = picker.picker();
    EXPECT_EQ(c.curSelectContinent, 0);
    EXPECT_EQ(picker.Flags(), picker.Continent("Asia"));
    EXPECT_FALSE(c.countryName->transform().parent()->gameObject().activeSelf());
    EXPECT_FALSE(c.selecyTick->activeSelf());
    EXPECT_EQ(c.selectCountryId, 500);
}

TEST(CountryPanel, ClosingHidesThePanelClicksAndResetsTheTab) {
    // An African country opens tab 2, which makes the return to tab 0 on closing visible.
    Picker picker(CountryOf("Africa", 0));
    UISelectCountry& c = picker.picker();
    EXPECT_EQ(c.curSelectContinent, 2);
    const int clicks = picker.p.Clicks();
    c.close->onClick.Invoke();
    EXPECT_FALSE(picker.p.panels.country->activeSelf());
    EXPECT_EQ(picker.p.Clicks(), clicks + 1);
    EXPECT_EQ(c.curSelectContinent, 0);
}

} // namespace

namespace {

// Here the panels are opened by the start screen's own buttons, which checks the wiring that the
// other tests bypass by activating the country panel directly.
TEST(CountryPanel, TheOwnFlagOnTheStartScreenOpensThePickerAndTheLeaderboardButtonTheBoard) {
    PanelsGame p;
    UIBeginOBView& begin = test_support::BeginScreen();
    test_support::Tap(p.game, begin.btn_selfhead);
    EXPECT_TRUE(p.panels.country->activeSelf());
    test_support::Tap(p.game, p.panels.country->GetComponent<UISelectCountry>()->close);
    EXPECT_FALSE(p.panels.country->activeSelf());
    test_support::Tap(p.game, begin.rank);
    EXPECT_TRUE(p.panels.rank->activeSelf());
}

} // namespace

namespace {

TEST(CountryPanel, AFlagsListenerThatSwitchesTheContinentFromInsideTheClickLeavesThePoolWhole) {
    Picker picker(0, 4);
    UISelectCountry& c = picker.picker();
    engine::Button* flag = picker.FlagOf(picker.Continent("Asia")[3]);
    ASSERT_NE(flag, nullptr);
    // Europe's 15 flags reassign the pool while Asia's flag is being clicked.
    flag->onClick.Add([&] { c.ClickContinent("Europe"); });
    // The picker's own listener runs first and takes Asia's fourth country. The added one then
    // gives the same button to a European flag while its click is still being dispatched, so
    // neither the choice nor the pool may depend on what the button carries afterwards.
    flag->onClick.Invoke();
    EXPECT_EQ(c.selectCountryId, picker.Continent("Asia")[3]) << "the click chose before the switch";
    EXPECT_EQ(picker.Flags(), picker.Continent("Europe"));
    EXPECT_FALSE(c.selecyTick->activeSelf()) << "the choice is not on Europe's page";
    // Four frames outlast the tick's wait of three, so a move begun by the click is over before
    // Asia's page returns and must not have lost the tick.
    picker.p.game.Step(4);
    c.ClickContinent("Asia");
    EXPECT_EQ(picker.Flags(), picker.Continent("Asia"));
    EXPECT_TRUE(c.selecyTick->activeSelf());
}

} // namespace
