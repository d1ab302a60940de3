/*
 * Runs the start-up scene's switch into a game scene frame by frame and checks when each step
 * happens and what it leaves behind. A test writes a setting, and perhaps a scene file, into a
 * temporary assets folder, then starts an engine and lets frames run; results are read through the
 * application root, the active scene and the captured log. Files have to be written before the
 * frame that reads them, since the setting is loaded in frame 2. The asset root, the root
 * instance, the log channels and the engine settings are process-wide, so tests put some of them
 * back by hand.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets/AssetBundleLoader.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/RectTransform.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/platform/Settings.h"
#include "engine/platform/SystemInfo.h"
#include "engine/core/Application.h"
#include "base/CommonTool.h"
#include "logging/XDebug.h"
#include "shell/Const.h"
#include "shell/HVMain.h"
#include "shell/StartupScene.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

using namespace Halvard;
using engine::Engine;

namespace {

// A temporary assets folder with a game setting (or none), and a running engine with the start-up scene.
class GameSwitch : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = folder_.Path();
        std::filesystem::create_directories(root_ / "Tetherorb");
        engine::AssetDatabase::SetRoot(root_);
        engine::Debug::SetConsoleEnabled(false);
    }
    // The engine goes first, while the temporary folder and the log capture still exist; as
    // members they are destroyed only after TearDown.
    void TearDown() override {
        engine_.reset();
        engine::Debug::SetConsoleEnabled(true);
        NXBasic::Common::XDebug::Reset();
    }
    // The file is read back as Assets/Tetherorb/GameSetting.asset: the Assets/ prefix stands for
    // the root folder and has no folder of its own on disk.
    void WriteSetting(const std::string& json) { Write("Tetherorb/GameSetting.asset", json); }
    // Replaces an existing file. The stream is a temporary, so it is closed at the end of its
    // statement and the text is on disk when the call returns.
    void Write(const std::string& rel, const std::string& text) {
        std::filesystem::create_directories((root_ / rel).parent_path());
        std::ofstream(root_ / rel) << text;
    }
    // Only asks for the start-up scene. It is built at the end of the first frame, so a test must
    // run a frame before it can use the root.
    void Start() {
        engine_ = std::make_unique<Engine>();
        Core::RegisterStartupScene();
        // The builder stands in for the real game scene. It notes the frame in which it runs,
        // which lets tests check the exact timing of the load.
        engine::SceneManager::RegisterScene("Tetherorb/GameMain", [this](engine::Scene&) {
            gameSceneBuiltAt = engine::Time::frameCount();
            engine::GameObject::Create("GameManager");
        });
        engine::SceneManager::LoadScene(std::string(Core::kStartupScene));
    }
    // Goes through the root instance without a null check, so at least one frame must have run
    // since Start.
    Main::LoadWindow* Window() { return Main::HVMain::Instance()->GameCenter().loadWin(); }
    engine::Vector2 PicturePosition() { return Window()->img_load->gameObject().rectTransform()->anchoredPosition(); }
    bool Logged(const std::string& text) const { return log_.Has(text); }

    test_support::TempFolder folder_{"shell"};
    test_support::LogCapture log_;
    std::filesystem::path root_;
    // Held by pointer so that a test can end the engine and start another one half way through.
    std::unique_ptr<Engine> engine_;
    int gameSceneBuiltAt = -1;
};

// The stored name differs from the folder's on purpose, to show which of the two wins. Orientation
// 1 is portrait. No test writes L.png, and the window still appears without it.
const char* kPortrait = R"({"GameName":"Other","ScreenOrientation":1,"LoadingImge":"Assets/Tetherorb/L.png"})";

}  // namespace

TEST_F(GameSwitch, SwitchesIntoTheGameSceneStepByStep) {
    WriteSetting(kPortrait);
    // The presence of this file selects the bundle path. The scene's content still comes from the
    // builder registered in Start.
    Write("Tetherorb/GameMain.scene", "{}");
    Start();
    engine_->RunFrame();  // frame 1: the start-up scene is built at its end
    ASSERT_NE(Main::HVMain::Instance(), nullptr);
    engine_->RunFrame();  // frame 2: Start asks for the switch; step 1 loads the setting
    auto& center = Main::HVMain::Instance()->GameCenter();
    ASSERT_NE(center.CurSetting(), nullptr);
    EXPECT_EQ(center.CurSetting()->GameName, "Tetherorb") << "the requested name replaces the stored one";
    EXPECT_EQ(engine::Screen::orientation(), engine::ScreenOrientation::Portrait);
    ASSERT_NE(Window(), nullptr);
    EXPECT_TRUE(Window()->gameObject().activeSelf());
    // In portrait the picture sits 132 above the centre; the landscape test expects 0.
    EXPECT_EQ(PicturePosition(), engine::Vector2(0, 132));
    EXPECT_EQ(center.Assets(), nullptr) << "the new loader becomes current one frame later";
    engine_->RunFrame();
    EXPECT_NE(center.Assets(), nullptr);
    // More than enough: the window goes 62 frames after frame 3, at frame 65, and this runs up to
    // frame 123.
    engine_->Run(120);
    EXPECT_EQ(engine_->activeScene().name(), "Tetherorb/GameMain");
    EXPECT_NE(engine::GameObject::Find("HVMain"), nullptr) << "the root survives the scene load";
    EXPECT_FALSE(Window()->gameObject().activeSelf()) << "the load window is hidden once the scene is there";
    // Bundle path: 0.5 s after frame 3 the bundle is checked, a frame later the scene is asked for
    // asynchronously, and it is built at the end of the frame after that.
    EXPECT_EQ(gameSceneBuiltAt, 3 + 30 + 2);
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log_.Lines().empty()) << log_.Texts().front();
}

// Frames counted from step 2's (the frame the new loader becomes current); 60 frames make a second.
TEST_F(GameSwitch, EachStepRunsInALaterFrameAndTheWindowGoesOnlyAfterTheScene) {
    struct Case {
        const char* name;
        bool bundle;
        int sceneBuilt;  // the end of this frame
        // With a bundle, step 3 falls on 30, step 4 on 31, step 5 on 61 and step 6 on 62. The
        // second half second therefore counts from step 4, not from the scene's build at 32.
        int windowHidden;
    } cases[] = {
        // 0.5 s: step 3 sees no bundle and loads by name; step 6 in the next frame.
        {"without a bundle", false, 30, 31},
        // 0.5 s: step 3; +1: step 4 asks for the scene, built a frame later; +0.5 s: step 5; +1: step 6.
        {"with a bundle", true, 32, 62},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Assigning a new engine in Start would construct it before the old one is destroyed.
        // Ending the old one here keeps two engines from existing at once.
        engine_.reset();
        // A scene file left by another case would select the bundle path. Removing a file that
        // does not exist is not an error.
        std::filesystem::remove(root_ / "Tetherorb/GameMain.scene");
        WriteSetting(kPortrait);
        if (c.bundle) Write("Tetherorb/GameMain.scene", "{}");
        gameSceneBuiltAt = -1;
        Start();
        int stepTwo = -1, hidden = -1;
        // The limit only matters when the window never goes; hidden then stays -1 and the check
        // below fails.
        for (int i = 0; i < 150 && hidden < 0; ++i) {
            engine_->RunFrame();
            int frame = engine::Time::frameCount();
            if (stepTwo < 0 && Main::HVMain::Instance()->GameCenter().Assets()) stepTwo = frame;
            // The window is also inactive before step 1 shows it, so hiding counts only from step
            // 2 on.
            if (stepTwo >= 0 && !Window()->gameObject().activeSelf()) hidden = frame;
        }
        ASSERT_GE(stepTwo, 0);
        // Taking the difference leaves out the frames spent before step 2, so the numbers depend
        // on the switch alone.
        EXPECT_EQ(gameSceneBuiltAt - stepTwo, c.sceneBuilt);
        EXPECT_EQ(hidden - stepTwo, c.windowHidden);
        EXPECT_EQ(engine_->activeScene().name(), "Tetherorb/GameMain");
    }
}

// The window's bar moves on with each step of the switch, never back, and is full when the window goes.
TEST_F(GameSwitch, TheLoadWindowsBarMovesOnWithTheLoadAndIsFullAtTheEnd) {
    for (bool bundle : {false, true}) {
        SCOPED_TRACE(bundle ? "with a bundle" : "without a bundle");
        engine_.reset();
        std::filesystem::remove(root_ / "Tetherorb/GameMain.scene");
        WriteSetting(kPortrait);
        if (bundle) Write("Tetherorb/GameMain.scene", "{}");
        Start();
        float last = 0, lastWidth = 0, full = -1;
        int rises = 0;
        bool shown = false;
        for (int i = 0; i < 150; ++i) {
            engine_->RunFrame();
            Main::LoadWindow* window = Window();
            if (!window) continue;
            // An inactive window means two things: before it was first shown the loop waits,
            // afterwards the switch is over and the loop ends.
            if (!window->gameObject().activeSelf()) {
                if (shown) break;
                continue;
            }
            shown = true;
            EXPECT_GE(window->progress(), last);
            // The drawn value follows the reported progress and may lag behind it, but must not
            // run ahead.
            EXPECT_LE(window->shownProgress(), window->progress());
            // The comparison adds 1 for each frame in which the progress went up, and must come
            // before last is updated.
            rises += window->progress() > last;
            last = window->progress();
            // Updated only while the window is active, so after the loop it holds the value of the
            // last visible frame.
            full = window->shownProgress();
            const float width = window->progressFill->rectTransform().sizeDelta().x;
            EXPECT_GE(width, lastWidth);
            lastWidth = width;
        }
        ASSERT_TRUE(shown);
        EXPECT_GE(rises, 3);
        EXPECT_FLOAT_EQ(last, 1.0f);
        EXPECT_GT(full, 0.5f); // the bar has come more than half way by the last frame shown
        EXPECT_GT(lastWidth, 180.0f);
    }
}

// No scene file is written, so step 3 finds no bundle. Orientation 3 is landscape left.
TEST_F(GameSwitch, WithoutABundleTheSceneLoadsByName) {
    WriteSetting(R"({"ScreenOrientation":3,"LoadingImge":"Assets/Tetherorb/L.png"})");
    Start();
    engine_->Run(2);
    EXPECT_EQ(engine::Screen::orientation(), engine::ScreenOrientation::LandscapeLeft);
    EXPECT_EQ(PicturePosition(), engine::Vector2(0, 0));
    // Makes 62 frames in all. Step 2 falls on frame 3, the scene is built at frame 33 and the
    // window goes at frame 34.
    engine_->Run(60);
    EXPECT_EQ(engine_->activeScene().name(), "Tetherorb/GameMain");
    EXPECT_FALSE(Window()->gameObject().activeSelf());
}

// A null picture path keeps the window hidden in every frame, yet the switch itself still
// completes.
TEST_F(GameSwitch, ASettingWithoutPictureNeverShowsTheLoadWindow) {
    WriteSetting(R"({"ScreenOrientation":1,"LoadingImge":null})");
    Start();
    for (int i = 0; i < 60; ++i) {
        engine_->RunFrame();
        ASSERT_FALSE(Window()->gameObject().activeSelf()) << "frame " << i;
    }
    EXPECT_EQ(engine_->activeScene().name(), "Tetherorb/GameMain");
}

TEST_F(GameSwitch, AMissingSettingLogsAndLoadsNoScene) {
    // Starts from reset channels, so whether the message appears depends on what the root itself
    // switches on.
    NXBasic::Common::XDebug::Reset();
    Start();
    engine_->Run(60);
    EXPECT_TRUE(Logged("[sys]NO GameSetting:Tetherorb"));
    EXPECT_EQ(engine_->activeScene().name(), Core::kStartupScene);
    EXPECT_FALSE(Window()->gameObject().activeSelf());
    EXPECT_EQ(Main::HVMain::Instance()->GameCenter().CurSetting(), nullptr);
    EXPECT_NE(Main::HVMain::Instance()->GameCenter().Assets(), nullptr) << "the new loader is current all the same";
}

TEST_F(GameSwitch, ASecondSwitchKeepsTheOldLoaderUntilTheNextFrame) {
    const std::string oldSetting = "Assets/Tetherorb/GameSetting.asset";
    WriteSetting(kPortrait);
    Write("Other/GameSetting.asset", R"({"ScreenOrientation":3})");
    Start();
    // Start registers only the first game's scene. The builder is empty because just the active
    // scene's name is checked.
    engine::SceneManager::RegisterScene("Other/GameMain", [](engine::Scene&) {});
    engine_->Run(120);
    auto& center = Main::HVMain::Instance()->GameCenter();
    engine::AssetBundleLoader* old = center.Assets();
    ASSERT_NE(old, nullptr);
    ASSERT_EQ(old->ReferenceCount(oldSetting), 1) << "the setting's handle is kept";
    // Raises the count to 2, which is why a count of 1 after the switch proves that the game
    // centre let go of its own handle.
    engine::AssetHandle kept = old->LoadAsset(oldSetting);

    center.SwitchGame("Other");  // step 1 runs in the call
    EXPECT_EQ(old->ReferenceCount(oldSetting), 1) << "the old setting's handle is released from the current loader";
    EXPECT_EQ(center.Assets(), old);
    EXPECT_TRUE(kept) << "the old loader's assets stay valid until the next frame";
    ASSERT_NE(center.CurSetting(), nullptr);
    EXPECT_EQ(center.CurSetting()->GameName, "Other");
    EXPECT_EQ(engine::Screen::orientation(), engine::ScreenOrientation::LandscapeLeft);

    engine_->RunFrame();  // step 2
    // From here on old points to a destroyed loader, so it may be compared but not dereferenced.
    EXPECT_NE(center.Assets(), old);
    EXPECT_EQ(center.Assets()->GameName(), "Other");
    EXPECT_FALSE(kept) << "the old loader is destroyed";
    // The second game has no scene file, so its scene loads by name 30 frames after step 2.
    engine_->Run(60);
    EXPECT_EQ(engine_->activeScene().name(), "Other/GameMain");
    EXPECT_TRUE(log_.Errors().empty()) << log_.Errors().front();
}

TEST_F(GameSwitch, ASettingThatIsNotASettingStopsTheSwitch) {
    // Valid JSON, but an array instead of an object.
    WriteSetting("[1, 2, 3]");
    Start();
    engine_->Run(60);
    EXPECT_TRUE(Logged("[sys]Assets/Tetherorb/GameSetting.asset is not a game setting: not a JSON object"));
    EXPECT_EQ(engine_->activeScene().name(), Core::kStartupScene);
    EXPECT_EQ(Main::HVMain::Instance()->GameCenter().CurSetting(), nullptr);
    // Unlike a missing setting, which still lets the new loader become current, a malformed one
    // ends the switch before step 2.
    EXPECT_EQ(Main::HVMain::Instance()->GameCenter().Assets(), nullptr) << "the loader is left as it was";
}

TEST_F(GameSwitch, SwitchingToTheLoadedGameDoesNothing) {
    WriteSetting(kPortrait);
    Start();
    // The first switch is over by frame 34, so none of its steps can disturb the count taken
    // below.
    engine_->Run(60);
    auto* loader = Main::HVMain::Instance()->GameCenter().Assets();
    size_t routines = engine_->routines().RunningCount();
    Main::HVMain::Instance()->GameCenter().SwitchGame("Tetherorb");
    // No frame runs between the two counts, so a routine that ends by itself cannot hide a newly
    // started one.
    EXPECT_EQ(engine_->routines().RunningCount(), routines);
    // A replaced loader would show up in the very next frame.
    engine_->Run(5);
    EXPECT_EQ(Main::HVMain::Instance()->GameCenter().Assets(), loader);
}

TEST_F(GameSwitch, AnEnginesEndTakesTheRootsProcessStateWithIt) {
    // Landscape differs from the portrait a new engine starts with, so a leftover orientation
    // would be noticed.
    WriteSetting(R"({"GameName":"Other","ScreenOrientation":3,"LoadingImge":"Assets/Tetherorb/L.png"})");
    Start();
    engine_->Run(3);
    ASSERT_NE(Main::HVMain::Instance(), nullptr);
    EXPECT_EQ(engine::Screen::orientation(), engine::ScreenOrientation::LandscapeLeft);
    EXPECT_NE(NXBasic::Common::XDebug::LogState(), 0u) << "the root switched its channels on";
    // Copied while the first engine runs; it only serves the failure message further down.
    std::vector<std::string> urls = Main::GameInfo::ADCfgUrl();
    engine_.reset();
    EXPECT_EQ(Main::HVMain::Instance(), nullptr);
    EXPECT_EQ(NXBasic::Common::XDebug::LogState(), 0u);
    EXPECT_EQ(NXBasic::Common::XDebug::Key2Name(NXBasic::Common::XDebug::kDefaultKey), "NoName");
    // The next engine formats the ad address again from its own settings.
    std::string before = engine::Settings::GetString("AdConfigServiceUrl");
    engine::Settings::Set("AdConfigServiceUrl", "http://127.0.0.1:9");
    {
        Engine next;
        EXPECT_EQ(engine::Screen::orientation(), engine::ScreenOrientation::Portrait);
        ASSERT_EQ(Main::GameInfo::ADCfgUrl().size(), 1u);
        // Searching backwards from position 0 can match only at the start, so a result of 0 means
        // the address begins with the new setting.
        EXPECT_EQ(Main::GameInfo::ADCfgUrl()[0].rfind("http://127.0.0.1:9/Config/", 0), 0u) << urls[0];
    }
    // The setting outlives the engine, so it is put back first and the formatted list dropped
    // after it; otherwise later tests would see the changed address.
    engine::Settings::Set("AdConfigServiceUrl", before);
    Main::GameInfo::ResetADCfgUrl();
}

TEST_F(GameSwitch, TheLoadWindowShowsTheLoadingPictureAtItsNativeSizeAboveEverything) {
    // The asset root is the temporary folder, so the real picture has to be copied in, and
    // copy_file does not create the target folder.
    std::filesystem::create_directories(root_ / "Tetherorb/Res/Textures");
    std::filesystem::copy_file(std::filesystem::path(TETHERORB_ASSETS_DIR) / "Tetherorb/Res/Textures/Loading.png",
                               root_ / "Tetherorb/Res/Textures/Loading.png");
    WriteSetting(R"({"ScreenOrientation":1,"LoadingImge":"Assets/Tetherorb/Res/Textures/Loading.png"})");
    Start();
    // Added before the first frame, so it is there when step 1 loads the picture in frame 2.
    engine_->AddSystem<engine::RenderSystem>();  // headless: sizes are read, nothing is drawn
    engine_->Run(2);
    ASSERT_TRUE(Window()->gameObject().activeSelf());
    engine::Image& picture = *Window()->img_load;
    ASSERT_NE(picture.sprite(), nullptr);
    EXPECT_EQ(picture.sprite()->nativeSize(), engine::Vector2(480, 520));
    // The image object takes over the sprite's own size.
    EXPECT_EQ(picture.gameObject().rectTransform()->size(), engine::Vector2(480, 520));
    EXPECT_EQ(PicturePosition(), engine::Vector2(0, 132));
    EXPECT_GT(Window()->GetComponent<engine::Canvas>()->sortingOrder, 100);
    EXPECT_TRUE(log_.Lines().empty()) << log_.Texts().front();
}

// The leaderboard's records and the statistics, analytics and ad records name the player by one id, also on
// a machine without /etc/machine-id (the device then keeps an id of its own in the data folder).
TEST_F(GameSwitch, TheLeaderboardSendsTheMachineIdOfTheOtherRecordsAlsoWithoutASystemId) {
    const std::filesystem::path data = root_ / "data";
    std::filesystem::create_directories(data);
    engine::Application::SetPersistentDataPath(data);
    // Names a file that does not exist, which imitates a machine without a system id.
    engine::SystemInfo::UseSystemIdFile(root_ / "no-machine-id");
    // Drops an id fetched earlier in the process, so the next one is worked out under the
    // redirected paths. This has to happen before Start.
    NXBasic::Common::CommonTool::ResetMachineID();
    WriteSetting(kPortrait);
    Start();
    engine_->RunFrame();
    ASSERT_NE(Main::HVMain::Instance(), nullptr);
    const std::optional<std::string> sent = Main::HVMain::Instance()->RankConnect().Machine();
    // Read while the redirection still holds, so both ids come from the same conditions.
    const std::string shared = NXBasic::Common::CommonTool::GetMachineID();
    // The process-wide state is restored before the checks, because a failing ASSERT leaves the
    // test at once and would skip it.
    engine::SystemInfo::Reset();
    NXBasic::Common::CommonTool::ResetMachineID();
    ASSERT_TRUE(sent.has_value());
    EXPECT_EQ(shared.size(), 32u);
    EXPECT_EQ(*sent, shared);
}
