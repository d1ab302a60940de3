/*
 * Drives the start screen in a headless game and checks what it shows and stores: the best score,
 * country flags, the leaders' flags, the settings panel, the nickname and the hand-over to a run.
 * The tests build their own GameHarness, with saved preferences passed in as options, and reach
 * the screen through BeginScreen(). They then act on it by Tap, by direct calls or by ChangeView.
 * ChangeView(3) leaves the screen and ChangeView(0) opens it again, so work done on closing or
 * opening is checked after such a switch.
 */
#include <gtest/gtest.h>

#include "ScreensFixture.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/OrbitraGameMgr.h"
#include "screens/UIBeginOBView.h"

using engine::PlayerPrefs;
using namespace test_support;

namespace {

// Sets just the country, because the flag test reads no other field of an entry.
Halvard::DataNet::GameRankListInfo Entry(int country) {
    Halvard::DataNet::GameRankListInfo e;
    e.CountryID = country;
    return e;
}

} // namespace

TEST(BeginScreen, OpensWithTheSceneShowingTheBestScoreAndTheOwnFlagFromTheLoadedPictures) {
    GameHarnessOptions options;
    options.assets = true;
    options.savedInts = {{"OBCountry", 12}};
    GameHarness game(WithScreens(options));
    // Written after the harness is built, so the score is checked further down, once the screen
    // has been closed and opened again.
    PlayerPrefs::SetFloat(OrbitraGameMgr::BASTSCORE, 12.345f);
    UIBeginOBView& view = BeginScreen();
    OrbitraGameMgr& mgr = game.mgr();
    EXPECT_TRUE(view.isActiveAndEnabled());
    EXPECT_FALSE(mgr.uiDie->activeSelf());
    EXPECT_FALSE(mgr.uiRestGame->activeSelf());

    ASSERT_EQ(mgr.flags.size(), 57u);
    // Ids run from 0 to 56. The ASSERT stops at a missing picture before the next line would
    // dereference it.
    for (size_t id = 0; id < mgr.flags.size(); ++id) {
        ASSERT_TRUE(mgr.flags[id]) << "flag " << id;
        EXPECT_EQ(mgr.flags[id]->texture()->width(), 96) << "flag " << id;
    }
    EXPECT_EQ(view.img_selfhead->sprite(), mgr.flags[12]);

    mgr.ChangeView(3);
    mgr.ChangeView(0);
    // As a float 12.345 lies slightly above its decimal value, so two decimals give 12.35.
    EXPECT_EQ(view.topScore->text(), "12.35") << "the best score, two decimals, at each opening";
}

TEST(BeginScreen, AStoredCountryTheTableLacksShowsCountryZero) {
    GameHarnessOptions options;
    options.assets = true;
    // 4000 lies far beyond the 57 loaded flags, so the stored id must be checked against the table
    // before it selects a picture.
    options.savedInts = {{"OBCountry", 4000}};
    GameHarness game(WithScreens(options));
    EXPECT_EQ(BeginScreen().img_selfhead->sprite(), game.mgr().flags[0]);
}

TEST(BeginScreen, TheLeadersFlagsFollowTheAnswersLength) {
    GameHarnessOptions options;
    options.assets = true;
    GameHarness game(WithScreens(options));
    UIBeginOBView& view = BeginScreen();
    ASSERT_EQ(view.FirsThree.size(), 3u);
    struct Case {
        Halvard::DataNet::RankConnect::RankList list;
        int shown;
    };
    // One view takes all the cases in turn, so the order matters: the second must hide the third
    // flag that the first left showing, and the last must show all three again. Four entries still
    // fill three places, while an empty list and no list at all both hide everything. Country 56
    // is the highest flag index.
    const Case cases[] = {
        {std::vector{Entry(5), Entry(7), Entry(9), Entry(11)}, 3}, {std::vector{Entry(20), Entry(3)}, 2},
        {std::vector<Halvard::DataNet::GameRankListInfo>{}, 0},    {std::nullopt, 0},
        {std::vector{Entry(1), Entry(2), Entry(56)}, 3},
    };
    for (const Case& c : cases) {
        view.UpdateRank(c.list);
        for (int i = 0; i < 3; ++i) {
            const bool shown = i < c.shown;
            EXPECT_EQ(view.FirsThree[static_cast<size_t>(i)]->gameObject().activeSelf(), shown)
                << c.shown << " " << i;
            // The list is dereferenced only for a shown place. The nullopt case has a count of 0,
            // so it never gets here.
            if (shown) {
                EXPECT_EQ(view.FirsThree[static_cast<size_t>(i)]->sprite(),
                          game.mgr().flags[static_cast<size_t>((*c.list)[static_cast<size_t>(i)].CountryID)]);
            }
        }
    }
}

