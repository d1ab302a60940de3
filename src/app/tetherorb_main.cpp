// tetherorb: the game. It plays in a window; headless runs (--headless --frames N) play without one as fast
// as they can and print a one-line summary; --screenshot FILE --frames N writes frame N as a PNG and exits;
// --frame-stats times the window's frames and prints their median and 99th percentile.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <thread>
#include <variant>
#include <vector>

#include <SDL.h>
#include <unistd.h>

#include "app/AssetsFolder.h"
#include "app/DataFolder.h"
#include "app/FSMDemo.h"
#include "app/GameOptions.h"
#include "app/ProgramScreenshot.h"
#include "app/UIDemo.h"
#include "app/UIFrameworkDemo.h"
#include "engine/assets/AssetBundleLoader.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Resources.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SdlMixerAudio.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Format.h"
#include "engine/core/NullBackends.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/FrameLoop.h"
#include "engine/platform/Settings.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/prefs/PrefsSystem.h"
#include "engine/prefs/SqliteMemory.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SdlGlDisplay.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/UISystem.h"
#include "engine/web/WebBackends.h"
#include "game/AutoPlayer.h"
#include "game/OrbitraGameMgr.h"
#include "game/RunLoop.h"
#include "game/scene/GameScene.h"
#include "logging/LogWriteOut.h"
#include "logging/XDebug.h"
#include "screens/ScreenBot.h"
#include "screens/Panels.h"
#include "screens/Screens.h"
#include "shell/StartupScene.h"

namespace {

bool CanAppendTo(const std::filesystem::path& file, std::string& reason) {
    std::FILE* f = std::fopen(file.c_str(), "a");
    if (!f) {
        reason = std::strerror(errno);
        return false;
    }
    std::fclose(f);
    return true;
}

// Why the picture could not be written to `file`, found before any frame is played; empty when it can.
std::string ScreenshotProblem(const std::filesystem::path& file) {
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec)) return "it is a folder";
    std::filesystem::path folder = file.parent_path().empty() ? "." : file.parent_path();
    if (!std::filesystem::is_directory(folder, ec)) return "there is no folder " + folder.string();
    if (::access(folder.c_str(), W_OK | X_OK) != 0) return folder.string() + ": " + std::strerror(errno);
    if (std::filesystem::exists(file, ec) && ::access(file.c_str(), W_OK) != 0) return std::strerror(errno);
    return {};
}

// A window for play needs a display server. Without one SDL would fall back to its offscreen driver: an
// invisible window that nobody can play, on the real-time clock, for ever. The offscreen driver is for
// pictures only (--screenshot, --frame-stats) or when asked for by name with SDL_VIDEODRIVER.
std::string NoDisplayForPlay() {
    if (std::getenv("SDL_VIDEODRIVER")) return {};
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        return "no display (neither DISPLAY nor WAYLAND_DISPLAY is set): running headless, nothing is drawn";
    return {};
}
bool OnTheOffscreenDriverUnasked() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return !std::getenv("SDL_VIDEODRIVER") && driver && std::strcmp(driver, "offscreen") == 0;
}

// llvmpipe's rasteriser threads: LP_NUM_THREADS when set, else one per processor up to its limit of 16.
std::string LlvmpipeThreads() {
    if (const char* set = std::getenv("LP_NUM_THREADS")) return std::string(set) + " (LP_NUM_THREADS)";
    const unsigned cpus = std::max(1u, std::thread::hardware_concurrency());
    return std::to_string(std::min(cpus, 16u)) + " (the default: one per processor, at most 16)";
}

// Runs `frames` frames after a short warm-up and prints the time from each frame's end to the next one's:
// what a player sees, the frame cap's wait included.
int RunFrameStats(engine::Engine& engine, engine::RenderSystem& render, int frames) {
    using Clock = std::chrono::steady_clock;
    engine.Run(60);
    std::vector<double> ms;
    ms.reserve(static_cast<size_t>(frames));
    auto last = Clock::now();
    for (int i = 0; i < frames && !engine.quitRequested(); ++i) {
        engine.RunFrame();
        const auto now = Clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
    }
    if (ms.empty()) return engine.exitCode();
    std::sort(ms.begin(), ms.end());
    auto at = [&](double q) { return ms[std::min(ms.size() - 1, static_cast<size_t>(q * ms.size()))]; };
    const double target = 1000.0 / 65.0;
    std::printf("%s\n",
                engine::Format("tetherorb: frame stats over {0} frames at {1} x {2}: median {3:F2} ms, "
                               "99th percentile {4:F2} ms, slowest {5:F2} ms ({6:F1} fps at the median; "
                               "65 fps needs {7:F2} ms)",
                               ms.size(), engine.display().width(), engine.display().height(), at(0.5),
                               at(0.99), ms.back(), 1000.0 / at(0.5), target)
                    .c_str());
    std::printf("tetherorb: renderer %s, llvmpipe threads %s\n", render.rendererName().c_str(),
                LlvmpipeThreads().c_str());
    return engine.exitCode();
}

} // namespace

