// The renderer in a real window (SDL's offscreen driver, llvmpipe through EGL): known pixels at known
// places, screenshots, captures through effects, per-frame post-effects, screen layers and batching.
//
// The window is 200 x 400 pixels and the cameras show 2 units above and below the centre: 100 pixels a
// unit, world (0, 0) at pixel (100, 200) counted from the top left.
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Screenshot.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace {

using namespace engine;
using render_test::Rgba;

// Builds small scenes from shapes, lines and sprites, draws them through the fixture's engine and
// compares single pixels and the renderer's last-frame counts with values worked out by hand. A
// test sets up its scene or request first, then runs a frame, then probes the result. The visible
// world is x -1 to 1 and y -2 to 2, so larger shapes are cut off at the window's edge. Near
// compares red, green and blue but not alpha, so the alpha in an expected colour is not checked.
class WindowTest : public render_test::OffscreenWindowTest {
protected:
    ShapeRenderer& Rect(Vector2 centre, Vector2 size, Color color, int order = 0) {
        GameObject& object = GameObject::Create("Rect");
        object.transform().SetPosition(centre);
        auto& shape = object.AddComponent<ShapeRenderer>();
        shape.SetShape(ShapeKind::Rectangle);
        shape.SetSize(size);
        shape.SetColor(color);
        shape.SetSortingOrder(order);
        return shape;
    }
    // Red on the left half, blue on the right, a green band along the top.
    void SplitScene() {
        // The halves are 2 units wide although 1 unit of each is visible; they meet at world x 0,
        // pixel column 100.
        Rect({-1, 0}, {2, 4}, Color::red());
        Rect({1, 0}, {2, 4}, {0, 0, 1, 1});
        // World y 1.8 to 2 is pixel rows 0 to 20. Sorting order 1 puts the band over the two
        // halves, which have order 0.
        Rect({0, 1.9f}, {2, 0.2f}, Color::green(), 1);
    }
};

TEST_F(WindowTest, ShapesLinesAndSpritesLandOnTheirPixels) {
    render_test::AddCamera(2, {0.2f, 0.2f, 0.2f, 1});
    // Covers pixels 30 to 70 across and 80 to 120 down, so the probe at x 75 lies 5 pixels outside
    // it.
    Rect({-0.5f, 1}, {0.4f, 0.4f}, Color::red());
    // No shape kind is set, so the probes rely on a new ShapeRenderer being a circle. Its radius
    // is 25 pixels about (150, 300). The rim probe is 19 pixels off on both axes, a distance of
    // about 26.9: outside the circle, yet inside its bounding square, so a square drawn by mistake
    // would fail.
    auto& circle = GameObject::Create("Circle").AddComponent<ShapeRenderer>();
    circle.transform().SetPosition({0.5f, -1, 0});
    circle.SetSize({0.5f, 0.5f});
    circle.SetColor(Color::green());

    auto& line = GameObject::Create("Line").AddComponent<LineRenderer>();
    // Runs from pixel column 10 to 190, with rows 195 to 205 covered by the width of 0.1. The end
    // probes sit 2 pixels inside the ends, where the gradient has barely left its pure colours;
    // the probe at row 192 is just clear of the line.
    line.SetPositions(std::vector<Vector3>{{-0.9f, 0, 0}, {0.9f, 0, 0}});
    line.SetWidth(0.1f);
    line.SetColors(Color::red(), {0, 0, 1, 1});

    // Quadrants of a 2 x 2 picture: red, green on top; blue, white below.
    auto quadrants = std::make_shared<Texture>(
        "quadrants", 2, 2,
        std::vector<uint8_t>{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255});
    // The sprite stretches each texel to 40 pixels and the probes are 10 pixels from its centre.
    // Linear filtering would blend neighbouring texels there; point sampling keeps the four
    // colours pure.
    quadrants->SetFilterMode(FilterMode::Point);
    auto& sprite = GameObject::Create("Sprite").AddComponent<SpriteRenderer>();
    sprite.transform().SetPosition({-0.5f, -1, 0});
    sprite.SetSprite(Sprite::Create(quadrants));
    sprite.SetSize({0.8f, 0.8f});

    auto glow = std::make_shared<Material>(Shader::Find("Sprites/Default"));
    glow->SetBlendMode(BlendMode::Additive);
    auto& halo = GameObject::Create("Glow").AddComponent<ShapeRenderer>();
    halo.transform().SetPosition({0.5f, 1, 0});
    halo.SetShape(ShapeKind::Glow);
    halo.SetSharedMaterial(glow);
    // White at alpha 0.5 added to the grey gives 51 + 127 = 178 at the centre. Ordinary alpha
    // blending would give 153, outside the tolerance of 12, so the probe tells the two modes
    // apart.
    halo.SetColor({1, 1, 1, 0.5f});

    FramePixels frame = Frame();
    // At indexes the pixels without a bounds check, so a frame of the wrong size has to end the
    // test before the probes read it.
    ASSERT_EQ(frame.width, kWidth);
    ASSERT_EQ(frame.height, kHeight);
    // The camera's background of 0.2 in bytes: 0.2 x 255 = 51.
    const Rgba grey{51, 51, 51, 255};
    struct Probe {
        const char* what;
        int x, y;
        Rgba want;
    };
    const Probe probes[] = {
        {"background", 5, 5, grey},
        {"rectangle", 50, 100, {255, 0, 0, 255}},
        {"beside the rectangle", 50 + 25, 100, grey},
        {"circle centre", 150, 300, {0, 255, 0, 255}},
        {"outside the circle's rim", 150 + 19, 300 + 19, grey},
        {"line start", 12, 200, {247, 0, 8, 255}},
        {"line end", 188, 200, {8, 0, 247, 255}},
        {"above the line", 100, 192, grey},
        {"sprite top left", 40, 290, {255, 0, 0, 255}},
        {"sprite top right", 60, 290, {0, 255, 0, 255}},
        {"sprite bottom left", 40, 310, {0, 0, 255, 255}},
        {"sprite bottom right", 60, 310, {255, 255, 255, 255}},
        {"glow centre", 150, 100, {178, 178, 178, 255}},
        {"glow edge", 150, 100 + 49, grey},
    };
    for (const Probe& p : probes)
        EXPECT_TRUE(Near(At(frame, p.x, p.y), p.want, 12)) << p.what << ": " << At(frame, p.x, p.y);
    // One quad for each of the rectangle, circle, two-point line, sprite and glow; clearing the
    // background adds none.
    EXPECT_EQ(render_->lastFrame().quads, 5u);
}

// Textured batches travel as compact vertices with 16-bit texture coordinates; a sprite whose coordinates
// reach past its texture (a repeating picture) keeps its full vertex, drawn in the same frame beside
// compact batches and shapes.
TEST_F(WindowTest, RepeatingSpritesTileBesideCompactOnes) {
    render_test::AddCamera(2, {0.2f, 0.2f, 0.2f, 1});
    auto stripes =
        std::make_shared<Texture>("stripes", 2, 1, std::vector<uint8_t>{255, 0, 0, 255, 0, 255, 0, 255});
    stripes->SetFilterMode(FilterMode::Point);
    stripes->SetWrapMode(TextureWrapMode::Repeat);
    auto sprite = [&](std::shared_ptr<Sprite> picture, Vector2 at, Vector2 size, int order) {
        auto& r = GameObject::Create("Sprite").AddComponent<SpriteRenderer>();
        r.transform().SetPosition({at.x, at.y, 0});
        r.SetSprite(std::move(picture));
        r.SetSize(size);
        r.SetSortingOrder(order);
    };
    // The rectangle is the whole 2 x 1 texture, so the sprite's 160 pixels, from column 20 to 180,
    // hold one red and one green stripe of 80 pixels.
    sprite(std::make_shared<Sprite>(stripes, TextureRect{0, 0, 2, 1}), {0, -1}, {1.6f, 0.4f}, 0);
    Rect({0, 0}, {0.4f, 0.4f}, {0, 0, 1, 1}, 1);
    // Four texels of a two-texel texture run the coordinate from 0 to 2, giving four stripes of 40
    // pixels. The 3rd probe, at x 120, has coordinate 1.25 and wraps to red; clamping would hold
    // the last column and show green.
    sprite(std::make_shared<Sprite>(stripes, TextureRect{0, 0, 4, 1}), {0, 1}, {1.6f, 0.4f}, 2);

    FramePixels frame = Frame();
    const Rgba red{255, 0, 0, 255}, green{0, 255, 0, 255};
    struct Probe {
        const char* what;
        int x, y;
        Rgba want;
    };
    const Probe probes[] = {
        {"once across, left", 60, 300, red},
        {"once across, right", 140, 300, green},
        {"the shape between", 100, 200, {0, 0, 255, 255}},
        {"twice across, 1st", 40, 100, red},
        {"twice across, 2nd", 80, 100, green},
        {"twice across, 3rd", 120, 100, red},
        {"twice across, 4th", 160, 100, green},
    };
    for (const Probe& p : probes)
        EXPECT_TRUE(Near(At(frame, p.x, p.y), p.want, 12)) << p.what << ": " << At(frame, p.x, p.y);
    // Sorting orders 0, 1 and 2 put the shape between two sprites of the same texture. Merging
    // those sprites into one batch would break the order, so three calls are expected.
    EXPECT_EQ(render_->lastFrame().drawCalls, 3);
}

TEST_F(WindowTest, TexturesAreUploadedOnceAndAgainOnlyWhenTheirPixelsChange) {
    render_test::AddCamera(2);
    auto texture = Texture::Solid("solid", 255, 0, 0, 255);
    auto& sprite = GameObject::Create("Sprite").AddComponent<SpriteRenderer>();
    sprite.SetSprite(Sprite::Create(texture));
    // Four units each way cover the whole window, so the centre pixel shows the texture itself.
    sprite.SetSize({4, 4});
    EXPECT_TRUE(Near(At(Frame(), 100, 200), {255, 0, 0, 255}));
    // The first draw has consumed the pending pixels. The next frame must show red again with
    // nothing left to upload.
    EXPECT_TRUE(texture->pendingPixels().empty());
    EXPECT_TRUE(Near(At(Frame(), 100, 200), {255, 0, 0, 255}));
    texture->SetPixels(1, 1, {0, 0, 255, 255});
    EXPECT_TRUE(Near(At(Frame(), 100, 200), {0, 0, 255, 255}));
    texture->Unload();
    // Neither the red nor the blue picture may linger after the unload; the centre is black, like
    // AddCamera's default background.
    EXPECT_TRUE(Near(At(Frame(), 100, 200), {0, 0, 0, 255}));
}

TEST_F(WindowTest, AScreenshotIsThePngOfTheDrawnFrame) {
    render_test::AddCamera(2, {0, 0, 0, 1});
    SplitScene();
    test_support::TempFolder folder("render");
    bool ok = false;
    std::string error;
    // The callback runs within the RunFrame below, so the locals it captures by reference are
    // still alive and can be checked straight afterwards.
    render_->RequestScreenshot(folder.Path() / "shot.png", [&](bool good, const std::string& why) {
        ok = good;
        error = why;
    });
    engine_->RunFrame();
    ASSERT_TRUE(ok) << error;
    FramePixels shot;
    ASSERT_TRUE(LoadPicture(folder.Path() / "shot.png", shot, error)) << error;
    ASSERT_EQ(shot.width, kWidth);
    ASSERT_EQ(shot.height, kHeight);
    EXPECT_TRUE(Near(At(shot, 50, 200), {255, 0, 0, 255})) << At(shot, 50, 200);
    EXPECT_TRUE(Near(At(shot, 150, 200), {0, 0, 255, 255})) << At(shot, 150, 200);
    // Row 3 lies in the green band, so this also proves the file's rows start at the top; in a
    // flipped picture this pixel would be at the bottom.
    EXPECT_TRUE(Near(At(shot, 100, 3), {0, 255, 0, 255})) << At(shot, 100, 3);
}

TEST_F(WindowTest, ACapturedFrameIsBlurredOnceAndKeepsItsPictureAfterTheWorldChanges) {
    render_test::AddCamera(2, {0, 0, 0, 1});
    SplitScene();
    auto blur = std::make_shared<Material>(Shader::Find("Hidden/Blur9"));
    blur->SetFloat("_BlurSize", 3);
    // The request only registers the capture: it is not done until a frame has run. The 2 divides
    // both sides, giving a 100 x 200 texture.
    std::shared_ptr<FrameCapture> capture = render_->CaptureFrame(blur, 2);
    EXPECT_FALSE(capture->done());
    engine_->RunFrame();
    ASSERT_TRUE(capture->done());
    ASSERT_TRUE(capture->texture());
    EXPECT_EQ(capture->texture()->width(), kWidth / 2);
    EXPECT_EQ(capture->texture()->height(), kHeight / 2);

    // The world goes; the captured picture, shown as a sprite over the whole screen, stays.
    for (auto* shape : FindObjectsOfType<ShapeRenderer>())
        shape->gameObject().SetActive(false);
    auto& backdrop = GameObject::Create("Backdrop").AddComponent<SpriteRenderer>();
    // At 50 pixels a unit the 100 x 200 texture is 2 x 4 units, exactly the visible world, so
    // capture and window positions correspond.
    backdrop.SetSprite(Sprite::Create(capture->texture(), 50));
    int drawsBefore = 0;
    FramePixels frame = Frame();
    drawsBefore = render_->lastFrame().drawCalls;
    EXPECT_EQ(drawsBefore, 1); // the backdrop alone: no effect pass runs again
    Rgba left = At(frame, 10, 200), right = At(frame, 190, 200), middle = At(frame, 100, 200);
    EXPECT_TRUE(Near(left, {255, 0, 0, 255}, 8)) << left;
    EXPECT_TRUE(Near(right, {0, 0, 255, 255}, 8)) << right;
    // Column 100 is the seam between the halves, where blurring must leave some of both colours.
    // The probes at 10 and 190 are far enough away to stay nearly pure.
    EXPECT_GT(middle.r, 40) << middle;
    EXPECT_GT(middle.b, 40) << middle;
    // Right way up: the green band is still at the top.
    EXPECT_GT(At(frame, 100, 2).g, 100) << At(frame, 100, 2);
    EXPECT_LT(At(frame, 100, 397).g, 10) << At(frame, 100, 397);
}

TEST_F(WindowTest, ACameraPostEffectTakesItsNamedUniformsEveryFrame) {
    Camera& camera = render_test::AddCamera(2, {0, 0, 0, 1});
    // Spans world x -2 to 0.5, which puts its right edge at pixel 150. The blue rectangle starts
    // there, and the probe at 153 is 3 pixels inside the blue.
    Rect({-0.75f, 0}, {2.5f, 4}, Color::red());
    Rect({1.25f, 0}, {1.5f, 4}, {0, 0, 1, 1});
    auto blur = std::make_shared<Material>(Shader::Find("Hidden/MotionBlur"));
    blur->SetFloat("_Value", 0.02f);
    blur->SetFloat("_Value2", 0.5f);
    blur->SetFloat("_Value3", 0.5f);
    blur->SetFloat("_IterationNumber", 1);
    camera.postEffects().push_back(blur);
    // One tap: a plain copy, the edge at x 150 stays sharp.
    Rgba sharp = At(Frame(), 153, 200);
    EXPECT_TRUE(Near(sharp, {0, 0, 255, 255})) << sharp;
    // Fifteen taps towards the centre reach back across the edge.
    blur->SetFloat("_IterationNumber", 15);
    // The camera shares this material, so the new value applies without adding the effect again.
    // Red above 60 can only come from across the edge, while blue above 60 shows the pixel is
    // still a mix.
    Rgba blurred = At(Frame(), 153, 200);
    EXPECT_GT(blurred.r, 60) << blurred;
    EXPECT_GT(blurred.b, 60) << blurred;
}

TEST_F(WindowTest, FiveHundredSpritesOfOneAtlasAreOneDrawCall) {
    render_test::AddCamera(2);
    std::vector<uint8_t> pixels(128 * 128 * 4, 255);
    auto atlas = std::make_shared<Texture>("atlas", 128, 128, std::move(pixels));
    std::vector<std::shared_ptr<Sprite>> cells;
    for (int i = 0; i < 4; ++i)
        cells.push_back(
            std::make_shared<Sprite>(atlas, TextureRect{float(i % 2) * 64, float(i / 2) * 64, 64, 64}));
    for (int i = 0; i < 500; ++i) {
        auto& s = GameObject::Create("Sprite").AddComponent<SpriteRenderer>();
        // Twenty columns and 25 rows: the centres run from (-1, -2) to (0.9, 1.84), all inside the
        // view, so all 500 quads are expected in the count.
        s.transform().SetPosition({-1 + float(i % 20) * 0.1f, -2 + float(i / 20) * 0.16f, 0});
        s.SetSprite(cells[i % 4]);
    }
    Frame();
    EXPECT_EQ(render_->lastFrame().drawCalls, 1);
    EXPECT_EQ(render_->lastFrame().quads, 500u);
}

// A screen layer that draws a square in pixels and can remove layers while it emits.
class SquareLayer : public ScreenLayer {
public:
    SquareLayer(int order, Color color, Vector2 at) : order_(order), color_(color), at_(at) {}
    int sortingOrder() const override { return order_; }
    void Emit(DrawList& out, int, int) override {
        ++emitted;
        out.AddShape(ShapeKind::Rectangle, at_, {1, 0}, {0, 1}, {10, 10}, 0, color_);
        // The list may hold this very layer. That works because removal takes the layer out of the
        // render system without destroying it; the test owns the object.
        for (ScreenLayer* layer : removeWhileEmitting)
            RenderSystem::Get().RemoveScreenLayer(*layer);
        // Emptied after use so that a later Emit does not remove the same layers twice.
        removeWhileEmitting.clear();
    }
    int emitted = 0;
    std::vector<ScreenLayer*> removeWhileEmitting;

private:
    int order_;
    Color color_;
    Vector2 at_;
};

TEST_F(WindowTest, ScreenLayersDrawInPixelsOverTheWorldAndMayRemoveLayersWhileDrawing) {
    render_test::AddCamera(2, {0, 0, 0, 1});
    Rect({0, 0}, {4, 4}, {0, 0, 1, 1});
    // Both this square and the next are centred on the same spot. The higher sorting order is
    // drawn later, so red covers green in the first frame although it was added first.
    SquareLayer top(10, Color::red(), {30, 30});
    SquareLayer below(-5, Color::green(), {30, 30});
    SquareLayer later(20, Color::white(), {170, 370});
    render_->AddScreenLayer(top);
    render_->AddScreenLayer(below);
    render_->AddScreenLayer(later);
    FramePixels frame = Frame();
    // Pixels from the bottom left: (30, 30) is (30, 370) from the top.
    EXPECT_TRUE(Near(At(frame, 30, 370), {255, 0, 0, 255})) << At(frame, 30, 370);
    EXPECT_TRUE(Near(At(frame, 170, 30), {255, 255, 255, 255})) << At(frame, 170, 30);
    EXPECT_TRUE(Near(At(frame, 100, 200), {0, 0, 255, 255}));

    // The first layer drawn removes itself and the one after it.
    below.removeWhileEmitting = {&below, &top};
    frame = Frame();
    // The square emitted before the removal is still drawn, while the red one is skipped in the
    // same frame: its count stays at 1, and the untouched last layer goes on to 2.
    EXPECT_TRUE(Near(At(frame, 30, 370), {0, 255, 0, 255})) << At(frame, 30, 370);
    EXPECT_EQ(top.emitted, 1);
    EXPECT_EQ(later.emitted, 2);
    Frame();
    EXPECT_EQ(below.emitted, 2);
    // The render system refers to the layer itself, a local of this test, while the engine lives
    // on until TearDown. Removing it here keeps the engine from holding a layer that is gone.
    render_->RemoveScreenLayer(later);
}

} // namespace