TEST(BeginScreen, PlayHidesTheScreensElementsArmsTheRunAndTheFirstTouchClosesIt) {
    GameHarness game(WithScreens());
    UIBeginOBView& view = BeginScreen();
    OrbitraGameMgr& mgr = game.mgr();
    EXPECT_FALSE(view.beginGame->gameObject().activeSelf());
    Tap(game, view.playerGame);
    EXPECT_TRUE(mgr.setOver);
    for (auto& o : view.hidGos)
        EXPECT_FALSE(o->activeSelf()) << o->name();
    EXPECT_TRUE(view.beginGame->gameObject().activeSelf());
    EXPECT_TRUE(mgr.skillPointsPro->gameObject().activeSelf());
    EXPECT_FALSE(mgr.cameraFoll) << "the press on Play is the UI's, not the run's";
    EXPECT_TRUE(view.isActiveAndEnabled()) << "Play leaves the screen open";

    // A Step between press and release lets one frame see the touch held down; that is the touch
    // that starts the run.
    game.Press();
    game.Step();
    game.Release();
    game.Step();
    EXPECT_TRUE(mgr.cameraFoll);
    EXPECT_FALSE(mgr.uiBeginView->activeSelf()) << "the first touch hides every screen";
}

TEST(BeginScreen, SettingsToggleOnEachPressAndTheClickSoundFollowsTheSoundSetting) {
    // A stored 1 means sound off: the same two presses must toggle the panel in both passes but
    // record two clicks for 0 and none for 1.
    for (int soundOff : {0, 1}) {
        GameHarnessOptions options;
        options.savedInts = {{"OBVOLOUM", soundOff}};
        GameHarness game(WithScreens(options));
        UIBeginOBView& view = BeginScreen();
        std::vector<std::string> played;
        game.mgr().playSound = [&](const std::string& path, GameSoundKind) { played.push_back(path); };
        // A bare object replaces the settings panel, so the test depends on nothing but its active
        // flag. It starts hidden, so the first press has to open it.
        engine::GameObject& panel = engine::GameObject::CreateUI("SettingsPanel");
        panel.SetActive(false);
        view.uiSet = panel.ref();
        Tap(game, view.set);
        EXPECT_TRUE(panel.activeSelf());
        EXPECT_TRUE(view.openSet);
        Tap(game, view.set);
        EXPECT_FALSE(panel.activeSelf());
        EXPECT_EQ(played.size(), soundOff ? 0u : 2u);
        if (!soundOff) {
            EXPECT_EQ(played[0], OrbitraGameMgr::ClickBtnAudio);
        }
    }
}

TEST(BeginScreen, ANicknameIsStoredOnClosingOnlyWhenItChangedAndHasOneToSixUnits) {
    struct Case {
        const char* typed;
        const char* stored;
    };
    // The limit counts characters and not UTF-8 bytes: the six Chinese characters take 18 bytes
    // and are stored, while the seven are refused just as "Seven77" is. An empty name leaves the
    // old one in place.
    const Case cases[] = {
        {"Orbit", "Orbit"}, {"七个字的名字吧", "old"},
        {"", "old"},        {"六个字名字啊", "六个字名字啊"},
        {"Seven77", "old"}, {"old", "old"},
    };
    for (const Case& c : cases) {
        GameHarnessOptions options;
        options.savedStrings = {{"BenDiName", "old"}};
        GameHarness game(WithScreens(options));
        UIBeginOBView& view = BeginScreen();
        EXPECT_EQ(view.oldName, "old");
        view.changeName->SetText(c.typed);
        // Leaving the start screen is what stores the name; until then the typed text sits in the
        // input field alone.
        game.mgr().ChangeView(3);
        EXPECT_EQ(PlayerPrefs::GetString("BenDiName"), c.stored) << c.typed;
    }
}

TEST(BeginScreen, TheServersNameBecomesTheStoredOneSoClosingDoesNotSendItBack) {
    GameHarnessOptions options;
    options.savedStrings = {{"BenDiName", "old"}};
    GameHarness game(WithScreens(options));
    UIBeginOBView& view = BeginScreen();
    // All three places must change together. Closing compares the field with oldName, so if
    // oldName stayed "old" the server's own name would look like an edit by the player.
    view.ChangeName("Server");
    EXPECT_EQ(view.changeName->text(), "Server");
    EXPECT_EQ(PlayerPrefs::GetString("BenDiName"), "Server");
    EXPECT_EQ(view.oldName, "Server");
}

namespace {

// An element of the screen that empties the screen's list of hidden elements as it is hidden.
class ClearsTheList final : public engine::Component {
public:
    UIBeginOBView* view = nullptr;

protected:
    // Runs while the screen is still walking hidGos, because hiding the object disables its
    // components. Clearing the vector here invalidates any iterator or reference into it, so the
    // walk has to check the list again after each element it hides.
    void OnDisable() override {
        if (view) view->hidGos.clear();
    }
};

} // namespace

TEST(BeginScreen, AnElementThatEmptiesTheListAsPlayHidesItEndsTheWalk) {
    GameHarness game(WithScreens());
    UIBeginOBView& view = BeginScreen();
    // With three or more elements, at least two remain after the first to show that the walk
    // stopped.
    ASSERT_GE(view.hidGos.size(), 3u);
    // The copy keeps the references after the screen's own list has been emptied, so the elements
    // can still be examined.
    std::vector<engine::Ref<engine::GameObject>> elements = view.hidGos;
    elements[0]->AddComponent<ClearsTheList>().view = &view;
    Tap(game, view.playerGame);
    EXPECT_TRUE(game.mgr().setOver);
    EXPECT_FALSE(elements[0]->activeSelf());
    for (size_t i = 1; i < elements.size(); ++i)
        EXPECT_TRUE(elements[i]->activeSelf()) << "no longer in the list: " << elements[i]->name();
}
