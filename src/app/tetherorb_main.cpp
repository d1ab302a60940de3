// tetherorb: the game. It plays in a window; headless runs (--headless --frames N) play without one as fast
// as they can and print a one-line summary; --screenshot FILE --frames N writes frame N as a PNG and exits.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "app/DataFolder.h"
#include "app/WindowScene.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Resources.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Format.h"
#include "engine/input/Input.h"
#include "engine/platform/Settings.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/prefs/PrefsSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SdlGlDisplay.h"
#include "logging/LogWriteOut.h"
#include "logging/XDebug.h"
#include "shell/StartupScene.h"

namespace {

std::filesystem::path DefaultAssets() {
    std::error_code ec;
    auto exe = std::filesystem::canonical("/proc/self/exe", ec);
    if (!ec) {
        auto installed = exe.parent_path().parent_path() / "share" / "tetherorb" / "assets";
        if (std::filesystem::is_directory(installed / "Tetherorb")) return installed;
    }
    return TETHERORB_SOURCE_ASSETS;
}

// Screenshots need no screen: without a display server SDL's offscreen driver gives an EGL context.
void PreferOffscreenWithoutDisplay() {
    if (std::getenv("SDL_VIDEODRIVER") || std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")) return;
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Tetherorb: swing from pillar to pillar with one finger."};
    bool headless = false;
    int frames = -1;
    uint32_t seed = 0;
    std::string dataDir, assetsDir, settingsFile, logFile, screenshot;
    bool quiet = false;
    cli.add_flag("--headless", headless, "Run without a window, as fast as possible, and print a summary");
    cli.add_option("--frames", frames, "Stop after this many frames (headless runs default to 600)")
        ->check(CLI::PositiveNumber);
    cli.add_option("--screenshot", screenshot,
                   "Write frame N (--frames, default 90) as a PNG to this file and exit; works without a display")
        ->excludes("--headless");
    cli.add_option("--seed", seed, "Seed of the random generator, so that runs repeat");
    cli.add_option("--data-dir", dataDir, "Folder of the saved state (default: $XDG_DATA_HOME/Tetherorb)");
    cli.add_option("--assets", assetsDir, "Folder of the game's assets")->check(CLI::ExistingDirectory);
    cli.add_option("--settings", settingsFile, "JSON file of settings (service URLs, keys) overriding the defaults")
        ->check(CLI::ExistingFile);
    cli.add_option("--log-file", logFile, "Also append every log line to this file");
    cli.add_flag("--quiet", quiet, "Print only warnings and errors of the log");
    CLI11_PARSE(cli, argc, argv);

    std::unique_ptr<engine::DisplayBackend> display;
    if (!headless) {
        if (!screenshot.empty()) PreferOffscreenWithoutDisplay();
        // Screenshots render as fast as they can on the fixed clock: the same frame shows the same picture.
        engine::DisplayMode mode;
        mode.vsync = screenshot.empty();
        std::string note;
        display = engine::SdlGlDisplay::OpenOrHeadless(mode, note);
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
    if (headless && frames < 0) frames = 600;
    if (quiet) engine::Debug::SetConsoleLevel(engine::LogType::Warning);

    std::string error;
    auto data = app::PrepareDataFolder(dataDir.empty() ? app::DefaultDataFolder() : std::filesystem::path(dataDir),
                                       error);
    if (!data) {
        std::cerr << "tetherorb: " << error << " (choose another with --data-dir)\n";
        return 1;
    }
    engine::Application::SetPersistentDataPath(*data);
    engine::AssetDatabase::SetRoot(assetsDir.empty() ? DefaultAssets() : std::filesystem::path(assetsDir));

    if (auto defaults = engine::Resources::LoadText("Settings"))
        engine::Settings::LoadDefaults(*defaults, "the built-in Settings");
    else
        engine::Debug::LogError("the built-in resource Settings is missing: service URLs are unset");
    if (!settingsFile.empty() && !engine::Settings::LoadOverrides(settingsFile)) return 1;
    if (!logFile.empty()) NXBasic::Common::XDebug::SetWriteOut(std::make_unique<NXBasic::Common::LogWriteOut>(logFile));

    engine::PrefsStore prefs(*data);
    engine::PlayerPrefs::Bind(&prefs);
    int exitCode = 0;
    {
        engine::EngineBackends backends;
        backends.display = std::move(display);
        bool fixedClock = headless || !screenshot.empty();
        engine::Engine engine({.clock = fixedClock ? engine::ClockMode::Fixed : engine::ClockMode::Real,
                               .seed = seed,
                               .headless = headless},
                              std::move(backends));
        engine.AddSystem<engine::InputSystem>();
        engine.AddSystem<engine::PrefsSystem>();
        auto& render = engine.AddSystem<engine::RenderSystem>();
        Halvard::Core::RegisterStartupScene();
        // The game's scene; the game layer fills it.
        engine::SceneManager::RegisterScene("Tetherorb/GameMain", app::BuildWindowScene);
        engine::SceneManager::LoadScene(std::string(Halvard::Core::kStartupScene));
        if (screenshot.empty()) {
            exitCode = engine.Run(frames);
        } else {
            engine.Run(frames - 1);
            render.RequestScreenshot(screenshot, [&](bool ok, const std::string& why) {
                if (ok)
                    std::printf("tetherorb: wrote frame %d to %s (%d x %d, %s)\n", frames, screenshot.c_str(),
                                engine.display().width(), engine.display().height(), render.rendererName().c_str());
                else
                    std::fprintf(stderr, "tetherorb: no screenshot: %s\n", why.c_str());
                if (!ok) engine.Quit(1);
            });
            if (!engine.quitRequested()) engine.Run(1);
            exitCode = engine.exitCode();
        }
        std::printf("%s\n", engine::Format("tetherorb: {0} frames, {1:F2} s of game time, scene {2}, {3} errors, "
                                           "{4} warnings",
                                           engine.framesRun(), engine::Time::time(),
                                           engine.activeScene().name(), engine::Debug::ErrorCount(),
                                           engine::Debug::WarningCount())
                                .c_str());
    }
    engine::PlayerPrefs::Bind(nullptr);
    NXBasic::Common::XDebug::SafeReleaseWriteOut();
    return exitCode;
}
