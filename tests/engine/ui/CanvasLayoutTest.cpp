#include <cmath>

#include "UITestSupport.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/LayoutGroup.h"

using namespace engine;
using ui_test::UIFixture;

namespace {
Vector2 Corner(const RectTransform& rt, int i) {
    Vector3 c[4];
    rt.GetWorldCorners(c);
    return {c[i].x, c[i].y};
}
void ExpectNear(Vector2 a, Vector2 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 0.01f) << what;
    EXPECT_NEAR(a.y, b.y, 0.01f) << what;
}
} // namespace

using CanvasScalerTest = UIFixture;

// The scale follows the width at 0, the height at 1 and the geometric mean at 0.5; a rectangle anchored to
// the top right with its margins in reference pixels lands that many scaled pixels from the screen's corner.
TEST_F(CanvasScalerTest, MatchesWidthHeightOrBothOnEveryScreen) {
    Canvas& canvas = MakeCanvas();
    auto* scaler = canvas.GetComponent<CanvasScaler>();
    RectTransform& badge = Place(canvas.transform(), "Badge", 0, 0, 100, 50);
    badge.SetAnchors({1, 1}, {1, 1});
    badge.SetPivot({1, 1});
    badge.SetAnchoredPosition({-32, -48});
    RectTransform& bar = Place(canvas.transform(), "Bar", 0, 0, 0, 0);
    bar.SetAnchors({0, 0}, {1, 0});
    bar.SetPivot({0.5f, 0});
    bar.SetSizeDelta({-64, 88});
    bar.SetAnchoredPosition({0, 48});

    const struct { int w, h; } screens[] = {{1080, 1920}, {768, 1366}, {1280, 720}};
    for (auto screen : screens)
        for (float match : {0.0f, 0.5f, 1.0f}) {
            display().Resize(screen.w, screen.h);
            scaler->matchWidthOrHeight = match;
            Frames();
            const float byWidth = screen.w / 720.0f, byHeight = screen.h / 1280.0f;
            const float expected = match == 0   ? byWidth
                                   : match == 1 ? byHeight
                                                : std::sqrt(byWidth * byHeight);
            SCOPED_TRACE(testing::Message() << screen.w << " x " << screen.h << " match " << match);
            EXPECT_NEAR(canvas.scaleFactor(), expected, 1e-4f);
            const RectTransform& rt = *canvas.gameObject().rectTransform();
            EXPECT_NEAR(rt.size().x * expected, screen.w, 0.01f);
            EXPECT_NEAR(rt.size().y * expected, screen.h, 0.01f);
            ExpectNear(Corner(badge, 2), {screen.w - 32 * expected, screen.h - 48 * expected},
                       "badge top right");
            ExpectNear(Corner(badge, 0), {screen.w - 132 * expected, screen.h - 98 * expected},
                       "badge bottom left");
            // Stretched across the bottom with 32-unit margins: follows the screen's width.
            ExpectNear(Corner(bar, 0), {32 * expected, 48 * expected}, "bar bottom left");
            ExpectNear(Corner(bar, 2), {screen.w - 32 * expected, (48 + 88) * expected}, "bar top right");
        }
}

using LayoutGroupTest = UIFixture;

