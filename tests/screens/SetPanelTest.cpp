// The settings panel: its switches' pictures and the click before the flip.
#include <gtest/gtest.h>

#include "PanelsFixture.h"
#include "engine/core/Transform.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "screens/UIOBSet.h"

namespace {

using engine::PlayerPrefs;
using screens_test::Named;
using screens_test::PanelsGame;
using screens_test::Shown;

// A game started with the given preferences and its settings panel already open. The switches get
// pictures with known names, so a test reads a switch's state as the name of the picture it shows.
class Settings {
public:
    // The pictures go in before the panel is activated, so that its first drawing already uses
    // them. The first of each pair stands for on, the second for off.
    explicit Settings(std::vector<std::pair<std::string, int>> saved = {}) : p(Options(std::move(saved))) {
        set().voloums = {Named("soundOn"), Named("soundOff")};
        set().vibrations = {Named("vibrationOn"), Named("vibrationOff")};
        p.panels.set->SetActive(true);
        p.game.Step();
    }
    // Static because it runs in the initializer of p, before the object has any members to use.
    static test_support::GameHarnessOptions Options(std::vector<std::pair<std::string, int>> saved) {
        test_support::GameHarnessOptions options;
        options.savedInts = std::move(saved);
        return options;
    }
    UIOBSet& set() { return *p.panels.set->GetComponent<UIOBSet>(); }
    std::string Sound() { return State(*set().voloum); }
    std::string Vibration() { return State(*set().vibration); }
    // The picture that changes sits on the button's first child, not on the button itself.
    static std::string State(engine::Button& b) {
        return Shown(b.transform().GetChild(0)->gameObject().GetComponent<engine::Image>());
    }
    PanelsGame p;
};

// Only a stored 1 means off. The third case checks that 2 and -1 show the same picture as 0.
TEST(SetPanel, AFreshInstallShowsBothOnAndOnlyAStoredOneShowsOff) {
    struct Case {
        int sound, vibration;
        const char* soundShown;
        const char* vibrationShown;
    } cases[] = {{0, 0, "soundOn", "vibrationOn"}, {1, 1, "soundOff", "vibrationOff"}, {2, -1, "soundOn", "vibrationOn"}};
    for (const Case& c : cases) {
        // Each case starts its own game, because the values have to be stored before the panel
        // opens.
        Settings s({{"OBVOLOUM", c.sound}, {"OBVIBRATION", c.vibration}});
        EXPECT_EQ(s.Sound(), c.soundShown) << c.sound;
        EXPECT_EQ(s.Vibration(), c.vibrationShown) << c.vibration;
    }
}

// The click is decided by the sound setting as it was before the press. Over the four presses the
// count therefore goes 1, 1, 1, 2: switching the sound off is still heard, switching it on is not.
TEST(SetPanel, TheClickSoundsWithTheSettingReadBeforeTheFlip) {
    Settings s;
    s.set().voloum->onClick.Invoke(); // sound on -> off: it still clicks
    EXPECT_EQ(s.p.Clicks(), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("OBVOLOUM"), 1);
    EXPECT_EQ(s.Sound(), "soundOff");
    s.set().vibration->onClick.Invoke(); // the sound is off: no click
    EXPECT_EQ(s.p.Clicks(), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("OBVIBRATION"), 1);
    EXPECT_EQ(s.Vibration(), "vibrationOff");
    s.set().voloum->onClick.Invoke(); // off -> on: no click
    EXPECT_EQ(s.p.Clicks(), 1);
    EXPECT_EQ(s.Sound(), "soundOn");
    s.set().vibration->onClick.Invoke(); // the next button clicks again
    EXPECT_EQ(s.p.Clicks(), 2);
    EXPECT_EQ(PlayerPrefs::GetInt("OBVIBRATION"), 0);
}

// The flip is not 1 minus the value, which would turn 2 into -1 and 7 into -6. Whatever is stored
// apart from 0 goes to 0, and from there the switch alternates between 0 and 1 again.
TEST(SetPanel, AStoredValueOtherThanZeroOrOneFlipsToZero) {
    Settings s({{"OBVOLOUM", 2}, {"OBVIBRATION", 7}});
    s.set().voloum->onClick.Invoke();
    s.set().vibration->onClick.Invoke();
    EXPECT_EQ(PlayerPrefs::GetInt("OBVOLOUM"), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("OBVIBRATION"), 0);
    EXPECT_EQ(s.Sound(), "soundOn");
}

} // namespace

namespace {

TEST(SetPanel, TheStartScreensButtonOpensItAndItsCloseButtonClosesItAsThatButtonWould) {
    PanelsGame p;
    UIBeginOBView& begin = test_support::BeginScreen();
    test_support::Tap(p.game, begin.set);
    ASSERT_TRUE(p.panels.set->activeSelf());
    ASSERT_TRUE(p.panels.setClose);
    test_support::Tap(p.game, p.panels.setClose);
    EXPECT_FALSE(p.panels.set->activeSelf());
    // Hiding the panel is not enough: the start screen keeps its own openSet flag, and with the
    // flag left set the next press on its button would count as closing, so opening would take two
    // presses.
    EXPECT_FALSE(begin.openSet);
    test_support::Tap(p.game, begin.set);
    EXPECT_TRUE(p.panels.set->activeSelf()) << "one press opens it again";
}

} // namespace

namespace {

// The opening runs from scale 0.85 and alpha 0 up to 1 and is over within 0.3 seconds. Hiding the
// panel on the way puts both at their end values at once, so no half-grown panel is left behind.
TEST(SetPanel, APanelGrowsAndFadesInAsItOpensAndIsWholeWhenHiddenMidWay) {
    PanelsGame p;
    engine::GameObject& panel = *p.panels.set;
    panel.SetActive(true);
    auto* group = panel.GetComponent<engine::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    // No frame has run since SetActive, so the activation itself must set the starting values;
    // otherwise the panel would flash at full size first.
    EXPECT_FLOAT_EQ(panel.transform().localScale().x, 0.85f);
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
    p.game.StepSeconds(0.1f);
    EXPECT_GT(group->alpha, 0.0f);
    EXPECT_LT(group->alpha, 1.0f);
    panel.SetActive(false);
    EXPECT_FLOAT_EQ(panel.transform().localScale().x, 1.0f);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    panel.SetActive(true);
    p.game.StepSeconds(0.3f);
    EXPECT_FLOAT_EQ(panel.transform().localScale().x, 1.0f);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
}

} // namespace
