// The shop panel and its upgrade widget in the running game scene: buying, the video cells, the press
// counter's milestones, the page toggle, the cells' looks and the upgrade's levels, greying and shake.
#include <gtest/gtest.h>

#include "PanelsFixture.h"
#include "engine/core/Transform.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/FllowSphere.h"
#include "game/MapControl.h"
#include "screens/UIOBSkin.h"
#include "screens/UIOBSkinItem.h"
#include "screens/UIScoreItem.h"
#include "screens/UIScoreShop.h"
#include "screens/UIUPGradeMax.h"

namespace {

using engine::PlayerPrefs;
using screens_test::Named;
using screens_test::PanelsGame;
using screens_test::Shown;
using test_support::GameHarnessOptions;

// Options for a game that finds these preferences already stored when it starts.
GameHarnessOptions Saved(std::vector<std::pair<std::string, int>> ints) {
    GameHarnessOptions options;
    options.savedInts = std::move(ints);
    return options;
}

// A running game with the shop open on its balls page. The accessors look their components up on
// every call, and the pickups page is reached through the balls page, which holds it as scoreUI.
class Shop {
public:
    explicit Shop(GameHarnessOptions options = {}, GameContent content = test_support::ShippedContent())
        : p(std::move(options), std::move(content)) {
        Open();
    }
    // The frame after the activation lets the page set up its cells before a test asks for them.
    // Tests also call this to open the shop again after it was closed.
    void Open() {
        p.panels.shop->SetActive(true);
        p.game.Step();
    }
    UIOBSkin& balls() { return *p.panels.shop->GetComponent<UIOBSkin>(); }
    UIScoreShop& pickups() { return *balls().scoreUI->GetComponent<UIScoreShop>(); }
    // Throws when there is no such cell, so a wrong id ends the test with a message instead of a
    // null access. A test that expects no cell asks CellOf directly.
    ShopCell& Ball(int id) {
        ShopCell* cell = balls().CellOf(id);
        if (!cell) throw std::runtime_error("no ball cell " + std::to_string(id));
        return *cell;
    }
    bool Owned(int id) const { return PlayerPrefs::GetInt("OrbitraSkinID" + std::to_string(id)) == 1; }
    UIUPGradeMax& upgrade() { return *p.panels.shop->GetComponentInChildren<UIUPGradeMax>(true); }