// A vertical list under a content size fitter: the children stack from the top inside the padding, the
// content grows to hold them, and a child added later is placed in the next frame.
TEST_F(LayoutGroupTest, VerticalListStacksChildrenAndTheFitterGrowsTheContent) {
    Canvas& canvas = MakeCanvas();
    RectTransform& content = Place(canvas.transform(), "Content", 100, 1000, 300, 10);
    content.SetPivot({0, 1});
    auto& list = content.gameObject().AddComponent<VerticalLayoutGroup>();
    list.padding = {10, 10, 20, 5};
    list.spacing = 8;
    list.childControlWidth = list.childForceExpandWidth = true;
    content.gameObject().AddComponent<ContentSizeFitter>().verticalFit =
        ContentSizeFitter::FitMode::PreferredSize;
    RectTransform& a = Place(content, "A", 0, 0, 50, 40);
    RectTransform& b = Place(content, "B", 0, 0, 50, 60);
    Frames();
    const float top = content.TransformPoint({0, content.rect().yMax(), 0}).y;
    EXPECT_FLOAT_EQ(content.size().y, 20 + 40 + 8 + 60 + 5);
    EXPECT_FLOAT_EQ(a.size().x, 280);
    EXPECT_FLOAT_EQ(Corner(a, 1).y, top - 20);
    EXPECT_FLOAT_EQ(Corner(a, 1).x, 110);
    EXPECT_FLOAT_EQ(Corner(b, 1).y, top - 20 - 40 - 8);

    Place(content, "C", 0, 0, 50, 30);
    Frames();
    EXPECT_FLOAT_EQ(content.size().y, 20 + 40 + 8 + 60 + 8 + 30 + 5);
    // The content keeps its top edge: it grows downwards.
    EXPECT_FLOAT_EQ(content.TransformPoint({0, content.rect().yMax(), 0}).y, top);
}

// Canvases keep the groups and fitters they found; one that comes, goes or moves to another canvas, or out
// of every canvas, is found again before the next layout.
TEST_F(LayoutGroupTest, GroupsAndFittersThatComeGoOrMoveAreFoundAgain) {
    Canvas& canvas = MakeCanvas();
    Canvas& other = MakeCanvas(1);
    GameObject& loose = GameObject::CreateUI("Not on a canvas");
    RectTransform& content = Place(canvas.transform(), "Content", 100, 1000, 300, 10);
    auto& list = content.gameObject().AddComponent<VerticalLayoutGroup>();
    list.padding = {10, 10, 20, 5};
    auto& fitter = content.gameObject().AddComponent<ContentSizeFitter>();
    fitter.verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    RectTransform& a = Place(content, "A", 0, 0, 50, 40);
    Frames();
    const Vector2 placed = a.anchoredPosition();
    const Vector2 away{-500, -500};
    ASSERT_NE(placed, away);
    ASSERT_FLOAT_EQ(content.size().y, 20 + 40 + 5);

    // Whether the list placed A again, and whether the fitter sized the content, after one frame.
    auto laidOut = [&] {
        a.SetAnchoredPosition(away);
        content.SetSizeDelta({300, 10});
        Frames();
        const bool placedAgain = a.anchoredPosition() == placed;
        EXPECT_EQ(placedAgain, content.size().y == 65) << "the list and the fitter go together here";
        return placedAgain;
    };
    EXPECT_TRUE(laidOut());
    list.SetEnabled(false);
    fitter.SetEnabled(false);
    EXPECT_FALSE(laidOut());
    list.SetEnabled(true);
    fitter.SetEnabled(true);
    EXPECT_TRUE(laidOut());
    content.SetParent(&loose.transform(), false);
    EXPECT_FALSE(laidOut()) << "outside every canvas";
    content.SetParent(&other.transform(), false);
    EXPECT_TRUE(laidOut()) << "under the other canvas";
    content.gameObject().SetActive(false);
    content.gameObject().SetActive(true);
    EXPECT_TRUE(laidOut());
    // A canvas on the content itself lays its own branch out.
    content.gameObject().AddComponent<Canvas>();
    EXPECT_TRUE(laidOut());

    // A group added later lays its children out from the next frame.
    RectTransform& row = Place(canvas.transform(), "Row", 100, 500, 300, 50);
    RectTransform& b = Place(row, "B", 0, 0, 50, 40);
    b.SetAnchoredPosition(away);
    row.gameObject().AddComponent<HorizontalLayoutGroup>();
    Frames();
    EXPECT_NE(b.anchoredPosition(), away);
}

