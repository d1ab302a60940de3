// Drives the real game scene headless: a temporary data folder for the saved state, an engine with the
// systems the game needs, the game scene built with given content, and the pointer as a player uses it.
//
//   test_support::GameHarness game;          // the scene is built and has run its first frame
//   game.Arm();                              // what pressing Play does
//   game.Press(); game.Step(10); game.Release();
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/assets/AssetBundleLoader.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/prefs/PrefsSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/UISystem.h"
#include "game/AutoPlayer.h"
#include "game/EffectSphere.h"
#include "game/FiireSphere.h"
#include "game/FllowSphere.h"
#include "game/MapControl.h"
#include "game/OrbitraGameMgr.h"
#include "game/PillarItem.h"
#include "game/RunLoop.h"
#include "game/scene/GameScene.h"
#include "shell/StartupScene.h"
#include "support/TempFolder.h"

namespace test_support {

struct GameHarnessOptions {
    uint32_t seed = 1;
    // Saved state written before the scene is built (integers, reals, strings by key).
    std::vector<std::pair<std::string, int>> savedInts;
    std::vector<std::pair<std::string, std::string>> savedStrings;
    bool autoplay = false; // a run loop and the bot play
    // The scene gets the game's asset loader: it plays its sounds (on the silent audio backend) and draws
    // its pictures.
    bool assets = false;
    // The program's way in: the start-up scene makes the application root, which switches into the game
    // scene, so the game reaches the root's services (analytics, ad centre, leaderboard client).
    bool withRoot = false;
    // Makes the engine's web backend; none: the null backend, which fails every request.
    std::function<std::unique_ptr<engine::WebBackend>()> web;
    // Runs when the game scene has been built, before its first frame (where the program attaches the
    // screens).
    std::function<void(class GameHarness&)> gameSceneLoaded;
};

// The shipped tables and map data, read through the real loader from the source tree's assets.
inline GameContent ShippedContent() {
    engine::AssetDatabase::SetRoot(TETHERORB_ASSETS_DIR);
    auto assets = engine::AssetBundleLoader::Create("Tetherorb");
    GameContent content = LoadGameContent(*assets);
    assets->Destroy();
    return content;
}

class GameHarness {
public:
    explicit GameHarness(GameHarnessOptions options = {}, GameContent content = ShippedContent())
        : prefs_(folder_.Path()) {
        engine::PlayerPrefs::Bind(&prefs_);
        for (auto& [key, value] : options.savedInts)
            engine::PlayerPrefs::SetInt(key, value);
        for (auto& [key, value] : options.savedStrings)
            engine::PlayerPrefs::SetString(key, value);
        engine::EngineBackends backends;
        if (options.web) backends.web = options.web();
        engine_.emplace(
            engine::EngineOptions{.clock = engine::ClockMode::Fixed, .seed = options.seed, .headless = true},
            std::move(backends));
        engine_->AddSystem<engine::InputSystem>();
        engine_->AddSystem<engine::AudioSystem>();
        engine_->AddSystem<engine::PrefsSystem>();
        engine_->AddSystem<engine::PhysicsWorld>();
        engine_->AddSystem<engine::TweenManager>();
        engine_->AddSystem<engine::UISystem>();
        engine_->AddSystem<engine::RenderSystem>();
        if (options.assets) {
            assets_ = engine::AssetBundleLoader::Create("Tetherorb");
            content.assets = assets_.get();
        }
        RegisterGameScene(std::make_shared<const GameContent>(std::move(content)));
        if (options.gameSceneLoaded)
            engine_->sceneLoaded().Add([this, hook = options.gameSceneLoaded](engine::Scene& scene) {
                if (scene.name() == kGameScene) hook(*this);
            });
        if (options.autoplay) {
            engine_->sceneLoaded().Add([this](engine::Scene&) {
                auto& loop = engine::GameObject::Create("RunLoop").AddComponent<RunLoop>();
                loop.runEnded.Add([this](const RunSummary& s) {
                    runs.push_back(s);
                    lines.push_back(s.Line());
                });
                engine::GameObject::Create("AutoPlayer").AddComponent<AutoPlayer>();
            });
        }
        if (options.withRoot) {
            Halvard::Core::RegisterStartupScene();
            engine::SceneManager::LoadScene(std::string(Halvard::Core::kStartupScene));
            // The root switches into the game scene a few dozen frames in; then the scene starts.
            for (int frame = 0; frame < 600 && engine_->activeScene().name() != kGameScene; ++frame)
                Step();
            if (engine_->activeScene().name() != kGameScene)
                throw std::runtime_error("the root never switched into the game scene");
            Step();
        } else {
            engine::SceneManager::LoadScene(std::string(kGameScene));
        }
        Step(2); // the scene is built at the end of the first frame and starts in the second
    }
    ~GameHarness() {
        engine_.reset();
        engine::PlayerPrefs::Bind(nullptr);
    }
    GameHarness(const GameHarness&) = delete;
    GameHarness& operator=(const GameHarness&) = delete;

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            engine_->RunFrame();
    }
    // Frames of the capped 65 frames per second for this many seconds.
    void StepSeconds(float seconds) { Step(static_cast<int>(seconds * 65.0f + 0.5f)); }
    void Press() { engine::InputSystem::Get().QueuePointerDown({360, 640}); }
    void Release() { engine::InputSystem::Get().QueuePointerUp({360, 640}); }
    void Arm() { mgr().ArmRun(); }

    engine::Engine& engine() { return *engine_; }
    OrbitraGameMgr& mgr() { return *engine::FindObjectOfType<OrbitraGameMgr>(); }
    FiireSphere& ball() { return *mgr().fireSphere; }
    engine::Rigidbody& ballBody() { return *ball().thisRig; }
    FllowSphere& follower() { return *ball().fllowSphere; }
    MapControl& map() { return *mgr().mapCon; }
    const std::filesystem::path& dataFolder() const { return folder_.Path(); }
    // The game's asset loader (with `assets`), else null.
    engine::AssetBundleLoader* assets() const { return assets_.get(); }

    std::vector<RunSummary> runs;   // runs of an autoplay harness
    std::vector<std::string> lines; // and their lines

private:
    TempFolder folder_{"game"};
    engine::PrefsStore prefs_;
    std::unique_ptr<engine::AssetBundleLoader> assets_; // outlives the engine, as the sound player needs
    std::optional<engine::Engine> engine_;
};

} // namespace test_support
