#include <cstring>
#include <functional>

#include "UITestSupport.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Text.h"
#include "engine/ui/internal/CanvasLayer.h"

using namespace engine;
using ui_test::UIFixture;

namespace {

// The first quad drawn in this colour, or null.
const UIVertex* QuadOfColour(const UIGeometry& g, Color c) {
    const uint32_t packed = UIGeometry::Pack(c);
    for (size_t i = 0; i < g.vertices().size(); i += 4)
        if (g.vertices()[i].color == packed) return &g.vertices()[i];
    return nullptr;
}

size_t GlyphQuads(const UIGeometry& g) {
    size_t n = 0;
    for (const UIBatch& b : g.batches())
        if (b.glyphs) n += b.quadCount;
    return n;
}

} // namespace

class CanvasGeometryTest : public UIFixture {
protected:
    Canvas* canvas = nullptr;
    RectTransform* group = nullptr;
    CanvasGroup* fade = nullptr;
    Image* a = nullptr;
    Image* b = nullptr;
    Text* label = nullptr;

    // Without a scaler the canvas's units are screen pixels. A sits in a faded, masked group at (100, 100);
    // B and the label sit on the canvas.
    void SetUp() override {
        canvas = &MakeCanvas(0, false);
        group = &Place(canvas->transform(), "Group", 100, 100, 200, 200);
        fade = &group->gameObject().AddComponent<CanvasGroup>();
        group->gameObject().AddComponent<RectMask2D>();
        a = &Picture(*group, "A", 10, 10, 20, 20);
        a->SetColor(Color::red());
        b = &Picture(canvas->transform(), "B", 400, 400, 20, 20);
        b->SetColor({0, 0, 1, 1});
        label = &Place(canvas->transform(), "Label", 400, 600, 300, 60).gameObject().AddComponent<Text>();
        label->SetText("ab");
        Frames();
        canvas->geometry();
    }
};

