// What the renderer builds for a camera, headless: draw order, batches, and renderers that change the
// list while it is being built.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <map>

#include "RenderTestSupport.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/internal/GlDevice.h"

namespace {

using namespace engine;
using render_test::QuadColours;

class RenderSortTest : public ::testing::Test {
protected:
    Engine engine_{EngineOptions{.clock = ClockMode::Manual}};
    RenderSystem& render_ = engine_.AddSystem<RenderSystem>();
    // Needs the engine above to exist. It stands at z -10, so a smaller z in these tests means
    // nearer to the camera.
    Camera& camera_ = render_test::AddCamera(5);
    DrawList list_;

    // The component is enabled as it is added, so the order of calls to this helper is the enable
    // order that settles ties.
    ShapeRenderer& Shape(const char* name, Color color, Vector3 position = {}) {
        GameObject& object = GameObject::Create(name);
        object.transform().SetPosition(position);
        auto& shape = object.AddComponent<ShapeRenderer>();
        shape.SetColor(color);
        return shape;
    }
};

TEST_F(RenderSortTest, DrawsBackToFrontByLayerThenOrderThenDistanceThenEnableOrder) {
    // Layers are named from back to front: everything in Background is drawn before anything in
    // Default, whatever its order.
    render_.SetSortingLayers({"Background", "Default", "Foreground"});
    struct Case {
        const char* layer;
        int order;
        float z;
        float red; // identifies the renderer in the output
    };
    // Listed in the order they are enabled; `rank` below is where each must be drawn.
    const Case cases[] = {
        {"Foreground", -5, 0, 0.1f}, {"Default", 3, 0, 0.2f},     {"Background", 9, 0, 0.3f},
        {"Default", 3, 4, 0.4f},     {"Default", -1, 0, 0.5f},    {"Default", 3, 0, 0.6f},
        {"Nowhere", 3, 0, 0.7f},     {"Background", 9, -2, 0.8f},
    };
    // Background comes first, where z 0 is farther away than z -2, giving ranks 0 and 1. In
    // Default, order -1 gets 2, then among order 3 the far z 4 gets 3, and the three at z 0 follow
    // in enable order as 4, 5 and 6. One of those is "Nowhere", a layer not in the list, which
    // sorts as Default. Foreground is last in spite of its order -5.
    const int rank[] = {7, 4, 0, 3, 2, 5, 6, 1};
    for (const Case& c : cases) {
        ShapeRenderer& s = Shape("Shape", {c.red, 0, 0, 1}, {0, 0, c.z});
        s.SetSortingLayerName(c.layer);
        s.SetSortingOrder(c.order);
    }
    render_.BuildCamera(camera_, list_);
    // Each colour is written to the position its rank names, so rank has to hold every index from
    // 0 to 7 exactly once. A repeated one would leave another slot at 0.
    std::vector<uint32_t> want(std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
        want[rank[i]] = DrawList::Pack({cases[i].red, 0, 0, 1});
    EXPECT_EQ(QuadColours(list_), want);
}

TEST_F(RenderSortTest, ConsecutiveDrawsOfOneMaterialAndTextureAreOneBatch) {
    // 4 x 4 pixels of four bytes make the 64 bytes.
    auto atlas = std::make_shared<Texture>("atlas", 4, 4, std::vector<uint8_t>(64, 255));
    auto other = std::make_shared<Texture>("other", 4, 4, std::vector<uint8_t>(64, 255));
    auto left = std::make_shared<Sprite>(atlas, TextureRect{0, 0, 2, 4});
    auto right = std::make_shared<Sprite>(atlas, TextureRect{2, 0, 2, 4});
    auto sprite = [&](std::shared_ptr<Sprite> s, int order) -> SpriteRenderer& {
        auto& r = GameObject::Create("Sprite").AddComponent<SpriteRenderer>();
        r.SetSprite(std::move(s));
        r.SetSortingOrder(order);
        return r;
    };
    // Left and right halves alternate, yet all 50 share one texture. A batch depends on the
    // texture and the material, not on which part of the picture a sprite shows.
    for (int i = 0; i < 50; ++i)
        sprite(i % 2 ? left : right, 0);
    render_.BuildCamera(camera_, list_);
    ASSERT_EQ(list_.batches().size(), 1u);
    EXPECT_EQ(list_.batches()[0].quadCount, 50u);
    EXPECT_EQ(list_.batches()[0].texture, atlas.get());

    // Another texture in the middle of the order splits the run; a shape uses the white texture.
    sprite(Sprite::Create(other), 0).SetSortingOrder(1);
    // This has the same texture as the first batch but cannot join it: the other texture at order
    // 1 must be drawn between them.
    sprite(left, 2);
    Shape("Shape", Color::white()).SetSortingOrder(3);
    auto additive = std::make_shared<Material>(Shader::Find("Sprites/Default"));
    additive->SetBlendMode(BlendMode::Additive);
    Shape("Glow", Color::white()).SetSortingOrder(4);
    Shape("Glow", Color::white()).SetSortingOrder(4);
    // The two glows are found by their object's name and given the very same material object,
    // which is what lets them share a batch.
    for (auto* s : FindObjectsOfType<ShapeRenderer>())
        if (s->name() == "Glow") s->SetSharedMaterial(additive);
    render_.BuildCamera(camera_, list_);
    ASSERT_EQ(list_.batches().size(), 5u);
    EXPECT_EQ(list_.batches()[1].texture, other.get());
    EXPECT_EQ(list_.batches()[2].texture, atlas.get());
    EXPECT_EQ(list_.batches()[3].texture, render_.whiteTexture().get());
    EXPECT_EQ(list_.batches()[4].material, additive.get());
    // The glows follow the plain shape directly, so their material alone starts a new batch, and
    // both fit into it.
    EXPECT_EQ(list_.batches()[4].quadCount, 2u);
}

TEST_F(RenderSortTest, OnlyEnabledRenderersOfActiveObjectsInTheCullingMaskAreDrawn) {
    ShapeRenderer& hidden = Shape("Hidden", Color::red());
    ShapeRenderer& disabled = Shape("Disabled", Color::green());
    ShapeRenderer& other = Shape("OtherLayer", Color::black());
    Shape("Shown", Color::white());
    hidden.gameObject().SetActive(false);
    disabled.SetEnabled(false);
    other.gameObject().layer = 5;
    // Clears only bit 5, the layer given to the third object, so objects on other layers stay
    // visible to this camera.
    camera_.SetCullingMask(~(1u << 5));
    render_.BuildCamera(camera_, list_);
    EXPECT_EQ(QuadColours(list_), std::vector<uint32_t>{DrawList::Pack(Color::white())});

    // All three obstacles are undone, and the next build shows all four shapes without a frame in
    // between.
    hidden.gameObject().SetActive(true);
    disabled.SetEnabled(true);
    camera_.SetCullingMask(~0u);
    render_.BuildCamera(camera_, list_);
    EXPECT_EQ(list_.quadCount(), 4u);
}

// The list keeps last frame's order and is sorted again only when that order is no longer right; every
// step checks the drawn order too, so a change that the renderer missed shows as a wrong order.
TEST_F(RenderSortTest, TheListIsSortedAgainOnlyWhenTheOrderNoLongerHolds) {
    render_.SetSortingLayers({"Default", "Front"});
    ShapeRenderer& a = Shape("A", {0.1f, 0, 0, 1});
    ShapeRenderer& b = Shape("B", {0.2f, 0, 0, 1});
    ShapeRenderer& c = Shape("C", {0.3f, 0, 0, 1});
    a.SetSortingOrder(2);
    b.SetSortingOrder(1);
    std::vector<ShapeRenderer*> late;
    struct Step {
        const char* what;
        std::function<void()> change;
        const char* order; // the shapes' names, back to front
        bool sorts;
    };
    const Step steps[] = {
        {"first build", [] {}, "CBA", true},
        {"nothing changed", [] {}, "CBA", false},
        {"moved within the plane",
         [&] {
             a.transform().SetPosition({3, 1, 0});
         },
         "CBA", false},
        {"an order that keeps its place", [&] { a.SetSortingOrder(3); }, "CBA", false},
        {"an order that moves it", [&] { c.SetSortingOrder(5); }, "BAC", true},
        {"nearer, same order",
         [&] {
             c.SetSortingOrder(3);
             c.transform().SetPosition({0, 0, -1});
         },
         "BAC", false},
        {"further, same order",
         [&] {
             c.transform().SetPosition({0, 0, 1});
         },
         "BCA", true},
        {"to a front layer", [&] { b.SetSortingLayerName("Front"); }, "CAB", true},
        {"the layers reordered",
         [&] {
             render_.SetSortingLayers({"Front", "Default"});
         },
         "BCA", true},
        {"one disabled", [&] { c.SetEnabled(false); }, "BA", true},
        {"one enabled again", [&] { c.SetEnabled(true); }, "BCA", true},
        {"a new one behind",
         [&] {
             late.push_back(&Shape("D", {0.4f, 0, 0, 1}));
             late.back()->SetSortingOrder(-1);
         },
         "BDCA", true},
    };
    const std::map<char, uint32_t> colours = {{'A', DrawList::Pack({0.1f, 0, 0, 1})},
                                              {'B', DrawList::Pack({0.2f, 0, 0, 1})},
                                              {'C', DrawList::Pack({0.3f, 0, 0, 1})},
                                              {'D', DrawList::Pack({0.4f, 0, 0, 1})}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        const uint64_t before = render_.sortCount();
        render_.BuildCamera(camera_, list_);
        std::vector<uint32_t> want;
        for (const char* n = step.order; *n; ++n)
            want.push_back(colours.at(*n));
        EXPECT_EQ(QuadColours(list_), want);
        EXPECT_EQ(render_.sortCount() - before, step.sorts ? 1u : 0u);
    }
}

// A renderer that, while it emits, disables the next one and creates a new one.
class MeddlingRenderer : public Renderer {
public:
    Renderer* victim = nullptr;
    // Mutable because Emit is const. It keeps later builds from adding another object each time,
    // so the second build expects exactly one green quad.
    mutable bool created = false;
    void Emit(DrawList& out) const override {
        out.AddShape(ShapeKind::Circle, {}, {1, 0}, {0, 1}, {1, 1}, 0, Color::red());
        // Runs after this renderer has added its own quad, so its output is in the list whatever
        // the changes do.
        if (victim) victim->SetEnabled(false);
        if (!created) {
            created = true;
            GameObject::Create("Late").AddComponent<ShapeRenderer>().SetColor(Color::green());
        }
    }
};

TEST_F(RenderSortTest, ARendererThatChangesTheListWhileEmittingIsSafe) {
    auto& meddler = GameObject::Create("Meddler").AddComponent<MeddlingRenderer>();
    ShapeRenderer& victim = Shape("Victim", Color::white());
    // The meddler stays at order 0, so it emits first. With the order reversed the victim would
    // already be drawn when it is disabled.
    victim.SetSortingOrder(1);
    meddler.victim = &victim;
    render_.BuildCamera(camera_, list_);
    // The victim, disabled before its turn, is skipped; the new renderer waits for the next build.
    EXPECT_EQ(QuadColours(list_), std::vector<uint32_t>{DrawList::Pack(Color::red())});

    // Clearing the pointer does not enable the victim again, so the second build holds only the
    // meddler and the late shape. These tie on layer, order and distance, and the late one was
    // enabled last.
    meddler.victim = nullptr;
    render_.BuildCamera(camera_, list_);
    EXPECT_EQ(QuadColours(list_),
              (std::vector<uint32_t>{DrawList::Pack(Color::red()), DrawList::Pack(Color::green())}));
}

TEST_F(RenderSortTest, DestroyedRenderersLeaveTheList) {
    ShapeRenderer& gone = Shape("Gone", Color::red());
    Shape("Stays", Color::white());
    Destroy(&gone.gameObject());
    // The build comes only after a frame, which gives the destruction time to be carried out.
    engine_.RunFrame();
    render_.BuildCamera(camera_, list_);
    EXPECT_EQ(QuadColours(list_), std::vector<uint32_t>{DrawList::Pack(Color::white())});
}

} // namespace

namespace {

using namespace engine;

// A sprite keeps its corners while its pose, sprite and size stay; each change draws it where it now is.
TEST_F(RenderSortTest, ASpriteIsDrawnWhereItsPoseSpriteAndSizeNowSay) {
    auto texture = Texture::Solid("white", 255, 255, 255, 255);
    auto small = std::make_shared<Sprite>(texture, TextureRect{0, 0, 1, 1}, Vector2{0.5f, 0.5f}, 1.0f);
    auto wide = std::make_shared<Sprite>(texture, TextureRect{0, 0, 1, 1}, Vector2{0, 0}, 0.25f);
    GameObject& parent = GameObject::Create("Parent");
    GameObject& object = GameObject::Create("Sprite");
    object.transform().SetParent(&parent.transform());
    auto& sprite = object.AddComponent<SpriteRenderer>();
    sprite.SetSprite(small);
    // The bottom left and top right corners drawn.
    auto corners = [&] {
        render_.BuildCamera(camera_, list_);
        EXPECT_EQ(list_.quadCount(), 1u);
        const DrawVertex a = list_.Corner(list_.batches()[0], 0, 0);
        const DrawVertex b = list_.Corner(list_.batches()[0], 0, 2);
        return std::array<float, 4>{a.x, a.y, b.x, b.y};
    };
    using Box = std::array<float, 4>;
    EXPECT_EQ(corners(), (Box{-0.5f, -0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(corners(), (Box{-0.5f, -0.5f, 0.5f, 0.5f})) << "a steady frame";
    parent.transform().SetPosition({2, 3, 0});
    EXPECT_EQ(corners(), (Box{1.5f, 2.5f, 2.5f, 3.5f})) << "the parent moved";
    object.transform().SetLocalScale({2, 2, 1});
    EXPECT_EQ(corners(), (Box{1, 2, 3, 4})) << "scaled";
    sprite.SetSize({1, 0.5f});
    EXPECT_EQ(corners(), (Box{1, 2.5f, 3, 3.5f})) << "a size of its own";
    sprite.SetSize({});
    sprite.SetSprite(wide);
    EXPECT_EQ(corners(), (Box{2, 3, 10, 11})) << "another sprite, pivot at its corner, 4 units a side";
    EXPECT_EQ(list_.texturedVertices()[0].color, DrawList::Pack(Color::white()));
    sprite.SetColor({1, 0.5f, 0, 1});
    corners();
    EXPECT_EQ(list_.texturedVertices()[0].color, DrawList::Pack({1, 0.5f, 0, 1}));
}

// A sprite's quad in the textured vertex is made again when its colour, a flip or its texture's size
// changes; a sprite reaching past its texture, or drawn into a batch that holds shapes, draws its
// coordinates as they are.
TEST_F(RenderSortTest, ASpritesTexturedQuadFollowsItsColourFlipsAndTexture) {
    auto texture = std::make_shared<Texture>("t", 4, 4, std::vector<uint8_t>(64, 255));
    auto& sprite = GameObject::Create("Sprite").AddComponent<SpriteRenderer>();
    sprite.SetSprite(std::make_shared<Sprite>(texture, TextureRect{1, 0, 2, 4}));
    // The bottom right corner: its u, its v, its colour, and whether its batch holds full vertices.
    struct Drawn {
        float u, v;
        uint32_t color;
        bool full;
        bool operator==(const Drawn&) const = default;
    };
    auto drawn = [&] {
        render_.BuildCamera(camera_, list_);
        EXPECT_EQ(list_.quadCount(), 1u);
        const DrawList::Batch& batch = list_.batches().back();
        const DrawVertex corner = list_.Corner(batch, 0, 1);
        return Drawn{corner.u, corner.v, corner.color, batch.full};
    };
    const float third = 1.0f / 3.0f;
    const uint32_t white = DrawList::Pack(Color::white()), red = DrawList::Pack(Color::red());
    auto fraction = [](float t) { return static_cast<float>(DrawList::Fraction(t)) / 65535.0f; };
    struct Step {
        const char* what;
        std::function<void()> change;
        Drawn want;
    };
    const Step steps[] = {
        {"as made", [] {}, {fraction(0.75f), 1, white, false}},
        {"a steady frame", [] {}, {fraction(0.75f), 1, white, false}},
        {"red", [&] { sprite.SetColor(Color::red()); }, {fraction(0.75f), 1, red, false}},
        {"flipped across", [&] { sprite.SetFlipX(true); }, {fraction(0.25f), 1, red, false}},
        {"flipped up too", [&] { sprite.SetFlipY(true); }, {fraction(0.25f), 0, red, false}},
        {"the texture three times wider",
         [&] { texture->SetPixels(12, 4, std::vector<uint8_t>(12 * 4 * 4, 255)); },
         {fraction(1.0f / 12.0f), 0, red, false}},
        {"reaching past its texture",
         [&] { sprite.SetSprite(std::make_shared<Sprite>(texture, TextureRect{-4, 0, 8, 4})); },
         {-third, 0, red, true}},
        {"inside again, unflipped",
         [&] {
             sprite.SetSprite(std::make_shared<Sprite>(texture, TextureRect{0, 0, 4, 4}));
             sprite.SetFlipX(false);
             sprite.SetFlipY(false);
         },
         {fraction(third), 1, red, false}},
    };
    for (const Step& s : steps) {
        s.change();
        const Drawn got = drawn();
        EXPECT_NEAR(got.u, s.want.u, 1e-7) << s.what;
        EXPECT_EQ(got.v, s.want.v) << s.what;
        EXPECT_EQ(got.color, s.want.color) << s.what;
        EXPECT_EQ(got.full, s.want.full) << s.what;
    }

    // Behind a shape of the same texture and material the batch holds full vertices: the sprite's
    // coordinates go in as they are, not as fractions.
    auto& shape = GameObject::Create("Shape").AddComponent<ShapeRenderer>();
    shape.SetSortingOrder(-1);
    auto material = std::make_shared<Material>(Shader::Find("Sprites/Default"));
    material->SetMainTexture(texture);
    shape.SetSharedMaterial(material);
    sprite.SetSharedMaterial(material);
    render_.BuildCamera(camera_, list_);
    ASSERT_EQ(list_.batches().size(), 1u) << "the shape and the sprite draw together";
    EXPECT_TRUE(list_.batches()[0].full);
    EXPECT_EQ(list_.quadCount(), 2u);
    EXPECT_EQ(list_.vertices()[5].u, third);
    EXPECT_EQ(list_.vertices()[5].color, red);
}

// A list cleared for the next pass holds only what was added since, though it keeps its room.
TEST(DrawListTest, AClearedListHoldsOnlyWhatWasAddedSince) {
    DrawList list;
    const Vector2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 3; ++i)
        list.AddTexturedQuad(corners, 0, 0, 1, 1, Color::red());
    list.AddShape(ShapeKind::Circle, {5, 5}, {1, 0}, {0, 1}, {1, 1}, 0, Color::green());
    ASSERT_EQ(list.vertices().size(), 16u);
    list.Clear();
    EXPECT_EQ(list.vertices().size(), 0u);
    EXPECT_EQ(list.texturedVertices().size(), 0u);
    EXPECT_EQ(list.quadCount(), 0u);
    EXPECT_TRUE(list.batches().empty());
    list.AddTexturedQuad(corners, 0, 0, 1, 1, Color::white());
    EXPECT_EQ(list.vertices().size(), 0u);
    ASSERT_EQ(list.texturedVertices().size(), 4u);
    ASSERT_EQ(list.batches().size(), 1u);
    EXPECT_EQ(list.batches()[0].quadCount, 1u);
    EXPECT_FALSE(list.batches()[0].shapes);
    for (const TexturedVertex& v : list.texturedVertices())
        EXPECT_EQ(v.color, DrawList::Pack(Color::white()));
    EXPECT_EQ(list.texturedVertices()[2].x, 1);
    EXPECT_EQ(list.texturedVertices()[2].v, 0) << "the top right corner takes v0";
}

// A batch starts only where the state differs from the last batch's, however often it was set between,
// and a cleared list starts its first batch afresh.
TEST(DrawListTest, ABatchStartsOnlyWhereTheStateDiffers) {
    auto a = Texture::Solid("a", 255, 0, 0, 255), b = Texture::Solid("b", 0, 255, 0, 255);
    const Vector2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const ClipRect clip{0, 0, 4, 4};
    DrawList list;
    struct Step {
        const Texture* texture;
        std::optional<ClipRect> clip;
        bool setTwice; // set to the other texture and back before the quad
        size_t batches;
        uint32_t lastCount;
    };
    const Step steps[] = {
        {a.get(), std::nullopt, false, 1, 1}, {a.get(), std::nullopt, true, 1, 2},
        {a.get(), clip, false, 2, 1},         {a.get(), clip, true, 2, 2},
        {b.get(), clip, false, 3, 1},         {b.get(), std::nullopt, false, 4, 1},
    };
    for (int round = 0; round < 2; ++round) {
        for (size_t i = 0; i < std::size(steps); ++i) {
            const Step& s = steps[i];
            if (s.setTwice) {
                list.SetState(nullptr, s.texture == a.get() ? b.get() : a.get(), s.clip);
                list.SetState(nullptr, s.texture, s.clip);
            }
            list.SetState(nullptr, s.texture, s.clip);
            list.AddTexturedQuad(corners, 0, 0, 1, 1, Color::white());
            ASSERT_EQ(list.batches().size(), s.batches) << "round " << round << ", step " << i;
            EXPECT_EQ(list.batches().back().quadCount, s.lastCount) << "round " << round << ", step " << i;
            EXPECT_EQ(list.batches().back().texture, s.texture);
            EXPECT_EQ(list.batches().back().clip, s.clip);
        }
        list.Clear();
        // Without a state set, the first quad of a cleared list has a batch of its own too.
        list.AddTexturedQuad(corners, 0, 0, 1, 1, Color::white());
        ASSERT_EQ(list.batches().size(), 1u);
        EXPECT_EQ(list.batches()[0].texture, nullptr);
        EXPECT_EQ(list.batches()[0].firstQuad, 0u);
        list.Clear();
    }
}

// A sprite's texture coordinates follow its texture when the texture's pixels come at another size.
TEST(SpriteTest, TextureCoordinatesFollowTheTexturesSize) {
    auto texture = std::make_shared<Texture>("t", 4, 4, std::vector<uint8_t>(64, 255));
    const Sprite sprite(texture, TextureRect{1, 0, 2, 4});
    struct Case {
        int width, height;
        Sprite::Uv want;
    };
    const Case cases[] = {{4, 4, {0.25f, 0, 0.75f, 1}},
                          {8, 4, {0.125f, 0, 0.375f, 1}},
                          {8, 8, {0.125f, 0, 0.375f, 0.5f}},
                          {4, 4, {0.25f, 0, 0.75f, 1}}};
    for (const Case& c : cases) {
        texture->SetPixels(c.width, c.height,
                           std::vector<uint8_t>(static_cast<size_t>(c.width * c.height * 4), 255));
        for (int again = 0; again < 2; ++again) {
            const Sprite::Uv uv = sprite.uv();
            EXPECT_EQ(uv.u0, c.want.u0) << c.width << " x " << c.height;
            EXPECT_EQ(uv.v0, c.want.v0) << c.width << " x " << c.height;
            EXPECT_EQ(uv.u1, c.want.u1) << c.width << " x " << c.height;
            EXPECT_EQ(uv.v1, c.want.v1) << c.width << " x " << c.height;
        }
    }
}

// Textured quads are held in the 16-byte vertex where they are added; a batch turns to the full vertex
// when a shape, a line or a quad reaching past its texture joins it, keeping its earlier quads (their
// coordinates as the fractions they were held in) and staying one batch, and later batches start textured
// again.
TEST(DrawListTest, ABatchHoldsTexturedVerticesUntilAQuadNeedsTheFullOne) {
    auto a = Texture::Solid("a", 255, 0, 0, 255), b = Texture::Solid("b", 0, 255, 0, 255);
    const Vector2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const float third = 1.0f / 3.0f;
    struct Case {
        const char* what;
        std::function<void(DrawList&)> join; // added after two textured quads of texture a
        bool shapes;
        float lastU; // the u of the joining quad's bottom right corner
    };
    const Case cases[] = {
        {"a shape", [](DrawList& l) { l.AddShape(ShapeKind::Circle, {5, 5}, {1, 0}, {0, 1}, {1, 1}, 0,
                                                 Color::green()); },
         true, 1.0f},
        {"a line", [](DrawList& l) { l.AddSegment({0, 0}, {1, 0}, 1, 1, Color::red(), Color::red(), 0, 1); },
         true, 1.0f},
        {"a repeating quad", [&](DrawList& l) { l.AddTexturedQuad(corners, 0, 0, 2.5f, 1, Color::red()); },
         false, 2.5f},
        {"coordinates not a number",
         [&](DrawList& l) {
             l.AddTexturedQuad(corners, 0, 0, std::numeric_limits<float>::quiet_NaN(), 1, Color::red());
         },
         false, std::numeric_limits<float>::quiet_NaN()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrawList list;
        list.SetState(nullptr, b.get());
        list.AddTexturedQuad(corners, 0, 0, 1, 1, Color::white()); // an earlier batch stays textured
        list.SetState(nullptr, a.get());
        list.AddTexturedQuad(corners, 0, 0, third, 1, Color::red());
        list.AddTexturedQuad(corners, third, 0, 1, 1, Color{0, 0, 1, 1});
        c.join(list);
        ASSERT_EQ(list.batches().size(), 2u);
        const DrawList::Batch& held = list.batches()[1];
        EXPECT_TRUE(held.full);
        EXPECT_EQ(held.shapes, c.shapes);
        ASSERT_EQ(held.quadCount, 3u);
        EXPECT_EQ(list.vertices().size(), 12u);
        ASSERT_EQ(list.texturedVertices().size(), 4u) << "the first batch's quad, and only it";
        EXPECT_FALSE(list.batches()[0].full);
        // The earlier quads as they were, at the front of the batch, in the full vertex.
        const DrawVertex first = list.Corner(held, 0, 1), second = list.Corner(held, 1, 3);
        EXPECT_EQ(first.color, DrawList::Pack(Color::red()));
        EXPECT_NEAR(first.u, third, 1.0 / 65535);
        EXPECT_EQ(first.v, 1.0f);
        EXPECT_EQ(first.kind, 0.0f);
        EXPECT_EQ(second.color, DrawList::Pack(Color{0, 0, 1, 1}));
        EXPECT_NEAR(second.u, third, 1.0 / 65535);
        EXPECT_EQ(second.v, 0.0f);
        const DrawVertex joined = list.Corner(held, 2, 1);
        if (std::isnan(c.lastU))
            EXPECT_TRUE(std::isnan(joined.u));
        else
            EXPECT_EQ(joined.u, c.lastU);
        // A full batch takes textured quads as they are, and none in the 16-byte vertex.
        list.AddTexturedQuad(corners, 0, 0, third, 1, Color::white());
        EXPECT_EQ(list.Corner(list.batches()[1], 3, 1).u, third);
        EXPECT_FALSE(list.AddTexturedQuads(1, [](TexturedVertex*) { return true; }));
        EXPECT_EQ(list.batches()[1].quadCount, 4u);
        EXPECT_EQ(list.texturedVertices().size(), 4u);
        // The next batch starts in the 16-byte vertex again.
        list.SetState(nullptr, b.get());
        list.AddTexturedQuad(corners, 0, 0, 1, 1, Color::white());
        ASSERT_EQ(list.batches().size(), 3u);
        EXPECT_FALSE(list.batches()[2].full);
        EXPECT_EQ(list.batches()[2].firstQuad, 1u);
        EXPECT_EQ(list.texturedVertices().size(), 8u);
        EXPECT_EQ(list.quadCount(), 6u);
    }
}

// Quads written in place in the 16-byte vertex join the batch only when their writer says they fit the
// texture; otherwise their room is taken back.
TEST(DrawListTest, TexturedQuadsWrittenInPlaceJoinOnlyWhenTheyFit) {
    DrawList list;
    const Vector2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    list.AddTexturedQuad(corners, 0, 0, 1, 1, Color::white());
    EXPECT_FALSE(list.AddTexturedQuads(2, [](TexturedVertex* to) {
        for (int i = 0; i < 8; ++i)
            to[i] = {9, 9, 1, 1, 0};
        return false;
    }));
    EXPECT_EQ(list.texturedVertices().size(), 4u);
    EXPECT_EQ(list.batches()[0].quadCount, 1u);
    EXPECT_TRUE(list.AddTexturedQuads(2, [](TexturedVertex* to) {
        for (int i = 0; i < 8; ++i)
            to[i] = {static_cast<float>(i), 0, 7, 7, 0x55u};
        return true;
    }));
    ASSERT_EQ(list.texturedVertices().size(), 12u);
    EXPECT_EQ(list.batches()[0].quadCount, 3u);
    EXPECT_EQ(list.texturedVertices()[4].x, 0.0f);
    EXPECT_EQ(list.texturedVertices()[11].x, 7.0f);
    EXPECT_EQ(list.texturedVertices()[11].color, 0x55u);
}

// Textured quads go up in 16 bytes only while every texture coordinate is a number from 0 to 1; one
// corner past an edge, or not a number, keeps the batch's full vertices.
TEST(DrawListTest, TexturedVerticesPackOnlyWhileTheirCoordinatesLieInTheTexture) {
    struct Case {
        const char* what;
        float u, v;
        bool fits;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {"the edges", 1, 0, true},
        {"negative zero", -0.0f, 1, true},
        {"u past the right", 1.0001f, 0.5f, false},
        {"v under the top", 0.5f, -1e-4f, false},
        {"u not a number", nan, 0.5f, false},
        {"v not a number", 0.5f, nan, false},
        {"u endless", inf, 0.5f, false},
        {"v endless below", 0.5f, -inf, false},
    };
    for (const Case& c : cases) {
        for (size_t corner = 0; corner < 4; ++corner) {
            DrawVertex from[4];
            for (size_t k = 0; k < 4; ++k)
                from[k] = {static_cast<float>(k),
                           -static_cast<float>(k),
                           0.5f,
                           0.5f,
                           0x11223344u + static_cast<uint32_t>(k),
                           0,
                           0,
                           0,
                           0};
            from[corner].u = c.u;
            from[corner].v = c.v;
            TexturedVertex to[4];
            EXPECT_EQ(DrawList::PackTextured(from, 4, to), c.fits) << c.what << ", corner " << corner;
            if (!c.fits) continue;
            for (size_t k = 0; k < 4; ++k) {
                EXPECT_EQ(to[k].x, from[k].x);
                EXPECT_EQ(to[k].y, from[k].y);
                EXPECT_EQ(to[k].color, from[k].color);
            }
            EXPECT_EQ(to[corner].u, c.u == 1 ? 65535 : 0) << c.what;
            EXPECT_EQ(to[corner].v, c.v == 1 ? 65535 : 0) << c.what;
            EXPECT_EQ(to[(corner + 1) % 4].u, 32768) << "one half";
        }
    }
    EXPECT_TRUE(DrawList::PackTextured(static_cast<const DrawVertex*>(nullptr), 0, nullptr)) << "an empty batch";
}

} // namespace
