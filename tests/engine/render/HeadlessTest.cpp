// Without a display: one clear reason and the null display, nothing drawn, requests answered empty.
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/render/ShapeRenderer.h"

namespace {

using namespace engine;

TEST(HeadlessTest, NoDisplayGivesTheNullDisplayWithOneLineSayingWhy) {
    // SDL picks its video driver by this variable, so a name that no driver has makes opening the
    // window fail.
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    std::string note;
    std::unique_ptr<DisplayBackend> display = SdlGlDisplay::OpenOrHeadless(DisplayMode{}, note);
    // The variable belongs to the whole process. Left as it was, it would also reach whatever
    // opens a window later in the same run.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    EXPECT_EQ(display->name(), "null");
    EXPECT_FALSE(display->drawable());
    EXPECT_EQ(display->width(), 720);
    EXPECT_NE(note.find("no window"), std::string::npos) << note;
    EXPECT_NE(note.find("headless"), std::string::npos) << note;
    EXPECT_EQ(note.find('\n'), std::string::npos) << note;
}

TEST(HeadlessTest, NothingIsDrawnAndRequestsFinishEmptyHanded) {
    Engine engine{EngineOptions{.clock = ClockMode::Manual}};
    RenderSystem& render = engine.AddSystem<RenderSystem>();
    render_test::AddCamera(5);
    GameObject::Create("Shape").AddComponent<ShapeRenderer>();
    // Both start at the opposite of what is expected, so a callback that never runs cannot pass
    // the checks below.
    bool answered = false, ok = true;
    render.RequestScreenshot("/nonexistent/never.png", [&](bool good, const std::string&) {
        answered = true;
        ok = good;
    });
    auto capture = render.CaptureFrame(nullptr);
    engine.RunFrame();
    EXPECT_TRUE(answered);
    EXPECT_FALSE(ok);
    // A capture can be done and still have no texture, so done() alone does not promise a picture.
    EXPECT_TRUE(capture->done());
    EXPECT_FALSE(capture->texture());
    EXPECT_EQ(render.lastFrame().drawCalls, 0);
    EXPECT_EQ(render.lastFrame().quads, 0u);
}

TEST(HeadlessTest, RenderersThatComeAndGoLeaveNoTrailBehind) {
    Engine engine{EngineOptions{.clock = ClockMode::Manual}};
    RenderSystem& render = engine.AddSystem<RenderSystem>();
    GameObject& steady = GameObject::Create("Steady");
    steady.AddComponent<ShapeRenderer>();
    GameObject& blinking = GameObject::Create("Blinking");
    blinking.AddComponent<ShapeRenderer>();
    // The renderer is enabled 250 times. If each return took a new slot, the list would grow with
    // every round instead of staying within the two renderers that exist. Frame 499 is odd, so the
    // loop ends with the object hidden.
    for (int frame = 0; frame < 500; ++frame) {
        blinking.SetActive(frame % 2 == 0); // a pickup shown and hidden, as play does
        engine.RunFrame();
    }
    EXPECT_LE(render.rendererSlots(), 2u);
    blinking.SetActive(true);
    engine.RunFrame();
    EXPECT_EQ(render.rendererSlots(), 2u);
    Destroy(&steady); // a renderer that leaves from the middle of the list
    // The count is read only after a second frame, which leaves one frame for the destruction and
    // one for the list to close the gap.
    engine.RunFrame();
    engine.RunFrame();
    EXPECT_EQ(render.rendererSlots(), 1u);
    blinking.SetActive(false);
    engine.RunFrame();
    EXPECT_EQ(render.rendererSlots(), 0u);
}

} // namespace