// Each change redraws what it touches, and the canvas takes every other graphic's quads as they were.
TEST_F(CanvasGeometryTest, AChangeRebuildsOnlyTheQuadsOfTheGraphicItTouches) {
    ASSERT_NE(ui.fonts(), nullptr) << "the font of fonts-wqy-microhei is needed";
    ASSERT_NE(QuadOfColour(canvas->geometry(), Color::red()), nullptr);
    ASSERT_EQ(GlyphQuads(canvas->geometry()), 2u);
    const Color tint{0.5f, 0.5f, 0.5f, 1};
    const struct {
        const char* what;
        std::function<void()> change;
        std::function<void(const UIGeometry&)> check;
    } cases[] = {
        {"the parent moves",
         [&] {
             group->SetAnchoredPosition({107, 100});
         },
         [&](const UIGeometry& g) {
             const UIVertex* q = QuadOfColour(g, Color::red());
             ASSERT_NE(q, nullptr);
             EXPECT_FLOAT_EQ(q->x, 117);
         }},
        {"the tint changes", [&] { a->SetTint(tint); },
         [&](const UIGeometry& g) {
             EXPECT_NE(QuadOfColour(g, {0.5f, 0, 0, 1}), nullptr);
         }},
        {"the group fades", [&] { fade->alpha = 0.5f; },
         [&](const UIGeometry& g) {
             EXPECT_NE(QuadOfColour(g, {0.5f, 0, 0, 0.5f}), nullptr);
         }},
        {"the mask shrinks away from it",
         [&] {
             group->SetSizeDelta({5, 5});
         },
         [&](const UIGeometry& g) {
             EXPECT_EQ(QuadOfColour(g, {0.5f, 0, 0, 0.5f}), nullptr);
             EXPECT_EQ(g.quadCount(), 3u); // B and the label's two glyphs
         }},
        {"the mask grows back",
         [&] {
             group->SetSizeDelta({200, 200});
         },
         [&](const UIGeometry& g) {
             EXPECT_NE(QuadOfColour(g, {0.5f, 0, 0, 0.5f}), nullptr);
         }},
        {"its colour changes", [&] { a->SetColor(Color::green()); },
         [&](const UIGeometry& g) {
             EXPECT_NE(QuadOfColour(g, {0, 0.5f, 0, 0.5f}), nullptr);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const uint64_t aBuilds = a->screenBuildCount(), bBuilds = b->screenBuildCount(),
                       labelBuilds = label->screenBuildCount();
        c.change();
        Frames();
        c.check(canvas->geometry());
        EXPECT_EQ(a->screenBuildCount(), aBuilds + 1);
        EXPECT_EQ(b->screenBuildCount(), bBuilds);
        EXPECT_EQ(label->screenBuildCount(), labelBuilds);
    }

    // A label whose text changes lays out and transforms its own glyphs; the pictures keep theirs.
    const uint64_t aBuilds = a->screenBuildCount(), bBuilds = b->screenBuildCount();
    label->SetText("abc");
    Frames();
    EXPECT_EQ(GlyphQuads(canvas->geometry()), 3u);
    EXPECT_EQ(a->screenBuildCount(), aBuilds);
    EXPECT_EQ(b->screenBuildCount(), bBuilds);

    // Steady frames transform nothing and draw the same quads.
    const std::vector<UIVertex> before = canvas->geometry().vertices();
    const std::vector<TexturedVertex> glyphsBefore = canvas->geometry().texturedVertices();
    ASSERT_EQ(glyphsBefore.size(), 12u) << "the label's glyphs, in the textured vertex";
    const uint64_t labelBuilds = label->screenBuildCount();
    Frames(3);
    const std::vector<UIVertex>& after = canvas->geometry().vertices();
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(std::memcmp(after.data(), before.data(), after.size() * sizeof(UIVertex)), 0);
    const std::vector<TexturedVertex>& glyphsAfter = canvas->geometry().texturedVertices();
    ASSERT_EQ(glyphsAfter.size(), glyphsBefore.size());
    EXPECT_EQ(std::memcmp(glyphsAfter.data(), glyphsBefore.data(), glyphsAfter.size() * sizeof(TexturedVertex)),
              0);
    EXPECT_EQ(a->screenBuildCount(), aBuilds);
    EXPECT_EQ(label->screenBuildCount(), labelBuilds);
}

// A label writes its glyph quads straight into screen pixels, in the vertex the renderer uploads: the same
// vertices as its mesh taken through its world matrix, tint and branch alpha, with the quads outside the
// mask left out (here a scaled, outlined label in the faded, masked group, reaching past the mask).
TEST_F(CanvasGeometryTest, ALabelsGlyphQuadsAreItsMeshInScreenPixels) {
    ASSERT_NE(ui.fonts(), nullptr) << "the font of fonts-wqy-microhei is needed";
    RectTransform& place = Place(*group, "Inside", 150, 30, 300, 60);
    place.SetLocalScale({1.5f, 1.25f, 1});
    Text& inside = place.gameObject().AddComponent<Text>();
    inside.SetText("abcdefghijklmnop");
    inside.SetOutline(Color::black(), 1.5f);
    inside.SetColor({0.2f, 0.4f, 0.6f, 0.8f});
    inside.SetTint({0.5f, 1, 0.25f, 1});
    fade->alpha = 0.5f;
    Frames();
    const UIGeometry& g = canvas->geometry();
    const UIBatch* batch = nullptr;
    for (const UIBatch& b : g.batches())
        if (b.glyphs && b.clipped) batch = &b;
    ASSERT_NE(batch, nullptr);

    const uint64_t builds = inside.rebuildCount();
    const std::vector<UILocalVertex>& mesh = inside.mesh();
    EXPECT_EQ(inside.rebuildCount(), builds) << "the mesh is written when asked for, not built again";
    const Matrix4x4& m = inside.transform().localToWorldMatrix();
    std::vector<TexturedVertex> want;
    for (size_t i = 0; i + 4 <= mesh.size(); i += 4) {
        TexturedVertex quad[4];
        float xmin = 1e9f, xmax = -1e9f, ymin = 1e9f, ymax = -1e9f;
        for (size_t k = 0; k < 4; ++k) {
            const UILocalVertex& lv = mesh[i + k];
            const Vector3 p = m.MultiplyPoint3x4({lv.position.x, lv.position.y, 0});
            const Color c{lv.color.r * 0.5f, lv.color.g, lv.color.b * 0.25f, lv.color.a * 0.5f};
            quad[k] = {p.x, p.y, DrawList::Fraction(lv.uv.x), DrawList::Fraction(lv.uv.y), UIGeometry::Pack(c)};
            xmin = std::min(xmin, p.x);
            xmax = std::max(xmax, p.x);
            ymin = std::min(ymin, p.y);
            ymax = std::max(ymax, p.y);
        }
        if (Rect::MinMaxRect(xmin, ymin, xmax, ymax).Overlaps(batch->clip)) want.insert(want.end(), quad, quad + 4);
    }
    ASSERT_GT(mesh.size(), want.size()) << "some glyphs lie outside the mask";
    ASSERT_GT(want.size(), 4u * 16) << "the outline's copies and the glyphs inside the mask";
    ASSERT_EQ(batch->quadCount * 4, want.size());
    const TexturedVertex* got = &g.texturedVertices()[batch->firstQuad * 4];
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE("vertex " + std::to_string(i));
        EXPECT_EQ(got[i].x, want[i].x);
        EXPECT_EQ(got[i].y, want[i].y);
        EXPECT_EQ(got[i].u, want[i].u);
        EXPECT_EQ(got[i].v, want[i].v);
        EXPECT_EQ(got[i].color, want[i].color);
    }
}

// Batches of textured quads say so, so that the renderer draws them as it draws sprites; a batch with a
// rounded rectangle needs the shape fields.
TEST_F(CanvasGeometryTest, PlainBatchesDrawAsSpritesAndShapesKeepTheirFields) {
    b->SetCornerRadius(4);
    Frames();
    const UIGeometry& g = canvas->geometry();
    bool sawShapes = false, sawPlain = false;
    for (const UIBatch& batch : g.batches()) {
        bool shape = false;
        for (uint32_t q = batch.firstQuad; q < batch.firstQuad + batch.quadCount && !batch.glyphs; ++q)
            shape |= g.vertices()[q * 4].shape != 0;
        EXPECT_EQ(batch.shapes, shape) << "batch from quad " << batch.firstQuad;
        sawShapes |= shape;
        sawPlain |= !shape;
    }
    EXPECT_TRUE(sawShapes);
    EXPECT_TRUE(sawPlain);

    // The canvas's layer hands the batches to the renderer as they are: the plain ones as textured quads,
    // which upload the sprites' 16-byte vertex.
    RenderSystem& render = engine.AddSystem<RenderSystem>();
    ui_internal::CanvasLayer layer(*canvas, ui, render);
    DrawList list;
    layer.Emit(list, 720, 1280);
    ASSERT_EQ(list.batches().size(), g.batches().size());
    size_t full = 0, textured = 0;
    for (size_t i = 0; i < g.batches().size(); ++i) {
        const DrawList::Batch& drawn = list.batches()[i];
        const UIBatch& built = g.batches()[i];
        EXPECT_EQ(drawn.shapes, built.shapes) << "batch " << i;
        EXPECT_EQ(drawn.full, built.shapes) << "batch " << i;
        ASSERT_EQ(drawn.quadCount, built.quadCount) << "batch " << i;
        const size_t count = built.quadCount * 4;
        if (built.glyphs) {
            // The label's glyphs, written in the textured vertex where they were made, copied as they are.
            ASSERT_FALSE(drawn.full) << "batch " << i;
            EXPECT_EQ(std::memcmp(&list.texturedVertices()[drawn.firstQuad * 4],
                                  &g.texturedVertices()[built.firstQuad * 4], count * sizeof(TexturedVertex)),
                      0)
                << "batch " << i;
            textured += count;
            continue;
        }
        const UIVertex* from = &g.vertices()[built.firstQuad * 4];
        if (drawn.full) {
            EXPECT_EQ(std::memcmp(&list.vertices()[drawn.firstQuad * 4], from, count * sizeof(UIVertex)), 0)
                << "batch " << i;
            full += count;
            continue;
        }
        std::vector<TexturedVertex> want(count);
        ASSERT_TRUE(DrawList::PackTextured(from, count, want.data()));
        EXPECT_EQ(std::memcmp(&list.texturedVertices()[drawn.firstQuad * 4], want.data(),
                              count * sizeof(TexturedVertex)),
                  0)
            << "batch " << i;
        textured += count;
    }
    EXPECT_EQ(list.vertices().size(), full);
    EXPECT_EQ(list.texturedVertices().size(), textured);
}