    PanelsGame p;
};

// Checks both sides of the price. With 300 gold the purchase goes through and leaves 0; with 299
// the press still clicks, but gold, ownership, selection, marker and counter all stay as they
// were.
TEST(ShopPanel, AGoldCellIsBoughtWithExactlyItsPriceAndNotWithOneLess) {
    // Ball skin 1 costs 300.
    for (int gold : {300, 299}) {
        Shop shop(Saved({{"OrbitraGetGold", gold}}));
        ShopCell& cell = shop.Ball(1);
        EXPECT_EQ(cell.downInfo->text(), "300");
        // The bar of a gold cell is full with 299 gold as well as with 300: it does not show
        // progress towards the price as a video cell's bar does.
        EXPECT_EQ(cell.slider->value(), 1.0f);
        // Clicks are compared with the count before the press, so sounds from opening the shop
        // would not matter.
        const int clicks = shop.p.Clicks();
        cell.SelectSkin();
        EXPECT_EQ(shop.p.Clicks(), clicks + 1) << "every press clicks";
        const bool bought = gold == 300;
        EXPECT_EQ(shop.Owned(1), bought) << gold;
        EXPECT_EQ(shop.p.game.mgr().PlayerGold(), bought ? 0 : 299);
        EXPECT_EQ(PlayerPrefs::GetInt("OrbitraSelectSphere"), bought ? 1 : 0);
        EXPECT_EQ(shop.balls().selectIndex, bought ? 1 : 0);
        EXPECT_EQ(shop.balls().selectState->parent() == &cell.transform(), bought);
        EXPECT_EQ(cell.canClick, bought);
        EXPECT_EQ(cell.slider->gameObject().activeSelf(), !bought);
        EXPECT_EQ(cell.back->activeSelf(), bought);
        EXPECT_EQ(cell.downInfo->gameObject().activeSelf(), !bought) << "the marked cell hides its line";
        EXPECT_EQ(PlayerPrefs::GetInt("OrbitraSkinCount"), bought ? 1 : 0);
        if (bought) {
            // The label reads "obtained". It is set even though the line is hidden while the cell
            // carries the marker.
            EXPECT_EQ(cell.downInfo->text(), "已获得");
            ASSERT_TRUE(shop.p.game.follower().go);
            EXPECT_EQ(shop.p.game.follower().go->indexId, 1) << "the follower wears the bought skin";
        }
    }
}

// Video cells compare the number of videos watched with the number needed: 1 of 2 gives "1/2" and
// a half-full bar, and 2 of 2 unlocks the item. Gold plays no part, so the 50 stay.
TEST(ShopPanel, AVideoCellIsTakenOnceEnoughVideosAreWatchedAndStaysLockedBelow) {
    // Ball skin 2 needs 2 videos, pickup look 4 needs 6.
    {
        Shop shop(Saved({{"OrbitraLookADCount", 1}}));
        ShopCell& cell = shop.Ball(2);
        EXPECT_EQ(cell.downInfo->text(), "1/2");
        EXPECT_FLOAT_EQ(cell.slider->value(), 0.5f);
        cell.SelectSkin();
        EXPECT_FALSE(shop.Owned(2));
        EXPECT_EQ(PlayerPrefs::GetInt("OrbitraSkinCount"), 0) << "a press that takes nothing is not counted";
        EXPECT_EQ(PlayerPrefs::GetInt("OrbitraSelectSphere"), 0);
    }
    {
        Shop shop(Saved({{"OrbitraLookADCount", 2}, {"OrbitraGetGold", 50}}));
        ShopCell& cell = shop.Ball(2);
        cell.SelectSkin();
        EXPECT_TRUE(shop.Owned(2));
        EXPECT_EQ(shop.p.game.mgr().PlayerGold(), 50) << "videos cost no gold";
        EXPECT_EQ(PlayerPrefs::GetInt("OrbitraSelectSphere"), 2);
        EXPECT_EQ(cell.downInfo->text(), "已获得");
        EXPECT_EQ(PlayerPrefs::GetInt("OrbitraSkinCount"), 1);
        // The second press finds the item already owned and only equips it. Counting it would
        // bring the milestone events on without a new item.
        cell.SelectSkin();
        EXPECT_EQ(PlayerPrefs::GetInt("OrbitraSkinCount"), 1) << "equipping an owned item is not counted";
    }
    {
        Shop shop(Saved({{"OrbitraLookADCount", 6}}));
        // The pickups page has to be opened and given a frame before its cells are looked up.
        shop.balls().OpenScoreSkin();
        shop.p.game.Step();
        ShopCell* cell = shop.pickups().CellOf(4);
        ASSERT_NE(cell, nullptr);
        cell->SelectSkin();
        // Pickups keep their ownership, selection and counter under keys of their own, apart from
        // those of the balls.
        EXPECT_EQ(PlayerPrefs::GetInt("scoretemsID4"), 1);
        EXPECT_EQ(PlayerPrefs::GetInt("SCOREEFFECTSKIN"), 4);
        EXPECT_EQ(PlayerPrefs::GetInt("OrbitraScoreCount"), 1);
    }
}

// The two kinds of milestone differ. For balls the name holds until the next step, with steps at
// 2, 5 and 8, so a count of 7 still gives "ball2". For pickups only the counts 2, 3 and 4 have a
// name, and from 5 on the result is empty again.
TEST(ShopPanel, MilestoneEventsFollowTheCountOfPresses) {
    struct Case {
        int c;
        const char* ball;
        const char* score;
    } cases[] = {{0, "", ""},           {1, "", ""},           {2, "ball1", "Energy1"}, {3, "ball1", "Energy2"},
                 {4, "ball1", "Energy3"}, {5, "ball2", ""},      {7, "ball2", ""},        {8, "ball3", ""},
                 {9, "ball3", ""},      {100, "ball3", ""}};
    for (const Case& c : cases) {
        EXPECT_EQ(UIOBSkinItem::MilestoneOf(c.c), c.ball) << c.c;
        EXPECT_EQ(UIScoreItem::MilestoneOf(c.c), c.score) << c.c;
    }
    // Through presses: the first counted one sends nothing, the second "ball1".
    Shop shop(Saved({{"OrbitraGetGold", 5000}}));
    // This purchase brings the count to 1, whose milestone name is empty, and an empty name must
    // not be sent as an event. The next purchase makes it 2.
    shop.Ball(1).SelectSkin();
    EXPECT_EQ(shop.p.EventNames(), std::vector<std::string>{});
    shop.Ball(3).SelectSkin();
    EXPECT_EQ(shop.p.EventNames(), std::vector<std::string>{"ball1"});
    EXPECT_EQ(shop.p.events.back().target, InformationCollection::IcSdkEnum::All);
}

TEST(ShopPanel, ThePageToggleSwitchesBetweenTheBallsAndThePickups) {
    Shop shop;
    UIOBSkin& balls = shop.balls();
    EXPECT_TRUE(balls.sphereUI->activeSelf());
    EXPECT_FALSE(balls.scoreUI->activeSelf());
    balls.changeShow->onClick.Invoke();
    EXPECT_FALSE(balls.sphereUI->activeSelf());
    EXPECT_TRUE(balls.scoreUI->activeSelf());
    shop.p.game.Step();
    EXPECT_EQ(shop.pickups().cells.size(), 6u);
    balls.changeShow->onClick.Invoke();
    EXPECT_TRUE(balls.sphereUI->activeSelf());
    EXPECT_FALSE(balls.scoreUI->activeSelf());
    // One click for each press of the toggle; the back button has not been pressed yet.
    EXPECT_EQ(shop.p.Clicks(), 2);
    balls.back->onClick.Invoke();
    EXPECT_FALSE(shop.p.panels.shop->activeSelf());
    EXPECT_TRUE(balls.openUI);
}

// Tables with a ball model missing its row, a video item that needs nothing, and an unknown way.
GameContent OddTables() {
    GameContent c = test_support::ShippedContent();
    // The table is copied before it is changed, since the content holds it through a shared
    // pointer and other holders must not see the edits.
    auto skins = std::make_shared<SkinConfig>(*c.tables.skins);
    // After this erase, index and id no longer agree: items[3] is now skin 4 and items[4] is skin
    // 5.
    skins->items.erase(skins->items.begin() + 3);
    skins->items[3].getWay = 0; // skin 4: videos, none needed
    skins->items[3].maxCount = 0;
    skins->items[4].getWay = 5; // skin 5: a way this game does not know, shown as videos
    skins->items[4].maxCount = 4;
    c.tables.skins = skins;
    return c;
}

// With the row of skin 3 gone, a lookup by position would be off by one from there on: the cell at
// index 4 belongs to skin 5. The stored selection 4 must therefore be resolved by id.
TEST(ShopPanel, CellsAreFoundByTheirIdAModelWithoutARowGetsNoneAndOddRowsShowSoundly) {
    Shop shop(Saved({{"OrbitraSelectSphere", 4}, {"OrbitraLookADCount", 1}}), OddTables());
    UIOBSkin& balls = shop.balls();
    ASSERT_EQ(balls.cells.size(), 7u);
    EXPECT_EQ(balls.CellOf(3), nullptr);
    EXPECT_EQ(balls.selectState->parent(), &shop.Ball(4).transform()) << "the marker is on skin 4, not the fifth cell";
    ShopCell& none = shop.Ball(4);
    EXPECT_EQ(none.downInfo->text(), "1/0");
    // With 0 videos needed, watched divided by needed has no usable value, so the bar is simply
    // full.
    EXPECT_EQ(none.slider->value(), 1.0f) << "nothing to watch is a full bar";
    ShopCell& odd = shop.Ball(5);
    // In both lists the first picture is for videos and the second for gold. UpdateData has to run
    // afterwards, because the cell was already drawn without them.
    odd.ticks = {Named("video"), Named("gold")};
    odd.upColor = {Named("videoBar"), Named("goldBar")};
    odd.UpdateData();
    EXPECT_EQ(Shown(odd.tickImage.Get()), "video");
    EXPECT_EQ(Shown(odd.sliderFill.Get()), "videoBar");
    EXPECT_EQ(odd.downInfo->text(), "1/4");
    // The gold cell gets the same two lists, which shows that the unknown way falls back to the
    // video pictures and the lists are not just read at their first entry.
    ShopCell& gold = shop.Ball(1);
    gold.ticks = odd.ticks;
    gold.upColor = odd.upColor;
    gold.UpdateData();
    EXPECT_EQ(Shown(gold.tickImage.Get()), "gold");
    EXPECT_EQ(Shown(gold.sliderFill.Get()), "goldBar");
}

// The page has six looks, 0 to 5, so a stored 9 points past the end. It must be replaced before it
// is used to find a cell for the marker.
TEST(ShopPanel, AStoredPickupLookOutOfRangeMarksTheFirst) {
    Shop shop(Saved({{"SCOREEFFECTSKIN", 9}}));
    shop.balls().OpenScoreSkin();
    shop.p.game.Step();
    EXPECT_EQ(shop.pickups().selectIndex, 0);
    EXPECT_EQ(shop.pickups().selectState->parent(), &shop.pickups().CellOf(0)->transform());
}

// The cases are gold exactly equal to the price, gold one below it, and the top level, where no
// amount of gold makes a further upgrade possible.
TEST(ShopPanel, UpgradeShowsItsLevelPriceAndAttentionOnlyWhenAffordable) {
    struct Case {
        int grade, gold;
        const char* level;
        const char* price;
        bool canUp;
    } cases[] = {{0, 150, "Lv: 0", "150", true}, {1, 199, "Lv: 1", "200", false}, {9, 99999, "MAX", "--", false}};
    for (const Case& c : cases) {
        Shop shop(Saved({{"SKILLGRADEPROPERTY2", c.grade}, {"OrbitraGetGold", c.gold}}));
        UIUPGradeMax& up = shop.upgrade();
        EXPECT_EQ(up.level->text(), c.level);
        EXPECT_EQ(up.gold->text(), c.price);
        EXPECT_EQ(up.canUp, c.canUp);
        // The button depends on the level alone. With 199 gold at level 1 the widget is grey, yet
        // the button can still be pressed; only level 9 disables it.
        EXPECT_EQ(up.upgrade->interactable(), c.grade < 9);
        EXPECT_EQ(up.level->material(), c.canUp ? engine::UIMaterial::Normal : engine::UIMaterial::Grey) << c.grade;
        bool played = false;
        // 260 frames are a little more than one interval, so an affordable upgrade has to play
        // once. The loop stops at the first sign of it, and the other cases run all the frames to
        // show that nothing plays.
        for (int frame = 0; frame < 260 && !played; ++frame) {
            shop.p.game.Step();
            played = up.ani->IsPlaying();
        }
        EXPECT_EQ(played, c.canUp) << "about every 250 frames while affordable";
    }
}

// Follows 400 gold through three presses: 150 leaves 250, 200 leaves 50, and the third price of
// 270 is refused. "Skill" goes out on every press, while "SkillLevel" is sent only with a purchase
// and carries the level just reached.
TEST(ShopPanel, AnUpgradeBuysTheNextLevelAndSendsItsEvents) {
    Shop shop(Saved({{"OrbitraGetGold", 400}}));
    UIUPGradeMax& up = shop.upgrade();
    up.UpGrade();
    OrbitraGameMgr& mgr = shop.p.game.mgr();
    EXPECT_EQ(mgr.GetSkillGrade(2), 1);
    EXPECT_EQ(mgr.PlayerGold(), 250);
    ASSERT_EQ(shop.p.EventNames(), (std::vector<std::string>{"Skill", "SkillLevel"}));
    EXPECT_EQ(static_cast<int>(shop.p.events[0].target), 6);
    EXPECT_EQ(shop.p.events[1].target, InformationCollection::IcSdkEnum::WGR);
    EXPECT_EQ(shop.p.events[1].parameters.at("level"), "1");
    EXPECT_EQ(up.level->text(), "Lv: 1");
    up.UpGrade(); // 200 of the 250 left
    EXPECT_EQ(mgr.GetSkillGrade(2), 2);
    up.UpGrade(); // 270 > 50: only the click and "Skill"
    EXPECT_EQ(mgr.GetSkillGrade(2), 2);
    EXPECT_EQ(shop.p.EventNames().back(), "Skill");
    EXPECT_EQ(shop.p.Clicks(), 3);
}

// The shake and the scaling back take time, and the animator is off until both are done. A second
// purchase in between must end the first way back; if that kept running, it would switch the
// animator on during the new shake.
TEST(ShopPanel, APurchaseDuringTheShakeFinishesItsWayBackFirst) {
    Shop shop(Saved({{"OrbitraGetGold", 5000}}));
    UIUPGradeMax& up = shop.upgrade();
    engine::Transform& t = up.transform();
    up.UpGrade();
    EXPECT_FALSE(up.ani->enabled()) << "the animator rests while the widget shakes";
    shop.p.game.StepSeconds(1.5f); // the shake is over; the scale is on its way back
    EXPECT_FALSE(up.ani->enabled());
    up.UpGrade();
    // This is 2.2 seconds after the first purchase but only 0.7 after the second, so the animator
    // may not be on yet.
    shop.p.game.StepSeconds(0.7f); // where the first way back would have ended
    EXPECT_FALSE(up.ani->enabled()) << "nothing switches the animator on in the middle of the new shake";
    shop.p.game.StepSeconds(2.5f);
    EXPECT_TRUE(up.ani->enabled());
    // The scale has to be exactly 1 again, so that repeated purchases don't leave the widget a
    // little larger or smaller each time.
    EXPECT_EQ(t.localScale(), (engine::Vector3{1, 1, 1}));
}

} // namespace

