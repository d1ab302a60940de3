// Cameras (screen and world conversions at several screen sizes, following) and the geometry of lines
// and shapes, headless.
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/core/NullBackends.h"
#include "engine/render/Gradient.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ShapeRenderer.h"

namespace {

using namespace engine;

class CameraTest : public ::testing::Test {
protected:
    // Declared before render_, whose initialiser already needs a living engine.
    Engine engine_{EngineOptions{.clock = ClockMode::Manual}};
    RenderSystem& render_ = engine_.AddSystem<RenderSystem>();
    // The cast is unchecked. It relies on the engine having a NullDisplay, which it gets here
    // because no display backend is passed to it.
    void Resize(int w, int h) { static_cast<NullDisplay&>(engine_.display()).Resize(w, h); }
};

TEST_F(CameraTest, ConvertsBetweenScreenPixelsAndTheWorldAtEveryScreenSize) {
    Camera& camera = render_test::AddCamera(6.4f);
    camera.transform().SetPosition({3, -1, -10});
    struct Case {
        int width, height;
        Vector3 world;
        // Pixels counted from the bottom left, with z the distance in front of the camera. In the
        // second row the point is 1 right and 2 above the camera at 100 px a unit, so (360 + 100,
        // 640 + 200), and its depth is 2 - (-10) = 12. The last row sits on the bottom edge and,
        // at about 106.7 px a unit, a fifth of a pixel beyond the left edge.
        Vector3 screen;
    };
    // Size 6.4 shows 12.8 units from bottom to top: 100 px a unit at 1280 high, 150 at 1920.
    const Case cases[] = {
        {720, 1280, {3, -1, 0}, {360, 640, 10}},
        {720, 1280, {4, 1, 2}, {460, 840, 12}},
        {1080, 1920, {4, 1, 0}, {690, 1260, 10}},
        {768, 1366, {3 - 3.6f, -1 - 6.4f, 0}, {384 - 3.6f * 1366 / 12.8f, 0, 10}},
    };
    for (const Case& c : cases) {
        Resize(c.width, c.height);
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        Vector3 s = camera.WorldToScreenPoint(c.world);
        EXPECT_NEAR(s.x, c.screen.x, 1e-3);
        EXPECT_NEAR(s.y, c.screen.y, 1e-3);
        EXPECT_NEAR(s.z, c.screen.z, 1e-5);
        // The way back uses the computed point, depth included, because z = 10 or 12 is what tells
        // the camera which world plane to return to.
        Vector3 back = camera.ScreenToWorldPoint(s);
        EXPECT_NEAR(back.x, c.world.x, 1e-4);
        EXPECT_NEAR(back.y, c.world.y, 1e-4);
        EXPECT_NEAR(back.z, c.world.z, 1e-4);
    }
}

TEST_F(CameraTest, MainIsTheEnabledCameraOfLowestDepth) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera& back = render_test::AddCamera(5);
    Camera& front = render_test::AddCamera(5);
    // Both cameras start at the same depth, so this line alone decides which one is main.
    front.SetDepth(-1);
    EXPECT_EQ(Camera::main(), &front);
    // A disabled camera stops counting at once: main() changes without a frame being run.
    front.SetEnabled(false);
    EXPECT_EQ(Camera::main(), &back);
}

TEST_F(CameraTest, FollowsItsTargetSmoothedAndNeverBackwardsWhenAsked) {
    Camera& camera = render_test::AddCamera(5);
    GameObject& ball = GameObject::Create("Ball");
    ball.transform().SetPosition({10, 4, 6});
    // The point to reach is the ball's x plus the offset, 10 + 1 = 11. Smoothing 0.5 closes half
    // of the remaining gap each frame, so x goes 0, 5.5, 8.25. With followY off, y stays at 0, and
    // z keeps the camera's own -10 instead of taking the ball's 6.
    camera.Follow(
        ball.transform(),
        {.smoothing = 0.5f, .followX = true, .followY = false, .offset = {1, 0}, .neverBackwards = true});
    engine_.RunFrame();
    EXPECT_EQ(camera.transform().position(), (Vector3{5.5f, 0, -10}));
    engine_.RunFrame();
    EXPECT_EQ(camera.transform().position(), (Vector3{8.25f, 0, -10}));
    // The point to reach is now -19, behind the camera, so neverBackwards holds x exactly where it
    // was.
    ball.transform().SetPosition({-20, 4, 6});
    engine_.RunFrame();
    EXPECT_EQ(camera.transform().position().x, 8.25f);

    // The camera must let go of a destroyed target by the end of the next frame instead of
    // following a transform that is gone.
    Destroy(&ball);
    engine_.RunFrame();
    EXPECT_FALSE(camera.following());
}

class LineTest : public CameraTest {
protected:
    // The base fixture's members are built first, so the engine and the render system exist when
    // this camera is created.
    Camera& camera_ = render_test::AddCamera(5);
    DrawList list_;
};