// FILE-NNNNN.png beside FILE: frame `frame` of a film strip.
std::string FilmFrameName(const std::filesystem::path& file, int frame) {
    char number[16];
    std::snprintf(number, sizeof number, "-%05d", frame);
    std::filesystem::path still = file;
    still.replace_filename(file.stem().string() + number + file.extension().string());
    return still.string();
}

int main(int argc, char** argv) {
    // Before any database opens: the frames that commit preferences then take nothing from the heap.
    engine::UseRecycledSqliteMemory();
    auto parsed = app::ParseGameOptions(argc, argv, std::cout, std::cerr);
    if (const int* exitCode = std::get_if<int>(&parsed)) return *exitCode;
    app::GameOptions& options = std::get<app::GameOptions>(parsed);
    bool headless = options.headless;
    int frames = options.frames;

    const std::string screenshot = options.screenshot.string();
    if (!screenshot.empty()) {
        if (std::string problem = ScreenshotProblem(options.screenshot); !problem.empty()) {
            std::cerr << "tetherorb: cannot write the screenshot " << screenshot << ": " << problem << "\n";
            return 1;
        }
    }
    std::unique_ptr<engine::DisplayBackend> display;
    engine::DisplayMode mode;
    mode.width = options.windowWidth;
    mode.height = options.windowHeight;
    if (headless) {
        display = app::HeadlessDisplay(mode);
    } else {
        if (!screenshot.empty() || options.frameStats) app::PreferOffscreenWithoutDisplay();
        // Screenshots render as fast as they can on the fixed clock: the same frame shows the same picture.
        mode.vsync = screenshot.empty();
        std::string note;
        const bool picture = !screenshot.empty() || options.frameStats;
        if (!picture) note = NoDisplayForPlay();
        if (note.empty()) display = engine::SdlGlDisplay::OpenOrHeadless(mode, note);
        if (!picture && note.empty() && OnTheOffscreenDriverUnasked()) {
            display.reset();
            note = "no display (SDL found only its offscreen driver): running headless, nothing is drawn";
        }
        if (!display) display = app::HeadlessDisplay(mode);
        if (!note.empty() && !screenshot.empty()) {
            std::cerr << "tetherorb: cannot take a screenshot: " << note << "\n";
            return 1;
        }
        if (!note.empty()) {
            std::cerr << "tetherorb: " << note << " (run with --headless --frames N to skip this note)\n";
            headless = true;
        }
    }
    if (!screenshot.empty() && frames < 0) frames = 90;
    if (options.frameStats && headless) {
        std::cerr << "tetherorb: --frame-stats needs a window\n";
        return 1;
    }
    if (options.frameStats && frames < 0) frames = 1000;
    if (headless && frames < 0) frames = 600;
    if (options.quiet) engine::Debug::SetConsoleLevel(engine::LogType::Warning);

    std::string error;
    auto data =
        app::PrepareDataFolder(options.dataDir.empty() ? app::DefaultDataFolder() : options.dataDir, error);
    if (!data) {
        std::cerr << "tetherorb: " << error << " (choose another with --data-dir)\n";
        return 1;
    }
    engine::Application::SetPersistentDataPath(*data);
    engine::AssetDatabase::SetRoot(options.assetsDir.empty() ? app::DefaultAssetsFolder() : options.assetsDir);

    if (auto defaults = engine::Resources::LoadText("Settings"))
        engine::Settings::LoadDefaults(*defaults, "the built-in Settings");
    else
        engine::Debug::LogError("the built-in resource Settings is missing: service URLs are unset");
    // The settings name the services and keys of this run: going on without the file the user asked for
    // would talk to the built-in services instead, so a file that cannot be used stops the program.
    std::string problem;
    if (!options.settingsFile.empty() && !engine::Settings::LoadOverrides(options.settingsFile, problem)) {
        std::cerr << "tetherorb: stopping: the settings file " << options.settingsFile.string()
                  << " cannot be used: " << problem << "\n";
        return 1;
    }
    // The log file is a copy of what the console shows: without it the run is still worth having.
    if (!options.logFile.empty()) {
        std::string reason;
        if (CanAppendTo(options.logFile, reason))
            NXBasic::Common::XDebug::SetWriteOut(
                std::make_unique<NXBasic::Common::LogWriteOut>(options.logFile));
        else
            std::cerr << "tetherorb: cannot write the log file " << options.logFile.string() << " (" << reason
                      << "); going on without it\n";
    }

    engine::PrefsStore prefs(*data);
    engine::PlayerPrefs::Bind(&prefs);
    int exitCode = 0;
    // The game's asset loader outlives the engine: the scene's sound player releases its clips through it.
    auto gameAssets = engine::AssetBundleLoader::Create("Tetherorb");
    {
        // Headless runs keep the null display and audio: no window, no sound device, the same timing. The
        // real HTTP client runs in windowed and headless runs alike.
        engine::EngineBackends backends;
        backends.display = std::move(display);
        if (!headless) backends.audio = engine::SdlMixerAudio::Open();
        backends.web = engine::CreatePlatformWeb();
        const bool fixedClock = headless || !screenshot.empty() || engine::FrameLoopFixedStep();
        engine::Engine engine({.clock = fixedClock ? engine::ClockMode::Fixed : engine::ClockMode::Real,
                               .seed = options.seed,
                               .headless = headless},
                              std::move(backends));
        engine.AddSystem<engine::InputSystem>();
        engine.AddSystem<engine::AudioSystem>();
        engine.AddSystem<engine::PrefsSystem>();
        engine.AddSystem<engine::PhysicsWorld>();
        engine.AddSystem<engine::TweenManager>();
        engine.AddSystem<engine::UISystem>();
        auto& render = engine.AddSystem<engine::RenderSystem>();
        if (options.demo == "fsm") {
            app::FSMDemo::RegisterScene();
            engine::SceneManager::LoadScene(std::string(app::FSMDemo::kScene));
        } else if (options.demo == "ui") {
            app::UIDemo::RegisterScene();
            engine::SceneManager::LoadScene(std::string(app::UIDemo::kScene));
        } else if (options.demo == "uiframework") {
            app::UIFrameworkDemo::RegisterScene(gameAssets.get());
            engine::SceneManager::LoadScene(std::string(app::UIFrameworkDemo::kScene));
        } else {
            Halvard::Core::RegisterStartupScene();
            OrbitraGameMgr::developerKeys = options.developer;
            GameContent content = LoadGameContent(*gameAssets);
            content.assets = gameAssets.get();
            RegisterGameScene(std::make_shared<const GameContent>(std::move(content)));
            // The screens' buttons start the runs; the run loop reports each run.
            const bool autoplay = options.autoplay;
            engine::AssetBundleLoader* assets = gameAssets.get();
            engine.sceneLoaded().Add([autoplay, assets, panel = options.panel](engine::Scene& scene) {
                if (scene.name() != kGameScene) return;
                GameScreens screens = AttachScreens(assets);
                if (!panel.empty() && screens.begin) OpenPanel(*screens.begin, panel);
                auto& loop = engine::GameObject::Create("RunLoop").AddComponent<RunLoop>();
                loop.screensTakeTheSteps = true;
                loop.runEnded.Add([](const RunSummary& s) { std::printf("%s\n", s.Line().c_str()); });
                if (autoplay) {
                    engine::GameObject::Create("AutoPlayer").AddComponent<AutoPlayer>();
                    engine::GameObject::Create("ScreenBot").AddComponent<ScreenBot>();
                }
            });
            engine::SceneManager::LoadScene(std::string(Halvard::Core::kStartupScene));
        }
        if (options.frameStats) {
            exitCode = RunFrameStats(engine, render, frames);
        } else if (screenshot.empty()) {
            exitCode = engine::RunFrameLoop(engine, frames);
        } else {
            // The film strip's frames, each written as the frame it names is drawn.
            for (int at = options.filmFrom; options.filmEvery > 0 && at < frames && !engine.quitRequested();
                 at += options.filmEvery) {
                if (at - 1 > engine.framesRun()) engine.Run(at - 1 - engine.framesRun());
                const std::string still = FilmFrameName(options.screenshot, at);
                render.RequestScreenshot(still, [&engine, still](bool ok, const std::string& why) {
                    if (!ok) {
                        std::fprintf(stderr, "tetherorb: no screenshot %s: %s\n", still.c_str(), why.c_str());
                        engine.Quit(1);
                    }
                });
                engine.Run(1);
            }
            if (!engine.quitRequested())
                exitCode = app::RunAndScreenshot(engine, render, frames - engine.framesRun(), screenshot,
                                                 "tetherorb");
            else
                exitCode = engine.exitCode();
        }
        std::printf("%s\n",
                    engine::Format("tetherorb: {0} frames, {1:F2} s of game time, scene {2}, {3} errors, "
                                   "{4} warnings, screen {5} x {6}",
                                   engine.framesRun(), engine::Time::time(), engine.activeScene().name(),
                                   engine::Debug::ErrorCount(), engine::Debug::WarningCount(),
                                   engine.display().width(), engine.display().height())
                        .c_str());
    }
    engine::PlayerPrefs::Bind(nullptr);
    NXBasic::Common::XDebug::SafeReleaseWriteOut();
    return exitCode;
}