namespace {

TEST(ShopPanel, CellsShowTheirModelsPicturesForNotOwnedAndOwnedAndTheBadgeOfTheirWay) {
    GameHarnessOptions options;
    // With assets the game loads the real pictures, so the names checked below are those of the
    // loaded files rather than names given by the test.
    options.assets = true;
    options.savedInts = {{"OrbitraGetGold", 300}};
    Shop shop(options);
    // Ball skin 0 is owned from the start, with nothing saved for it. An owned item shows its
    // "Select" picture, one not yet owned its "Locked" picture, and a purchase swaps them at once.
    EXPECT_EQ(Shown(shop.Ball(0).skin.Get()), "Ball/SolidSelect");
    EXPECT_EQ(Shown(shop.Ball(1).skin.Get()), "Ball/RingedLocked");
    EXPECT_EQ(Shown(shop.Ball(1).tickImage.Get()), "Shop/TickGold");
    EXPECT_EQ(Shown(shop.Ball(2).tickImage.Get()), "Shop/TickVideo");
    EXPECT_EQ(Shown(shop.Ball(2).sliderFill.Get()), "Shop/BarVideo");
    EXPECT_FALSE(shop.Ball(0).tickImage->gameObject().activeSelf()) << "no badge on an owned item";
    shop.Ball(1).SelectSkin();
    EXPECT_EQ(Shown(shop.Ball(1).skin.Get()), "Ball/RingedSelect");
    shop.balls().OpenScoreSkin();
    shop.p.game.Step();
    EXPECT_EQ(Shown(shop.pickups().CellOf(0)->skin.Get()), "Pickup/DiamondSelect");
    EXPECT_EQ(Shown(shop.pickups().CellOf(5)->skin.Get()), "Pickup/MoonLocked");
}

} // namespace