TEST_F(LineTest, LocalPointsMoveWithTheObjectAndWorldPointsDoNot) {
    GameObject& object = GameObject::Create("Line");
    object.transform().SetPosition({2, 3, 0});
    object.transform().SetLocalScale({2, 2, 1});
    auto& line = object.AddComponent<LineRenderer>();
    line.SetPositions(std::vector<Vector3>{{0, 0, 0}, {1, 0, 0}});
    line.SetWidth(0.5f);
    // Both rounds fill the same list, so a count of 1 in the second one also shows that a build
    // starts afresh instead of appending.
    for (bool world : {true, false}) {
        line.SetUseWorldSpace(world);
        render_.BuildCamera(camera_, list_);
        ASSERT_EQ(list_.quadCount(), 1u);
        const DrawVertex* q = list_.vertices().data();
        // Corners: start below, end below, end above, start above.
        Vector2 start = world ? Vector2{0, 0} : Vector2{2, 3};
        // With local points, (1, 0) is scaled by 2 and moved by (2, 3) to (4, 3). The width is not
        // scaled: it stays 0.5, a quarter unit to each side, in both rounds.
        Vector2 end = world ? Vector2{1, 0} : Vector2{4, 3};
        EXPECT_NEAR(q[0].x, start.x, 1e-5);
        EXPECT_NEAR(q[0].y, start.y - 0.25f, 1e-5);
        EXPECT_NEAR(q[2].x, end.x, 1e-5);
        EXPECT_NEAR(q[2].y, end.y + 0.25f, 1e-5);
    }
}

TEST_F(LineTest, WidthAndColourRunAlongTheWholeLineWithRoundEndsAndCorners) {
    auto& line = GameObject::Create("Line").AddComponent<LineRenderer>();
    // The segments are 3 and 1 long, so the corner lies 3 of 4 units along. Width and colour
    // follow length, not the index of the point, which would put the corner half way.
    line.SetPositions(std::vector<Vector3>{{0, 0, 0}, {3, 0, 0}, {3, 1, 0}});
    line.SetStartWidth(0.4f);
    line.SetEndWidth(0.0f);
    line.SetColors(Color::red(), Color{0, 0, 1, 1});
    render_.BuildCamera(camera_, list_);
    ASSERT_EQ(list_.quadCount(), 2u);
    // Each segment has four vertices, so v[0] and v[1] are the start and end of the first and v[5]
    // is the end of the second. The field a holds half the width at that vertex: 0.4 / 2 at the
    // start and 0.1 / 2 at the corner.
    const auto& v = list_.vertices();
    // The inner point is 3/4 of the way: width 0.1 there, the colour three quarters blue.
    EXPECT_NEAR(v[0].a, 0.2f, 1e-5);
    EXPECT_NEAR(v[1].a, 0.05f, 1e-5);
    EXPECT_EQ(v[0].color, DrawList::Pack(Color::red()));
    EXPECT_EQ(v[1].color, DrawList::Pack({0.25f, 0, 0.75f, 1}));
    EXPECT_EQ(v[5].color, DrawList::Pack({0, 0, 1, 1}));

    line.SetNumCapVertices(4);
    line.SetNumCornerVertices(2);
    render_.BuildCamera(camera_, list_);
    // Two segments, then a disc at the corner and one at each end.
    ASSERT_EQ(list_.quadCount(), 5u);
    // Vertex 8 opens the third quad, the corner disc. Its radius 0.05 is half the line's width at
    // that point. The disc at the far end is counted as well, although the line has narrowed to 0
    // there.
    EXPECT_EQ(list_.vertices()[8].kind, static_cast<float>(ShapeKind::Circle));
    EXPECT_NEAR(list_.vertices()[8].b, 0.05f, 1e-5);
}

TEST_F(LineTest, ShapesTakeTheObjectsScaleAndRotation) {
    GameObject& object = GameObject::Create("Block");
    object.transform().SetPosition({1, 1, 0});
    object.transform().SetLocalScale({2, 3, 1});
    object.transform().SetLocalEulerAngles({0, 0, 90});
    auto& shape = object.AddComponent<ShapeRenderer>();
    shape.SetShape(ShapeKind::RoundedRectangle);
    shape.SetSize({1, 1});
    shape.SetCornerRadius(0.2f);
    render_.BuildCamera(camera_, list_);
    ASSERT_EQ(list_.quadCount(), 1u);
    const DrawVertex& bottomLeft = list_.vertices()[0];
    // Half size (1, 1.5) in world units; the local x axis now points up, so the local bottom left
    // (-1, -1.5) lands at (1 + 1.5, 1 - 1).
    EXPECT_NEAR(bottomLeft.x, 2.5f, 1e-5);
    EXPECT_NEAR(bottomLeft.y, 0.0f, 1e-5);
    // The fields a and b carry the half size after scaling, 1 * 2 / 2 and 1 * 3 / 2. They stay in
    // the shape's own axes, so the quarter turn does not swap them.
    EXPECT_NEAR(bottomLeft.a, 1.0f, 1e-5);
    EXPECT_NEAR(bottomLeft.b, 1.5f, 1e-5);
    EXPECT_NEAR(bottomLeft.c, 0.4f, 1e-5); // the corner radius scales with the smaller scale
}

TEST(GradientTest, EvaluatesBetweenKeysInAnyOrderAndClampsOutside) {
    Gradient g({{1.0f, Color::white()}, {0.0f, Color::black()}, {0.5f, Color::red()}});
    struct Case {
        float t;
        Color want;
    };
    // 0.25 is half way from black at 0 to red at 0.5, and 0.75 half way from red to white at 1.
    // The times -1 and 2 lie outside the keys and take the colour of the nearest one.
    const Case cases[] = {{-1, Color::black()}, {0, Color::black()},         {0.25f, {0.5f, 0, 0, 1}},
                          {0.5f, Color::red()}, {0.75f, {1, 0.5f, 0.5f, 1}}, {2, Color::white()}};
    for (const Case& c : cases) {
        Color got = g.Evaluate(c.t);
        EXPECT_NEAR(got.r, c.want.r, 1e-6) << c.t;
        EXPECT_NEAR(got.g, c.want.g, 1e-6) << c.t;
        EXPECT_NEAR(got.b, c.want.b, 1e-6) << c.t;
    }
}

} // namespace
