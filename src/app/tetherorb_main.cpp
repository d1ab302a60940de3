// tetherorb: the game. Headless runs (--headless --frames N) play without a window as fast as they can and
// print a one-line summary.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <iostream>

#include "app/DataFolder.h"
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
#include "engine/web/CurlWeb.h"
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

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Tetherorb: swing from pillar to pillar with one finger."};
    bool headless = false;
    int frames = -1;
    uint32_t seed = 0;
    std::string dataDir, assetsDir, settingsFile, logFile;
    bool quiet = false;
    cli.add_flag("--headless", headless, "Run without a window, as fast as possible, and print a summary");
    cli.add_option("--frames", frames, "Stop after this many frames (headless runs default to 600)")
        ->check(CLI::PositiveNumber);
    cli.add_option("--seed", seed, "Seed of the random generator, so that runs repeat");
    cli.add_option("--data-dir", dataDir, "Folder of the saved state (default: $XDG_DATA_HOME/Tetherorb)");
    cli.add_option("--assets", assetsDir, "Folder of the game's assets")->check(CLI::ExistingDirectory);
    cli.add_option("--settings", settingsFile, "JSON file of settings (service URLs, keys) overriding the defaults")
        ->check(CLI::ExistingFile);
    cli.add_option("--log-file", logFile, "Also append every log line to this file");
    cli.add_flag("--quiet", quiet, "Print only warnings and errors of the log");
    CLI11_PARSE(cli, argc, argv);

    if (!headless) {
        std::cerr << "tetherorb: this build has no window yet; running headless (pass --headless to skip this "
                     "note)\n";
        headless = true;
    }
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
        // The real HTTP client in windowed and headless runs alike.
        engine::EngineBackends backends;
        backends.web = std::make_unique<engine::CurlWeb>();
        engine::Engine engine({.clock = headless ? engine::ClockMode::Fixed : engine::ClockMode::Real,
                               .seed = seed,
                               .headless = headless},
                              std::move(backends));
        engine.AddSystem<engine::InputSystem>();
        engine.AddSystem<engine::PrefsSystem>();
        Halvard::Core::RegisterStartupScene();
        // The game's scene; the game layer fills it.
        engine::SceneManager::RegisterScene("Tetherorb/GameMain", [](engine::Scene&) {});
        engine::SceneManager::LoadScene(std::string(Halvard::Core::kStartupScene));
        exitCode = engine.Run(frames);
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
