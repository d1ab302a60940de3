// `tetherorb --screenshot` on a machine with no display: the program picks SDL's offscreen driver itself,
// plays the game with the bot on the fixed clock and a fixed seed, and writes the frame. The same frame
// shows the same run, so the picture must show the ball, the pillars, the sky and the HUD where they are.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/render/Screenshot.h"
#include "support/TempFolder.h"

namespace {

// The known pixels of the bot's run, shared with the browser test (tests/web/browser_run.mjs).
nlohmann::json KnownPixels() {
    std::ifstream in(TETHERORB_SCREENSHOT_PROBES);
    return nlohmann::json::parse(in);
}

TEST(Screenshot, WithoutADisplayTheProgramWritesAFrameOfTheBotsRun) {
    test_support::TempFolder folder("screenshot");
    std::string shot = (folder.Path() / "shot.png").string();
    const nlohmann::json known = KnownPixels();
    std::string command =
        "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER '" + std::string(TETHERORB_GAME) +
        "' --screenshot '" + shot + "' --frames " + std::to_string(known["frames"].get<int>()) +
        " --window " + std::to_string(known["width"].get<int>()) + "x" +
        std::to_string(known["height"].get<int>()) + " --autoplay --seed " +
        std::to_string(known["seed"].get<int>()) + " --quiet --data-dir '" +
        (folder.Path() / "data").string() + "' > '" + (folder.Path() / "out.txt").string() + "' 2>&1";
    int status = std::system(command.c_str());
    ASSERT_EQ(status, 0) << "tetherorb failed; see its output in " << (folder.Path() / "out.txt");

    engine::FramePixels frame;
    std::string error;
    ASSERT_TRUE(engine::LoadPicture(shot, frame, error)) << error;
    ASSERT_EQ(frame.width, known["width"].get<int>());
    ASSERT_EQ(frame.height, known["height"].get<int>());
    const int tolerance = known["tolerance"].get<int>();
    for (const nlohmann::json& p : known["probes"]) {
        const auto what = p["what"].get<std::string>();
        const size_t x = p["x"].get<size_t>(), y = p["y"].get<size_t>();
        const uint8_t* px = &frame.rgba[(y * frame.width + x) * 4];
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(px[c], p["rgb"][c].get<int>(), tolerance) << what;
    }
}

// A film strip writes every K-th frame from A on beside the screenshot, each the very picture that a
// screenshot of that frame alone shows.
TEST(Screenshot, AFilmStripWritesEveryKthFrameAsItsOwnScreenshotWould) {
    test_support::TempFolder folder("film");
    auto run = [&](const std::string& shot, const std::string& extra) {
        std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER '" + std::string(TETHERORB_GAME) +
                              "' --screenshot '" + (folder.Path() / shot).string() + "' " + extra +
                              " --autoplay --seed 1 --quiet --data-dir '" + (folder.Path() / "data").string() +
                              "' > '" + (folder.Path() / "out.txt").string() + "' 2>&1";
        return std::system(command.c_str());
    };
    ASSERT_EQ(run("film.png", "--frames 40 --film-every 10 --film-from 15"), 0);
    std::filesystem::remove_all(folder.Path() / "data");
    ASSERT_EQ(run("alone.png", "--frames 25"), 0);
    for (const char* name : {"film-00015.png", "film-00025.png", "film-00035.png", "film.png"})
        EXPECT_TRUE(std::filesystem::exists(folder.Path() / name)) << name;
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "film-00045.png"));
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "film-00040.png")); // the last frame is FILE itself
    engine::FramePixels strip, alone;
    std::string error;
    ASSERT_TRUE(engine::LoadPicture((folder.Path() / "film-00025.png").string(), strip, error)) << error;
    ASSERT_TRUE(engine::LoadPicture((folder.Path() / "alone.png").string(), alone, error)) << error;
    EXPECT_TRUE(strip.rgba == alone.rgba) << "frame 25 of the strip differs from a screenshot of frame 25";
}

} // namespace
