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
