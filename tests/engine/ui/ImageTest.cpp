#include <cmath>
#include <memory>

#include "UITestSupport.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

using namespace engine;
using ui_test::UIFixture;

namespace {

// Whether a point lies in one of the mesh's triangles (each quad as two: 0 1 2 and 0 2 3).
bool Covers(const std::vector<UILocalVertex>& mesh, Vector2 p) {
    // A point is outside when the three cross products have mixed signs, which works for either
    // winding. A zero counts as inside, so edges belong to the triangle. Triangles of no area are
    // rejected, because a point in line with one would give three zeros and pass.
    auto inside = [&](Vector2 a, Vector2 b, Vector2 c) {
        auto cross = [](Vector2 o, Vector2 u, Vector2 v) {
            return (u.x - o.x) * (v.y - o.y) - (u.y - o.y) * (v.x - o.x);
        };
        const float d1 = cross(a, b, p), d2 = cross(b, c, p), d3 = cross(c, a, p);
        const bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
        return !(neg && pos) && std::fabs(cross(a, b, c)) > 1e-6f;
    };
    // Written as i + 3 < size so that an empty mesh skips the loop; size() - 3 would wrap round,
    // being unsigned.
    for (size_t i = 0; i + 3 < mesh.size(); i += 4)
        if (inside(mesh[i].position, mesh[i + 1].position, mesh[i + 2].position) ||
            inside(mesh[i].position, mesh[i + 2].position, mesh[i + 3].position))
            return true;
    return false;
}

// Adds up absolute areas, so overlapping quads count twice. That exposes an overlap, which Covers
// cannot tell from a single layer.
float Area(const std::vector<UILocalVertex>& mesh) {
    float area = 0;
    auto tri = [](Vector2 a, Vector2 b, Vector2 c) {
        return std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / 2;
    };
    for (size_t i = 0; i + 3 < mesh.size(); i += 4)
        area += tri(mesh[i].position, mesh[i + 1].position, mesh[i + 2].position) +
                tri(mesh[i].position, mesh[i + 2].position, mesh[i + 3].position);
    return area;
}

// Degrees turned from `from` to `to`, in the fill's direction, in [0, 360).
float Turned(Vector2 from, Vector2 to, bool clockwise) {
    // The difference of two atan2 results lies within 360 degrees either way, so adding 720 keeps
    // fmod's argument positive. From down (-90) to left (180) is 270 counterclockwise; clockwise
    // it is -270 + 720 = 450, which gives 90.
    float a = (std::atan2(to.y, to.x) - std::atan2(from.y, from.x)) * Mathf::Rad2Deg;
    if (clockwise) a = -a;
    return std::fmod(a + 720.0f, 360.0f);
}

} // namespace

using ImageTest = UIFixture;