// A group and a fitter whose destruction was asked for are out of the layout from that moment, as their
// object's destruction would put them, though they leave only at the end of the frame.
TEST_F(LayoutGroupTest, AGroupAndAFitterAskedToGoLayNothingOutInTheirLastFrame) {
    Canvas& canvas = MakeCanvas();
    RectTransform& content = Place(canvas.transform(), "Content", 100, 1000, 300, 10);
    auto& list = content.gameObject().AddComponent<VerticalLayoutGroup>();
    auto& fitter = content.gameObject().AddComponent<ContentSizeFitter>();
    fitter.verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    RectTransform& a = Place(content, "A", 0, 0, 50, 40);
    Frames();
    const Vector2 away{-500, -500};
    ASSERT_NE(a.anchoredPosition(), away);
    a.SetAnchoredPosition(away);
    content.SetSizeDelta({300, 10});
    Destroy(&list);
    Destroy(&fitter);
    Frames();
    EXPECT_EQ(a.anchoredPosition(), away);
    EXPECT_FLOAT_EQ(content.size().y, 10);
}

TEST_F(LayoutGroupTest, HorizontalRowCentresItsChildren) {
    Canvas& canvas = MakeCanvas();
    RectTransform& row = Place(canvas.transform(), "Row", 0, 0, 400, 100);
    auto& h = row.gameObject().AddComponent<HorizontalLayoutGroup>();
    h.spacing = 20;
    h.childAlignment = TextAnchor::MiddleCenter;
    RectTransform& a = Place(row, "A", 0, 0, 100, 40);
    RectTransform& b = Place(row, "B", 0, 0, 60, 80);
    Frames();
    // 100 + 20 + 60 = 180 wide, centred in 400: starts at 110.
    EXPECT_FLOAT_EQ(Corner(a, 0).x, 110);
    EXPECT_FLOAT_EQ(Corner(b, 0).x, 230);
    EXPECT_FLOAT_EQ(Corner(a, 0).y, 30);
    EXPECT_FLOAT_EQ(Corner(b, 0).y, 10);
}

// Cells fill rows (or columns) from the top left; a flexible grid fits as many columns as the width holds.
TEST_F(LayoutGroupTest, GridFillsCellsInTheChosenOrder) {
    Canvas& canvas = MakeCanvas();
    RectTransform& box = Place(canvas.transform(), "Grid", 0, 0, 230, 300);
    auto& grid = box.gameObject().AddComponent<GridLayoutGroup>();
    grid.cellSize = {50, 40};
    grid.spacing = {10, 5};
    RectTransform* cells[5];
    for (int i = 0; i < 5; ++i)
        cells[i] = &Place(box, "Cell", 0, 0, 1, 1);
    struct Case {
        GridLayoutGroup::Constraint constraint;
        int count;
        GridLayoutGroup::Axis axis;
        int column[5], row[5];
    };
    const Case cases[] = {
        // 230 wide holds exactly four cells of 50 with 10 between them.
        {GridLayoutGroup::Constraint::Flexible,
         0,
         GridLayoutGroup::Axis::Horizontal,
         {0, 1, 2, 3, 0},
         {0, 0, 0, 0, 1}},
        {GridLayoutGroup::Constraint::FixedColumnCount,
         2,
         GridLayoutGroup::Axis::Horizontal,
         {0, 1, 0, 1, 0},
         {0, 0, 1, 1, 2}},
        {GridLayoutGroup::Constraint::FixedRowCount,
         2,
         GridLayoutGroup::Axis::Vertical,
         {0, 0, 1, 1, 2},
         {0, 1, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        grid.constraint = c.constraint;
        grid.constraintCount = c.count;
        grid.startAxis = c.axis;
        Frames();
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(testing::Message()
                         << "constraint " << static_cast<int>(c.constraint) << " cell " << i);
            EXPECT_FLOAT_EQ(Corner(*cells[i], 1).x, c.column[i] * 60.0f);
            EXPECT_FLOAT_EQ(Corner(*cells[i], 1).y, 300 - c.row[i] * 45.0f);
            EXPECT_EQ(cells[i]->size(), (Vector2{50, 40}));
        }
    }
}