namespace {

class GlesWindowTest : public render_test::OffscreenWindowTest {
protected:
    // Replaces the base SetUp instead of extending it, so the window is opened once, as GLES.
    void SetUp() override { Open(true); }
};

TEST_F(GlesWindowTest, EveryBuiltInShaderCompilesAsGlslEs300AndDraws) {
    // Without this check the rest could pass on desktop GL and say nothing about the ES shaders.
    ASSERT_TRUE(window_->gles()) << window_->versionName();
    // Begins before the shaders are looked up and drawn, so that errors logged along the way reach
    // the check after the frame.
    test_support::LogCapture log;
    Camera& camera = render_test::AddCamera(2, {0, 0, 0, 1});
    auto& shape = GameObject::Create("Shape").AddComponent<ShapeRenderer>();
    shape.SetShape(ShapeKind::RoundedRectangle);
    shape.SetSize({1, 1});
    shape.SetColor(Color::red());
    auto& sprite = GameObject::Create("Sprite").AddComponent<SpriteRenderer>();
    sprite.transform().SetPosition({0, -1.5f, 0});
    sprite.SetSprite(Sprite::Create(Texture::Solid("green", 0, 255, 0, 255)));
    sprite.SetSize({0.5f, 0.5f});
    sprite.SetSharedMaterial(std::make_shared<Material>(Shader::Find("Sprites/Grey")));
    for (const char* effect : {"Hidden/Blur9", "Hidden/MotionBlur", "Hidden/Copy"}) {
        auto material = std::make_shared<Material>(Shader::Find(effect));
        // One iteration makes the motion blur a plain copy, so the shapes stay where the probes
        // expect them.
        material->SetFloat("_IterationNumber", 1);
        camera.postEffects().push_back(material);
    }
    // The returned capture is ignored: the call is here to run the blur through the capture path
    // as well.
    render_->CaptureFrame(std::make_shared<Material>(Shader::Find("Hidden/Blur9")));
    FramePixels frame = Frame();
    EXPECT_TRUE(log.Errors().empty()) << testing::PrintToString(log.Errors());
    // The centre of a square 100 pixels wide, 50 pixels from its edges. A lower bound is enough
    // here because the picture has passed through the blur.
    EXPECT_GT(At(frame, 100, 200).r, 200) << At(frame, 100, 200);
    // Grey of pure green: 0.587 of full.
    EXPECT_TRUE(Near(At(frame, 100, 350), {150, 150, 150, 255}, 10)) << At(frame, 100, 350);
}

} // namespace
