// The game scene with its screens attached, as the program attaches them, driven headless: presses land
// where the screens' buttons are laid out.
#pragma once

#include <memory>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "screens/ScreenWidgets.h"
#include "screens/Screens.h"
#include "screens/UIBeginOBView.h"
#include "support/GameHarness.h"

namespace test_support {

// With `assets`, the screens load their pictures through the game's loader, as the program does.
inline GameHarnessOptions WithScreens(GameHarnessOptions options = {}) {
    auto earlier = options.gameSceneLoaded;
    options.gameSceneLoaded = [earlier](GameHarness& game) {
        if (earlier) earlier(game);
        AttachScreens(game.assets());
    };
    return options;
}

// Presses and releases the pointer on this object's rectangle, one frame each.
inline void Tap(GameHarness& game, const engine::GameObject& o) {
    const engine::Vector2 at = screens::ScreenCentre(o);
    engine::InputSystem::Get().QueuePointerDown(at);
    game.Step();
    engine::InputSystem::Get().QueuePointerUp(at);
    game.Step();
}
template <typename T> void Tap(GameHarness& game, const engine::Ref<T>& c) {
    Tap(game, c->gameObject());
}

inline UIBeginOBView& BeginScreen() {
    return *engine::FindObjectOfType<UIBeginOBView>();
}

} // namespace test_support

#include "engine/prefs/PlayerPrefs.h"
#include "game/FiireSphere.h"
#include "screens/UIGetAward.h"
#include "screens/UIOrbitraDie.h"
#include "screens/UIRestGame.h"
#include "sdk/union/SimulatedNetwork.h"
#include "shell/HVMain.h"

namespace test_support {

inline UIOrbitraDie& DeathScreen(GameHarness& game) {
    return *game.mgr().uiDie->GetComponent<UIOrbitraDie>();
}
inline UIRestGame& ResultsScreen(GameHarness& game) {
    return *game.mgr().uiRestGame->GetComponent<UIRestGame>();
}

// The game inside the program's root, so that the screens reach the real ad centre (on the simulated ad
// network, answering on the game clock: every load fills after `latency` seconds, every video is watched
// to its end after `video` seconds) and the leaderboard client.
struct ScreensSession {
    explicit ScreensSession(GameHarnessOptions options = {}, double latency = 0.3, double video = 2.0)
        : game(Options(std::move(options), latency, video)) {
        // The root's loading window closes over the first frames of the game scene.
        game.StepSeconds(0.5f);
    }

    static GameHarnessOptions Options(GameHarnessOptions options, double latency, double video) {
        options.withRoot = true;
        // The network belongs to the engine: set it once the engine runs, before the screens ask for ads.
        auto earlier = options.gameSceneLoaded;
        options.gameSceneLoaded = [earlier, latency, video](GameHarness& game) {
            Network(latency, video);
            if (earlier) earlier(game);
        };
        return WithScreens(std::move(options));
    }

    static void Network(double latency, double video) {
        auto& s = ByteDance::Union::SimulatedNetwork::Instance().settings();
        s = {};
        s.fillRate = 1.0;
        s.latencyMin = s.latencyMax = latency;
        s.watchToEndRate = 1.0;
        s.videoSeconds = video;
        s.showFailRate = 0.0;
    }

    // Play pressed, the run flown, then a death with this score.
    void DieWith(float score) {
        OrbitraGameMgr& mgr = game.mgr();
        if (!mgr.setOver) Tap(game, BeginScreen().playerGame);
        game.Press();
        game.Step();
        game.Release();
        game.Step();
        mgr.curScore = score;
        mgr.conScore = 0;
        mgr.allScore = std::max(score, 0.0f);
        game.ball().Die();
        game.Step();
    }
    // From the death screen to the results: the way on when it is offered, else the ring runs out.
    void ToResults() {
        UIOrbitraDie& die = DeathScreen(game);
        if (die.tryagainTwo->gameObject().activeInHierarchy()) Tap(game, die.tryagainTwo);
        for (int i = 0; i < 400 && !game.mgr().uiRestGame->activeSelf(); ++i)
            game.Step();
    }

    GameHarness game;
};

} // namespace test_support
