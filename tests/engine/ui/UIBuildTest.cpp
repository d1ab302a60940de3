/*
 * Checks the helpers that build UI objects from code by calling them on a fixture canvas and
 * reading the resulting objects and components back. Names, anchors, colours and texts are
 * compared right after the call, whereas the cover's resolved size and the button press are tested
 * after a frame has run. The prefab case also passes a null parent, so there the root stands
 * outside the canvas.
 */
#include <string>

#include "UITestSupport.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuild.h"

using namespace engine;
using ui_test::UIFixture;

namespace {

using UIBuildTest = UIFixture;

TEST_F(UIBuildTest, AnchoredChildrenAndCoversSitWhereTheirParentSays) {
    Canvas& canvas = MakeCanvas();
    GameObject& card = ui_build::UIChild(canvas.transform(), "Card", {0.5f, 1}, {10, -190}, {640, 120});
    const RectTransform& r = *card.rectTransform();
    EXPECT_EQ(card.transform().parent(), &canvas.transform());
    EXPECT_EQ(card.name(), "Card");
    EXPECT_EQ(r.anchorMin(), Vector2(0.5f, 1));
    EXPECT_EQ(r.anchorMax(), Vector2(0.5f, 1));
    EXPECT_EQ(r.anchoredPosition(), Vector2(10, -190));
    EXPECT_EQ(r.sizeDelta(), Vector2(640, 120));

    // The cover is given no size: its anchors span the whole parent, so its size follows from the
    // card's 640 x 120.
    GameObject& cover = ui_build::Cover(card.transform(), "Dim");
    Frames();
    EXPECT_EQ(cover.rectTransform()->anchorMin(), Vector2(0, 0));
    EXPECT_EQ(cover.rectTransform()->anchorMax(), Vector2(1, 1));
    EXPECT_EQ(cover.rectTransform()->size(), Vector2(640, 120));
}

TEST_F(UIBuildTest, FillsAndLabelsTakeTheirLookAndLetPressesThrough) {
    Canvas& canvas = MakeCanvas();
    GameObject& o = ui_build::UIChild(canvas.transform(), "Panel", {0.5f, 0.5f}, {}, {200, 100});
    const Color c{0.2f, 0.4f, 0.6f, 0.8f};
    Image& fill = ui_build::Fill(o, c, 12);
    EXPECT_EQ(fill.color(), c);
    EXPECT_EQ(fill.cornerRadius(), 12);
    EXPECT_FALSE(fill.raycastTarget);

    Text& label = ui_build::AddText(o, "Best 12.5", 32, c, TextAnchor::MiddleLeft);
    EXPECT_EQ(label.text(), "Best 12.5");
    EXPECT_EQ(label.fontSize(), 32);
    EXPECT_EQ(label.color(), c);
    EXPECT_EQ(label.alignment(), TextAnchor::MiddleLeft);
    EXPECT_FALSE(label.wrap());
}

TEST_F(UIBuildTest, PillButtonsCatchPressesOnTheirFaceAndKeepTheirLabel) {
    Canvas& canvas = MakeCanvas();
    const Color face{1, 0.5f, 0.25f, 1};
    Button& play = ui_build::MakeButton(canvas.transform(), "Play", {0.5f, 0.5f}, {0, -100}, {300, 96}, face,
                                        "PLAY", 44);
    auto* image = play.gameObject().GetComponent<Image>();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(play.targetGraphic(), image);
    EXPECT_TRUE(image->raycastTarget);
    EXPECT_EQ(image->color(), face);
    // The corner radius is half the button's height, 96 / 2 = 48, which makes both ends half
    // circles.
    EXPECT_EQ(image->cornerRadius(), 48);
    EXPECT_LT(play.pressScale, 1.0f);
    Text* label = ui_build::ButtonLabel(play);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "PLAY");
    EXPECT_EQ(label->fontSize(), 44);

    // An empty label makes no text child at all, so ButtonLabel answers null and its callers have
    // to check for that.
    Button& bare = ui_build::MakeButton(canvas.transform(), "Bare", {0.5f, 0.5f}, {}, {80, 80}, face, "");
    EXPECT_EQ(ui_build::ButtonLabel(bare), nullptr);
    EXPECT_EQ(bare.transform().childCount(), 0);

    int clicks = 0;
    play.onClick.Add([&] { ++clicks; });
    Frames();
    const RectTransform& r = *play.gameObject().rectTransform();
    const Rect rect = r.rect();
    // The rect is in the button's own space, so its centre is turned into a canvas point before
    // the tap. Starting from rect.x and rect.y keeps the centre right wherever the pivot is.
    Tap(Vector2(r.TransformPoint({rect.x + rect.width / 2, rect.y + rect.height / 2, 0})));
    EXPECT_EQ(clicks, 1);
}

TEST_F(UIBuildTest, PrefabRootsStayHiddenUntilShown) {
    Canvas& canvas = MakeCanvas();
    struct Case {
        Transform* parent;
    } cases[] = {{&canvas.transform()}, {nullptr}};
    for (const Case& c : cases) {
        GameObject& root = ui_build::PrefabRoot(c.parent, "Cell", {136, 200});
        // The root comes back inactive, so whoever builds on it has to activate it to show it.
        EXPECT_FALSE(root.activeSelf());
        EXPECT_EQ(root.transform().parent(), c.parent);
        EXPECT_EQ(root.rectTransform()->sizeDelta(), Vector2(136, 200));
        EXPECT_EQ(root.name(), "Cell");
    }
}

} // namespace
