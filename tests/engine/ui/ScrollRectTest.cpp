#include "engine/ui/ScrollRect.h"
#include "UITestSupport.h"
#include "engine/ui/RectMask2D.h"

using namespace engine;
using ui_test::UIFixture;

class ScrollRectTest : public UIFixture {
protected:
    Canvas* canvas = nullptr;
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    std::vector<Image*> rows;

    // A 300 x 200 view at (100, 100) over a 300 x 1000 list of ten rows, its top at the view's top.
    void SetUp() override {
        canvas = &MakeCanvas();
        Image& view = Picture(canvas->transform(), "View", 100, 100, 300, 200);
        view.gameObject().AddComponent<RectMask2D>();
        scroll = &view.gameObject().AddComponent<ScrollRect>();
        scroll->horizontal = false;
        content = &Place(view.transform(), "Content", 0, -800, 300, 1000);
        scroll->SetContent(content);
        for (int i = 0; i < 10; ++i)
            rows.push_back(&Picture(*content, "Row", 0, 900 - 100.0f * i, 300, 100));
        Frames();
    }
    void Drag(Vector2 from, Vector2 to, int steps) {
        input.QueuePointerDown(from);
        Frames();
        for (int i = 1; i <= steps; ++i) {
            input.QueuePointerMove(from + (to - from) * (static_cast<float>(i) / steps));
            Frames();
        }
        input.QueuePointerUp(to);
        Frames();
    }
    // The quads of the canvas and the clip of the batch each lies in.
    size_t QuadsOf(Image& image) {
        image.SetColor({0.25f, 0.5f, 0.75f, 1});
        Frames();
        const UIGeometry& g = canvas->geometry();
        size_t n = 0;
        for (const UIBatch& b : g.batches())
            for (uint32_t q = b.firstQuad; q < b.firstQuad + b.quadCount; ++q)
                if (g.vertices()[q * 4].color == UIGeometry::Pack({0.25f, 0.5f, 0.75f, 1})) {
                    ++n;
                    EXPECT_TRUE(b.clipped);
                    EXPECT_EQ(b.clip, (engine::Rect{100, 100, 300, 200}));
                }
        image.SetColor(Color::white());
        return n;
    }
};

// What lies outside the viewport is not drawn; what crosses its edge is drawn clipped to it; a mask
// inside the view clips to the overlap of both.
TEST_F(ScrollRectTest, ContentIsClippedToTheViewportAndMasksNest) {
    EXPECT_EQ(QuadsOf(*rows[0]), 1u);
    EXPECT_EQ(QuadsOf(*rows[1]), 1u);
    EXPECT_EQ(QuadsOf(*rows[5]), 0u);
    rows[1]->gameObject().AddComponent<RectMask2D>();
    RectTransform& inner = Place(rows[1]->transform(), "Inner", 200, 0, 300, 100);
    Image& innerImage = inner.gameObject().AddComponent<Image>();
    innerImage.SetColor(Color::red());
    Frames();
    // The inner picture is clipped to the overlap of the row's mask and the viewport's.
    int found = 0;
    const UIGeometry& g = canvas->geometry();
    for (const UIBatch& b : g.batches())
        for (uint32_t q = b.firstQuad; q < b.firstQuad + b.quadCount; ++q)
            if (g.vertices()[q * 4].color == UIGeometry::Pack(Color::red())) {
                ++found;
                EXPECT_EQ(b.clip, (engine::Rect{100, 100, 300, 100}));
            }
    EXPECT_EQ(found, 1);
    std::vector<RaycastHit> hits;
    ui.RaycastAll({350, 150}, hits);
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits[0].graphic, &innerImage);
    ui.RaycastAll({450, 150}, hits);
    EXPECT_TRUE(hits.empty());
}

// Dragged past its end the content gives way less than the pointer moved and springs back once let go;
// clamped, it stops at the end.
TEST_F(ScrollRectTest, ElasticEdgesSpringBackAndClampedOnesHold) {
    scroll->inertia = false;
    const float start = content->anchoredPosition().y;
    Drag({250, 200}, {250, 100}, 5); // pulls the top of the list down into the view
    const float pulled = content->anchoredPosition().y - start;
    EXPECT_LT(pulled, 0.0f);
    EXPECT_GT(pulled, -100.0f);
    Frames(60);
    EXPECT_NEAR(content->anchoredPosition().y, start, 0.5f);

    scroll->movementType = ScrollRect::MovementType::Clamped;
    Drag({250, 200}, {250, 100}, 5);
    EXPECT_NEAR(content->anchoredPosition().y, start, 0.01f);
    Drag({250, 100}, {250, 250}, 5);
    EXPECT_NEAR(content->anchoredPosition().y, start + 150, 0.01f);
}

TEST_F(ScrollRectTest, InertiaCarriesTheContentOnAndSlowsDown) {
    const float start = content->anchoredPosition().y;
    Drag({250, 110}, {250, 280}, 4);
    const float released = content->anchoredPosition().y;
    EXPECT_GT(released, start + 100);
    Frames(5);
    const float later = content->anchoredPosition().y;
    EXPECT_GT(later, released);
    const float speed = scroll->velocity().y;
    Frames(5);
    EXPECT_LT(scroll->velocity().y, speed);
    EXPECT_GT(scroll->velocity().y, 0.0f);
}
