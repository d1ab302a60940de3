#include "UITestSupport.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"

using namespace engine;
using ui_test::UIFixture;

namespace {
// Draws nothing and still catches presses.
class TouchArea final : public Graphic {
protected:
    void OnPopulateMesh(std::vector<UILocalVertex>&) override {}
};
} // namespace

using PointerTest = UIFixture;

// The top-most graphic wins: later siblings over earlier ones, higher sorting orders over lower, whatever the
// order the canvases were made in; groups that do not block and masks let presses through.
TEST_F(PointerTest, TheTopMostGraphicTakesThePress) {
    Canvas& high = MakeCanvas(5);
    Canvas& low = MakeCanvas(1);
    Image& under = Picture(low.transform(), "Under", 100, 100, 200, 200);
    Image& over = Picture(low.transform(), "Over", 150, 150, 200, 200);
    Image& top = Picture(high.transform(), "Top", 250, 250, 100, 100);
    Frames();
    std::vector<RaycastHit> hits;
    ui.RaycastAll({120, 120}, hits);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].graphic, &under);
    ui.RaycastAll({200, 200}, hits);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].graphic, &over);
    ui.RaycastAll({275, 275}, hits);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].graphic, &top);
    EXPECT_EQ(hits[2].graphic, &under);

    over.raycastTarget = false;
    top.gameObject().AddComponent<CanvasGroup>().blocksRaycasts = false;
    ui.RaycastAll({275, 275}, hits);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].graphic, &under);

    // Outside its mask a child catches nothing.
    under.gameObject().AddComponent<RectMask2D>();
    auto& area = Place(under.transform(), "Area", 150, 150, 200, 200).gameObject().AddComponent<TouchArea>();
    ui.RaycastAll({290, 290}, hits);
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits[0].graphic, &area);
    ui.RaycastAll({320, 320}, hits);
    EXPECT_TRUE(hits.empty());
}

// A press on the UI is not a game touch (nor its release); a press elsewhere is.
TEST_F(PointerTest, PressesOnTheUIAreClaimedAndInvisibleGraphicsCatchThem) {
    Canvas& canvas = MakeCanvas();
    Place(canvas.transform(), "Area", 0, 0, 100, 100).gameObject().AddComponent<TouchArea>();
    input.QueuePointerDown({50, 50});
    Frames();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(input.pointerClaimedByUI());
    input.QueuePointerUp({500, 500});
    Frames();
    EXPECT_FALSE(Input::GetMouseButtonUp(0));

    input.QueuePointerDown({500, 500});
    Frames();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
}

// A click needs the release on the button that was pressed, an interactable button, and no drag away.
TEST_F(PointerTest, ButtonsClickOnlyWhenReleasedOnThemWithoutDragging) {
    Canvas& canvas = MakeCanvas();
    RectTransform& view = Place(canvas.transform(), "View", 0, 0, 400, 400);
    view.gameObject().AddComponent<Image>();
    auto& scroll = view.gameObject().AddComponent<ScrollRect>();
    RectTransform& content = Place(view, "Content", 0, -400, 400, 800);
    scroll.SetContent(&content);
    scroll.inertia = false;
    Image& face = Picture(content, "Button", 100, 500, 200, 100);
    Button& button = face.gameObject().AddComponent<Button>();
    int clicks = 0;
    button.onClick.Add([&] { ++clicks; });
    Frames();

    Tap({150, 150});
    EXPECT_EQ(clicks, 1);
    input.QueuePointerDown({150, 150});
    Frames();
    EXPECT_TRUE(button.isPressed());
    EXPECT_EQ(face.tint(), button.colors.pressedColor);
    input.QueuePointerUp({350, 350}); // released beside it
    Frames(2);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(face.tint(), button.colors.normalColor);

    // Pressed on the button, then dragged: the scroll view takes the drag and the button lets go.
    const Vector2 before = content.anchoredPosition();
    input.QueuePointerDown({150, 150});
    Frames();
    input.QueuePointerMove({150, 180});
    Frames();
    EXPECT_FALSE(button.isPressed());
    input.QueuePointerUp({150, 190});
    Frames();
    EXPECT_EQ(clicks, 1);
    EXPECT_NEAR(content.anchoredPosition().y, before.y + 40, 0.01f);

    button.SetInteractable(false);
    Tap({150, 150 + 40});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(face.tint(), button.colors.disabledColor);
}

// Click handlers are user code: one that destroys its own button and the canvas, another that builds a
// new button in the same frame, leave the UI working.
TEST_F(PointerTest, AClickHandlerMayDestroyAndCreateWidgets) {
    Canvas& canvas = MakeCanvas();
    Image& face = Picture(canvas.transform(), "Button", 0, 0, 100, 100);
    Button& button = face.gameObject().AddComponent<Button>();
    Button* made = nullptr;
    int madeClicks = 0;
    button.onClick.Add([&] {
        Destroy(&button.gameObject());
        Canvas& next = MakeCanvas(3);
        made = &Picture(next.transform(), "New", 0, 0, 100, 100).gameObject().AddComponent<Button>();
        made->onClick.Add([&] {
            ++madeClicks;
            Destroy(&next.gameObject());
        });
    });
    button.onClick.Add([&] { Destroy(&canvas.gameObject()); });
    Tap({50, 50});
    ASSERT_NE(made, nullptr);
    Tap({50, 50});
    EXPECT_EQ(madeClicks, 1);
    std::vector<RaycastHit> hits;
    ui.RaycastAll({50, 50}, hits);
    EXPECT_TRUE(hits.empty());
    input.QueuePointerDown({50, 50});
    Frames();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
}
