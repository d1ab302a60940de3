// `tetherorb --screenshot` on a machine with no display: the program picks SDL's offscreen driver itself,
// plays the game with the bot on the fixed clock and a fixed seed, and writes the frame. The same frame
// shows the same run, so the picture must show the ball, the pillars, the sky and the HUD where they are.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/render/Screenshot.h"
#include "support/TempFolder.h"

namespace {

struct Probe {
    const char* what;
    int x, y; // pixels from the top left of the 720 x 1280 frame
    int r, g, b;
};

TEST(Screenshot, WithoutADisplayTheProgramWritesAFrameOfTheBotsRun) {
    test_support::TempFolder folder("screenshot");
    std::string shot = (folder.Path() / "shot.png").string();
    std::string command =
        "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER '" + std::string(TETHERORB_GAME) +
        "' --screenshot '" + shot + "' --frames 700 --autoplay --seed 1 --quiet --data-dir '" +
        (folder.Path() / "data").string() + "' > '" + (folder.Path() / "out.txt").string() + "' 2>&1";
    int status = std::system(command.c_str());
    ASSERT_EQ(status, 0) << "tetherorb failed; see its output in " << (folder.Path() / "out.txt");

    engine::FramePixels frame;
    std::string error;
    ASSERT_TRUE(engine::LoadPicture(shot, frame, error)) << error;
    ASSERT_EQ(frame.width, 720);
    ASSERT_EQ(frame.height, 1280);
    // 700 frames in (the bot presses Play half a second after the start screen opens), the ball flies a
    // boost by the view's left edge with the row's gaps ahead.
    const Probe probes[] = {
        {"the ball (the first skin's #FF7A3D core, lit)", 80, 630, 255, 122, 61},
        {"an upper block's face: the level-1 tint #6873B8 on the picture's face grey", 410, 300, 99, 110, 179},
        {"the level-1 sky in the gap, near the middle of its gradient", 230, 720, 31, 36, 80},
        {"the charged skill bar's orange fill", 150, 1160, 255, 134, 61},
    };
    for (const Probe& p : probes) {
        const uint8_t* px = &frame.rgba[(static_cast<size_t>(p.y) * frame.width + p.x) * 4];
        EXPECT_NEAR(px[0], p.r, 4) << p.what;
        EXPECT_NEAR(px[1], p.g, 4) << p.what;
        EXPECT_NEAR(px[2], p.b, 4) << p.what;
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
