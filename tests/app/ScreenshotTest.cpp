// `tetherorb --screenshot` on a machine with no display: the program picks SDL's offscreen driver itself,
// draws the game scene and writes the frame. The picture must show what the scene draws where it draws it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/render/Screenshot.h"
#include "support/TempFolder.h"

namespace {

struct Probe {
    const char* what;
    int x, y; // pixels from the top left of the 720 x 1280 frame
    int r, g, b;
};

TEST(Screenshot, WithoutADisplayTheProgramWritesTheDrawnGameScene) {
    test_support::TempFolder folder("screenshot");
    std::string shot = (folder.Path() / "shot.png").string();
    std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER '" +
                          std::string(TETHERORB_GAME) + "' --screenshot '" + shot +
                          "' --frames 90 --quiet --data-dir '" + (folder.Path() / "data").string() + "' > '" +
                          (folder.Path() / "out.txt").string() + "' 2>&1";
    int status = std::system(command.c_str());
    ASSERT_EQ(status, 0) << "tetherorb failed; see its output in " << (folder.Path() / "out.txt");

    engine::FramePixels frame;
    std::string error;
    ASSERT_TRUE(engine::LoadPicture(shot, frame, error)) << error;
    ASSERT_EQ(frame.width, 720);
    ASSERT_EQ(frame.height, 1280);
    // The camera shows 12.8 units top to bottom centred on (0, 0): 100 pixels a unit.
    const Probe probes[] = {
        {"the ball, (0.1, -0.1) from its centre", 370, 650, 111, 227, 255},
        {"the upper block of the pillar at x 2, y 4: #D9E1FF at 90% over its #7F8AC2 edge", 560, 240, 208,
         216, 249},
        {"the sky at y 5.4, between the pillars", 250, 100, 41, 45, 101},
        {"the gold pickup at (-0.2, -2.2)", 340, 860, 255, 211, 77},
    };
    for (const Probe& p : probes) {
        const uint8_t* px = &frame.rgba[(static_cast<size_t>(p.y) * frame.width + p.x) * 4];
        EXPECT_NEAR(px[0], p.r, 4) << p.what;
        EXPECT_NEAR(px[1], p.g, 4) << p.what;
        EXPECT_NEAR(px[2], p.b, 4) << p.what;
    }
}

} // namespace
