// tetherorb-maptool: the map authoring tool. It opens the map data the game loads (or --map FILE) in a
// window and saves the groups a designer authors back to it; --headless runs it without a window and
// --screenshot FILE writes a frame as a PNG, both for --frames frames, with --keys pressing commands first.
#include <cstdio>
#include <iostream>
#include <variant>

#include "app/MaptoolOptions.h"
#include "app/ProgramScreenshot.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Format.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SdlGlDisplay.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/UISystem.h"
#include "game/maptool/MapConfigEdit.h"
#include "game/maptool/MapDataFile.h"
#include "game/maptool/MapToolScene.h"
#include "logging/LogHelper.h"

// Reads the map before any display or engine exists, so an unreadable file ends the program with
// exit code 1 and no window. The content is then shared with the scene, the keys given as options
// are played, and the remaining frames run plainly or through the screenshot helper. The systems
// are added and the scene registered before the scene is loaded. The closing summary looks up the
// live tool object, so it has to run while the engine still stands.
int main(int argc, char** argv) {
    auto parsed = app::ParseMaptoolOptions(argc, argv, std::cout, std::cerr);
    // The variant holds an exit code when there is nothing to run; otherwise `options` refers into
    // `parsed`, which therefore has to live as long as main.
    if (const int* exitCode = std::get_if<int>(&parsed)) return *exitCode;
    app::MaptoolOptions& options = std::get<app::MaptoolOptions>(parsed);

    NXBasic::Common::LogHelper::Init(); // the map data's reader logs on the game's channel
    auto content = std::make_shared<MapToolContent>();
    content->file = options.map.empty()
                        ? std::filesystem::path(TETHERORB_SOURCE_ASSETS) / "Tetherorb" / "MapData.asset"
                        : options.map;
    std::string error;
    auto map = MapDataFile::Read(content->file, &error);
    if (!map) {
        std::cerr << "tetherorb-maptool: cannot edit " << content->file.string() << ": " << error
                  << "\n(tetherorb-assetgen --out DIR --map-data writes a starting set; --map FILE edits "
                     "another file)\n";
        return 1;
    }
    content->map = std::move(*map);

    bool headless = options.headless;
    const std::string screenshot = options.screenshot.string();
    engine::DisplayMode mode;
    mode.width = options.windowWidth;
    mode.height = options.windowHeight;
    std::unique_ptr<engine::DisplayBackend> display;
    if (headless) {
        display = app::HeadlessDisplay(mode);
    } else {
        if (!screenshot.empty()) app::PreferOffscreenWithoutDisplay();
        mode.vsync = screenshot.empty();
        std::string note;
        display = engine::SdlGlDisplay::OpenOrHeadless(mode, note);
        // Any note ends the run here, so a display that came back together with one is never used.
        if (!note.empty()) {
            std::cerr << "tetherorb-maptool: " << note << "\n";
            return 1;
        }
    }
    int frames = options.frames;
    // A negative count means none was given. This test comes before the headless one, so a
    // headless run with a screenshot gets 90 frames, not 120; a plain window keeps the negative
    // value.
    if (!screenshot.empty() && frames < 0) frames = 90;
    if (headless && frames < 0) frames = 120;

    engine::EngineBackends backends;
    backends.display = std::move(display);
    engine::Engine engine({.clock = headless || !screenshot.empty() ? engine::ClockMode::Fixed
                                                                     : engine::ClockMode::Real,
                           .seed = options.seed,
                           .headless = headless},
                          std::move(backends));
    engine.AddSystem<engine::InputSystem>();
    engine.AddSystem<engine::TweenManager>();
    engine.AddSystem<engine::UISystem>();
    auto& render = engine.AddSystem<engine::RenderSystem>();
    RegisterMapToolScene(content);
    engine::SceneManager::LoadScene(std::string(kMapToolScene));
    engine.Run(2); // built at the end of the first frame, started in the second
    int ran = 2;
    // Each key is held for one whole frame and released in the next, so `ran` grows by two per
    // key: three keys bring it from 2 to 8.
    for (engine::KeyCode key : options.keys) {
        engine::InputSystem::Get().QueueKeyDown(key);
        engine.RunFrame();
        engine::InputSystem::Get().QueueKeyUp(key);
        engine.RunFrame();
        ran += 2;
    }
    int exitCode = 0;
    // With 90 frames and three keys, 82 are left. With 5 frames the difference is -3, and the
    // lower bound still runs one, so the total may exceed the request.
    const int rest = frames < 0 ? -1 : std::max(1, frames - ran);
    if (screenshot.empty())
        exitCode = engine.Run(rest);
    else
        exitCode = app::RunAndScreenshot(engine, render, rest, screenshot, "tetherorb-maptool");
    // The lookup may give null; the summary then reports 0 groups and no unsaved changes.
    const MapConfigEdit* tool = engine::FindObjectOfType<MapConfigEdit>();
    std::printf("%s\n", engine::Format("tetherorb-maptool: {0} frames, {1} groups, {2} errors, map {3}{4}",
                                       engine.framesRun(), tool ? tool->mapData.mapGropData.size() : 0u,
                                       engine::Debug::ErrorCount(), content->file.string(),
                                       tool && tool->modified ? " (with changes not saved)" : "")
                            .c_str());
    return exitCode;
}