namespace {

// Goes through pointer presses at the centre of each object instead of calling SelectSkin, so it
// also fails when a button lies under something else or is laid out off the screen.
TEST(ShopPanel, TheStartScreensShopButtonOpensItAndAFingerBuysACell) {
    PanelsGame p(Saved({{"OrbitraGetGold", 300}}));
    EXPECT_FALSE(p.panels.shop->activeSelf());
    test_support::Tap(p.game, test_support::BeginScreen().shop);
    ASSERT_TRUE(p.panels.shop->activeSelf());
    UIOBSkin& balls = *p.panels.shop->GetComponent<UIOBSkin>();
    ShopCell* cell = balls.CellOf(1);
    ASSERT_NE(cell, nullptr);
    p.game.Step();
    test_support::Tap(p.game, cell->gameObject());
    EXPECT_EQ(PlayerPrefs::GetInt("OrbitraSkinID1"), 1);
    EXPECT_EQ(p.game.mgr().PlayerGold(), 0);
    test_support::Tap(p.game, balls.back);
    EXPECT_FALSE(p.panels.shop->activeSelf());
}

} // namespace

namespace {

// Listeners run in the middle of SelectSkin and may close the shop, destroy another cell or turn
// the page. The purchase must still be completed, and later walks over the cells must cope with
// the one that is gone.
TEST(ShopPanel, ListenersThatCloseTheShopAndDestroyACellFromInsideAPressLeaveItWhole) {
    Shop shop(Saved({{"OrbitraGetGold", 5000}}));
    ShopCell& bought = shop.Ball(1);
    engine::GameObject& doomed = shop.Ball(5).gameObject();
    // The listener refers to the doomed object, which does not outlive the next frame, so cell 1
    // is not pressed a second time in this test.
    bought.select.Add([&](int) {
        shop.p.panels.shop->SetActive(false);
        doomed.engine().Destroy(doomed);
    });
    // The first purchase has no milestone to send, so this toggle only comes into play with the
    // second one.
    shop.p.game.mgr().eventSent.Add([&](const std::string&, const std::map<std::string, std::string>&,
                                        InformationCollection::IcSdkEnum) { shop.balls().OpenScoreSkin(); });
    bought.SelectSkin();
    EXPECT_TRUE(shop.Owned(1));
    EXPECT_EQ(PlayerPrefs::GetInt("OrbitraSkinCount"), 1);
    EXPECT_FALSE(shop.p.panels.shop->activeSelf());
    // The cell is looked up only after a frame, which gives the destruction time to take effect.
    shop.p.game.Step();
    EXPECT_EQ(shop.balls().CellOf(5), nullptr);
    shop.Open(); // the page walks its cells, one of them gone
    EXPECT_EQ(shop.balls().selectState->parent(), &bought.transform());
    // The closing listener hangs on cell 1 alone, so the shop stays open here. The event turns the
    // page once, which leaves openUI false, and skin 3 must be owned all the same.
    shop.Ball(3).SelectSkin(); // the second counted press: "ball1", heard while the page toggles
    EXPECT_FALSE(shop.balls().openUI);
    EXPECT_TRUE(shop.Owned(3));
}

} // namespace