// Radial fills cover exactly the points whose direction from the fill's centre lies within the swept
// angle from the start, for every method, start and direction; the area agrees where it is linear.
TEST_F(ImageTest, RadialFillCoversTheSweptSectorFromEveryStart) {
    Canvas& canvas = MakeCanvas();
    Image& image = Picture(canvas.transform(), "Ring", 0, 0, 200, 200);
    image.rectTransform().SetPivot({0.5f, 0.5f});
    image.SetType(Image::Type::Filled);
    const Rect r = image.rectTransform().rect();
    struct Method {
        Image::FillMethod method;
        float sweep;
    };
    const Method methods[] = {{Image::FillMethod::Radial360, 360},
                              {Image::FillMethod::Radial180, 180},
                              {Image::FillMethod::Radial90, 90}};
    const Vector2 corners[4] = {
        {r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
    // Indexed by origin like the corners: bottom, left, top and right edge, each with the
    // direction from that edge into the picture.
    const Vector2 inward[4] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
    for (const Method& m : methods)
        for (int origin = 0; origin < 4; ++origin)
            for (bool clockwise : {true, false})
                for (float amount : {0.125f, 0.3f, 0.5f, 0.625f, 0.9f}) {
                    image.SetFillMethod(m.method);
                    image.SetFillOrigin(origin);
                    image.SetFillClockwise(clockwise);
                    image.SetFillAmount(amount);
                    const auto& mesh = image.mesh();
                    SCOPED_TRACE(testing::Message() << "sweep " << m.sweep << " origin " << origin
                                                    << " clockwise " << clockwise << " amount " << amount);
                    // The centre and the start direction of each method, from its definition.
                    Vector2 centre = r.center(), start = -inward[origin];
                    // A half sweep turns about the middle of the origin's edge, 100 being half the
                    // side, and starts along that edge. For the bottom edge, clockwise starts to
                    // the left and passes up to the right; counterclockwise starts to the right.
                    if (m.sweep == 180) {
                        centre = r.center() - inward[origin] * 100.0f;
                        const Vector2 n = inward[origin];
                        start = clockwise ? Vector2{-n.y, n.x} : Vector2{n.y, -n.x};
                    } else if (m.sweep == 90) {
                        centre = corners[origin];
                        const Vector2 d = r.center() - centre; // the diagonal into the picture
                        const Vector2 a{d.x > 0 ? 1.0f : -1.0f, 0}, b{0, d.y > 0 ? 1.0f : -1.0f};
                        // Of the two edges meeting at the corner, the start is the one from which
                        // the other is 90 degrees away in the fill's direction, not 270. At the
                        // bottom left, clockwise starts upwards and counterclockwise to the right.
                        start = Turned(a, b, clockwise) < 180 ? a : b;
                    }
                    for (int k = 0; k < 72; ++k) {
                        // Off every sweep's end, so that each sample is plainly inside or outside.
                        const float angle = (k * 5.0f + 1.7f) * Mathf::Deg2Rad;
                        const Vector2 dir{std::cos(angle), std::sin(angle)};
                        const Vector2 p = centre + dir * 40.0f;
                        // From an edge or corner centre, many directions leave the picture, where
                        // there is nothing to fill.
                        if (!r.Contains(p)) continue;
                        const float turned = Turned(start, dir, clockwise);
                        EXPECT_EQ(Covers(mesh, p), turned < amount * m.sweep) << "direction " << k * 5 + 1.7f;
                    }
                    // Area is proportional to angle only at whole eighths: each 45 degree sector
                    // of the square holds 5000 of its 40000. Amounts 0.125, 0.5 and 0.625 qualify,
                    // and being exact in binary they can be compared with zero.
                    if (m.sweep == 360 && std::fmod(amount * 8, 1.0f) == 0) {
                        EXPECT_NEAR(Area(mesh), amount * 200 * 200, 1.0f);
                    }
                }
    image.SetFillAmount(0);
    EXPECT_TRUE(image.mesh().empty());
}

TEST_F(ImageTest, LinearFillsAspectAndNativeSize) {
    Canvas& canvas = MakeCanvas();
    auto texture = std::make_shared<Texture>("t", 64, 32, std::vector<uint8_t>(64 * 32 * 4, 255));
    Image& image = Picture(canvas.transform(), "Picture", 0, 0, 10, 10);
    image.SetSprite(Sprite::Create(texture));
    image.SetNativeSize();
    EXPECT_EQ(image.rectTransform().size(), (Vector2{64, 32}));

    image.rectTransform().SetSizeDelta({200, 200});
    image.rectTransform().SetPivot({0.5f, 0.5f});
    image.SetPreserveAspect(true);
    const auto& fitted = image.mesh();
    ASSERT_EQ(fitted.size(), 4u);
    // 200 x 100, centred on the pivot.
    EXPECT_FLOAT_EQ(fitted[0].position.x, -100);
    EXPECT_FLOAT_EQ(fitted[0].position.y, -50);
    EXPECT_FLOAT_EQ(fitted[2].position.y, 50);

    // The fills below measure against the full 200 by 200 box. Fitted to 200 by 100, the bottom
    // quarter would end at -25 instead of -50.
    image.SetPreserveAspect(false);
    image.SetType(Image::Type::Filled);
    image.SetFillMethod(Image::FillMethod::Horizontal);
    image.SetFillOrigin(Image::Right);
    image.SetFillAmount(0.25f);
    const auto& right = image.mesh();
    ASSERT_EQ(right.size(), 4u);
    // The right edge is at 100 and a quarter of 200 is 50, so the fill starts at 100 - 50.
    EXPECT_FLOAT_EQ(right[0].position.x, 50);
    EXPECT_FLOAT_EQ(right[0].uv.x, 0.75f); // the picture's right quarter, not squeezed
    image.SetFillMethod(Image::FillMethod::Vertical);
    image.SetFillOrigin(Image::Bottom);
    const auto& bottom = image.mesh();
    // The amount of 0.25 carries over from the horizontal fill. Vertex 2 is the top right one, at
    // -100 + 50.
    EXPECT_FLOAT_EQ(bottom[2].position.y, -50);
    EXPECT_FLOAT_EQ(bottom[2].uv.y, 0.75f); // v runs down the picture: the bottom quarter
}

// A rounded picture keeps its corners with a sprite that is its whole texture (a code-made gradient, such as
// a bar's fill), and is drawn square with a sprite cut from an atlas, whose texture holds other pictures.
TEST_F(ImageTest, RoundedCornersWithAWholeTextureSpriteAndSquareWithAnAtlasPiece) {
    Canvas& canvas = MakeCanvas();
    auto texture = std::make_shared<Texture>("t", 64, 32, std::vector<uint8_t>(64 * 32 * 4, 255));
    Image& image = Picture(canvas.transform(), "Fill", 0, 0, 120, 40);
    image.SetCornerRadius(20);
    struct Case {
        const char* what;
        std::shared_ptr<Sprite> sprite;
        UIShape shape;
    };
    const Case cases[] = {
        {"no sprite", nullptr, UIShape::RoundedRectangle},
        {"a whole-texture sprite", Sprite::Create(texture), UIShape::RoundedRectangle},
        {"an atlas piece", std::make_shared<Sprite>(texture, TextureRect{0, 0, 32, 32}, Vector2{0.5f, 0.5f}),
         UIShape::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        image.SetSprite(c.sprite);
        const auto& mesh = image.mesh();
        ASSERT_EQ(mesh.size(), 4u);
        EXPECT_EQ(mesh[0].shape, c.shape);
        if (c.shape == UIShape::RoundedRectangle) {
            EXPECT_FLOAT_EQ(mesh[0].radius, 20);
        }
    }
}
