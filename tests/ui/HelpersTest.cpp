// The screen conversions, the HUD followers, the recycling list, the drag-mode helper and the invisible
// touch area.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UIFrameworkFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/ScrollRect.h"
#include "ui/CircularList.h"
#include "ui/Empty4Raycast.h"
#include "ui/GTransform.h"
#include "ui/HUDMgr.h"
#include "ui/SizeToDragMode.h"

namespace ui_framework_test {
namespace {

using engine::GameObject;
using engine::Vector3;
using namespace NXBasic::UI;

// Adds only the camera to the base fixture; the tests of the recycling list have a fixture of
// their own.
class HelpersTest : public UIFrameworkTest {
protected:
    // A camera 10 units in front of the plane, 100 pixels a unit on the 720 x 1280 screen.
    engine::Camera& MakeCamera() {
        GameObject& o = GameObject::Create("Camera");
        o.transform().SetPosition({0, 0, -10});
        auto& camera = o.AddComponent<engine::Camera>();
        // The orthographic size is half the visible height: 1280 pixels over 2 x 6.4 units gives
        // 100 pixels a unit. The expected positions below rest on this number.
        camera.SetOrthographicSize(6.4f);
        return camera;
    }
};

// The screen centre is (360, 640), so the point (1, 2, 0) lands at 360 + 100 and 640 + 200. The z
// of the screen position is the distance from the camera, 10 here, and the way back uses the same
// vector with that depth in it.
TEST_F(HelpersTest, ScalesBetweenWorldAndScreenAreInverse) {
    engine::Camera& camera = MakeCamera();
    EXPECT_NEAR(GTransform::World2ScreenScale({1, 2, 0}, camera), 100.0f, 1e-3f);
    const Vector3 screen = GTransform::World2ScreenPos({1, 2, 0}, camera);
    EXPECT_NEAR(screen.x, 360.0f + 100.0f, 1e-3f);
    EXPECT_NEAR(screen.y, 640.0f + 200.0f, 1e-3f);
    EXPECT_NEAR(screen.z, 10.0f, 1e-3f);
    // The inverse of the 100 pixels a unit found above.
    EXPECT_NEAR(GTransform::Screen2WorldScale(screen, camera), 0.01f, 1e-6f);
    const Vector3 back = GTransform::Screen2WorldPos(screen, camera);
    EXPECT_NEAR(back.x, 1.0f, 1e-4f);
    EXPECT_NEAR(back.y, 2.0f, 1e-4f);
}

TEST_F(HelpersTest, HudItemsFollowTheirTargetsOnScreenAndSkipWhatIsGone) {
    engine::Camera& camera = MakeCamera();
    GameObject& ball = GameObject::Create("Ball");
    GameObject& label = GameObject::CreateUI("Label");
    // The z of 3 belongs to the label, and following must leave it alone: only x and y are taken
    // from the target.
    label.transform().SetPosition({0, 0, 3});
    GameObject& other = GameObject::Create("Other");
    other.transform().SetPosition({-1, 0, 0});
    HUDMgr* hud = HUDMgr::Instance();
    ASSERT_NE(hud, nullptr);
    hud->Add("ball", &camera, &ball.transform(), nullptr, &label.transform());
    // Had this replaced the first item, the label would go to x = 260 with `other` and miss the
    // 560 expected below.
    hud->Add("ball", &camera, &other.transform(), nullptr, &label.transform()); // kept: the first stays
    ball.transform().SetPosition({2, -1, 0});
    Frames();
    // The ball at (2, -1) gives 360 + 200 = 560 and 640 - 100 = 540. Without a follow camera the
    // label's position is in screen pixels.
    EXPECT_NEAR(label.transform().position().x, 560.0f, 1e-3f);
    EXPECT_NEAR(label.transform().position().y, 540.0f, 1e-3f);
    EXPECT_NEAR(label.transform().position().z, 3.0f, 1e-4f);
    // The target goes: the label stays where it was, without error.
    engine::Destroy(&ball);
    Frames(2);
    EXPECT_NEAR(label.transform().position().x, 560.0f, 1e-3f);
    EXPECT_TRUE(log.Errors().empty());
    // An item whose objects are gone is replaced by a new Add of its key.
    hud->Add("ball", &camera, &other.transform(), nullptr, &label.transform());
    Frames();
    EXPECT_NEAR(label.transform().position().x, 260.0f, 1e-3f);
    // The new target is visible through Find at once, without a frame.
    hud->SetTarget("ball", &label.transform());
    EXPECT_EQ(hud->Find("ball")->target.Get(), &label.transform());
    hud->Remove("ball");
    EXPECT_EQ(hud->size(), 0u);
}

TEST_F(HelpersTest, HudItemsWithAFollowCameraLandInThatCamerasWorld) {
    engine::Camera& camera = MakeCamera();
    GameObject& ball = GameObject::Create("Ball");
    GameObject& marker = GameObject::Create("Marker");
    marker.transform().SetPosition({0, 0, 5});
    // One camera serves for both steps, so world to screen and back returns the ball's own x and
    // y. The marker keeps its z of 5.
    HUDMgr::Instance()->Add("m", &camera, &ball.transform(), &camera, &marker.transform());
    ball.transform().SetPosition({1.5f, 0.5f, 0});
    Frames();
    EXPECT_NEAR(marker.transform().position().x, 1.5f, 1e-4f);
    EXPECT_NEAR(marker.transform().position().y, 0.5f, 1e-4f);
    EXPECT_NEAR(marker.transform().position().z, 5.0f, 1e-4f);
}

// One call of the list's handler. Comparing floats exactly works because the positions are whole
// multiples of the cell size.
struct Draw {
    int cell, data;
    float x, y;
    friend bool operator==(const Draw&, const Draw&) = default;
};

class CircularListTest : public UIFrameworkTest {
protected:
    // Builds a list whose handler records each call in `draws`. The cell size is set before
    // InitData, and nothing is drawn until the test calls RefreshData.
    CircularList& MakeList(int cellsX, int cellsY, engine::Vector2 cellSize = {100, 50}) {
        GameObject& o = GameObject::CreateUI("List");
        auto& list = o.AddComponent<CircularList>();
        list._cellSize = cellSize;
        list.InitData(cellsX, cellsY, [this](int cell, int data, Vector3 p) {
            draws.push_back({cell, data, p.x, p.y});
        });
        // InitData moves the pivot and anchors but keeps the rectangle where it is, which would
        // leave an anchored position other than zero.
        list._container->SetAnchoredPosition({0, 0}); // the content at the top of its view
        return list;
    }
    std::vector<Draw> draws;
};

TEST_F(CircularListTest, FiveCellsOverAHundredItemsDrawRowTwelveOnInCellsInRotation) {
    CircularList& list = MakeList(1, 5);
    list.RefreshData(1, 100);
    // RefreshData draws within the call; no frame has run.
    EXPECT_EQ(draws.size(), 5u);
    draws.clear();
    list.GoTo(0, 12);
    list.UpdateRender(false);
    // A row keeps to the cell given by its number modulo 5: row 12 goes to cell 2 and row 15 wraps
    // to cell 0. Its y is minus the row times 50, so row 12 sits at -600. The calls come in the
    // order of the data.
    const std::vector<Draw> expected{
        {2, 12, 0, -600}, {3, 13, 0, -650}, {4, 14, 0, -700}, {0, 15, 0, -750}, {1, 16, 0, -800}};
    EXPECT_EQ(draws, expected);
    EXPECT_EQ(list.FirstDataPos(), (CircularList::IntVector2{0, 12}));
    // Less than a quarter cell draws nothing; a refresh draws every cell.
    draws.clear();
    // A quarter of the 50-unit cell is 12.5, so a move of 12 stays just under the threshold.
    list._container->SetAnchoredPosition(list._container->anchoredPosition() + engine::Vector2{0, 12});
    list.UpdateRender(false);
    EXPECT_TRUE(draws.empty());
    list.RefreshData(1, 100);
    EXPECT_EQ(draws.size(), 5u);
}

TEST_F(CircularListTest, ScrollingRedrawsOnlyTheCellsWhoseDataChanged) {
    CircularList& list = MakeList(1, 5);
    list.RefreshData(1, 100);
    draws.clear();
    list.GoTo(0, 1);
    Frames(); // the component's own frame step
    // Rows 1 to 5 are now in view. Rows 1 to 4 already sit in cells 1 to 4, so only row 5 is
    // drawn, into cell 0, which row 0 has left.
    EXPECT_EQ(draws, (std::vector<Draw>{{0, 5, 0, -250}}));
    // The end of the data: the first row stops at 95.
    list.GoTo(0, 500);
    draws.clear();
    list.UpdateRender(false);
    EXPECT_EQ(list.FirstDataPos().y, 95);
    EXPECT_EQ(draws.size(), 5u);
}

TEST_F(CircularListTest, ColumnsGoToTheLeftAndAgreeWithTheFirstPosition) {
    CircularList& list = MakeList(4, 1);
    list._rankType = CircularList::RankType::Vertical;
    list.RefreshData(40, 1);
    list.GoTo(7, 0);
    // Going to a later column moves the content left: 7 columns of 100 units give -700. Rows are
    // the other way round and use positive y.
    EXPECT_FLOAT_EQ(list._container->anchoredPosition().x, -700.0f);
    EXPECT_EQ(list.FirstDataPos(), (CircularList::IntVector2{7, 0}));
    draws.clear();
    list.UpdateRender(false);
    ASSERT_EQ(draws.size(), 4u);
    // Column 7 falls into cell 7 modulo 4 = 3, at x = 7 x 100.
    EXPECT_EQ(draws.front(), (Draw{3, 7, 700, 0}));
}

TEST_F(CircularListTest, CellsOutsideANarrowerDataGridGetNoData) {
    CircularList& list = MakeList(5, 2);
    list.RefreshData(3, 10);
    // -99 marks a cell the handler was never called for, which differs from -1, the value it
    // receives for a cell without data.
    std::vector<int> data(10, -99);
    for (const Draw& d : draws)
        data[static_cast<size_t>(d.cell)] = d.data;
    // Cells are numbered across five columns but data across three, so the second row starts at
    // cell 5 with item 3. Columns 3 and 4 of both rows lie outside the data, and a handler must be
    // ready for -1 there.
    EXPECT_EQ(data, (std::vector<int>{0, 1, 2, -1, -1, 3, 4, 5, -1, -1}));
}

TEST_F(CircularListTest, AnEmptyCellGridOrCellSizeDrawsNothing) {
    struct Case {
        int x, y;
        engine::Vector2 size;
    } cases[] = {{0, 5, {100, 50}}, {1, 0, {100, 50}}, {1, 5, {0, 50}}, {1, 5, {100, 0}}};
    for (const Case& c : cases) {
        CircularList& list = MakeList(c.x, c.y, c.size);
        list.RefreshData(1, 100);
        list.GoTo(3, 3);
        list.UpdateRender(false);
        if (c.size.x == 0 || c.size.y == 0) {
            EXPECT_EQ(list.FirstDataPos(), (CircularList::IntVector2{0, 0}));
        }
        if (c.x == 0 || c.y == 0) {
            EXPECT_EQ(list.CellIndex(1, 1), -1);
        }
    }
    // The lists from all four cases are still alive, so this also runs their own frame steps.
    Frames();
    EXPECT_TRUE(draws.empty());
}

TEST_F(CircularListTest, AHandlerMayChangeTheListFromInsideItsCall) {
    GameObject& o = GameObject::CreateUI("List");
    auto& list = o.AddComponent<CircularList>();
    list._cellSize = {100, 50};
    int first = 0, second = 0;
    // The string lives in the handler's own storage, so replacing the handler during its call
    // would free it too early unless the list keeps the running one alive. The check at the end of
    // the handler reads it after the replacement.
    std::string captured(64, 'x'); // a handler too large to sit inside std::function
    list.InitData(1, 5, [&, captured](int, int, Vector3) {
        ++first;
        // The second call falls in the middle of a redraw, with three cells still to come.
        if (first == 2) {
            // A new grid and handler while this one runs; then an empty grid, then a redraw from inside.
            list.InitData(1, 0, [&](int, int, Vector3) { ++second; });
            list.RefreshData(1, 100);
            list.InitData(1, 3, [&, captured](int, int, Vector3) { ++second; });
        }
        EXPECT_EQ(captured.size(), 64u);
    });
    list._container->SetAnchoredPosition({0, 0});
    list.RefreshData(1, 100);
    // The grid and handler set from inside do not touch the redraw in progress: it still makes all
    // five calls. The nested refresh met a grid without rows, so the second handler has not run
    // yet.
    EXPECT_EQ(first, 5); // the redraw that began goes on with its handler
    EXPECT_EQ(second, 0);
    list.RefreshData(1, 100);
    // The next refresh uses the grid set last, with its three cells.
    EXPECT_EQ(second, 3);
}

TEST_F(CircularListTest, InitMovesThePivotToTheTopLeftKeepingTheRectangleInPlace) {
    GameObject& o = GameObject::CreateUI("List");
    engine::RectTransform& rt = *o.rectTransform();
    rt.SetSizeDelta({200, 100});
    // Taken while the pivot is still in the centre, so half the size, 100 and 50, leads from here
    // to the edges that must not move.
    const Vector3 before = rt.position();
    auto& list = o.AddComponent<CircularList>();
    // No refresh follows, so a null handler is enough for the layout step.
    list.InitData(1, 1, nullptr);
    EXPECT_EQ(rt.pivot(), (engine::Vector2{0, 1}));
    EXPECT_EQ(rt.anchorMin(), (engine::Vector2{0, 1}));
    Vector3 corners[4];
    rt.GetWorldCorners(corners);
    EXPECT_NEAR(corners[0].x, before.x - 100, 1e-3f);
    EXPECT_NEAR(corners[2].y, before.y + 50, 1e-3f);
}

TEST_F(HelpersTest, DragModeAllowsOnlyTheAxesOnWhichTheContentOverflows) {
    GameObject& view = GameObject::CreateUI("View");
    view.rectTransform()->SetSizeDelta({400, 300});
    auto& scroll = view.AddComponent<engine::ScrollRect>();
    GameObject& content = GameObject::CreateUI("Content");
    // The parent is set before the helper is added, because the helper finds the scroll view above
    // it when it is added.
    content.transform().SetParent(&view.transform(), false);
    content.rectTransform()->SetSizeDelta({300, 900});
    auto& mode = content.AddComponent<SizeToDragMode>();
    EXPECT_EQ(mode.scrollRect.Get(), &scroll);
    // The content is 300 x 900 in a view of 400 x 300, so it fits across and overflows downwards.
    // At 500 x 200 the two answers swap, and that happens on the size change itself, without a
    // frame.
    EXPECT_FALSE(scroll.horizontal);
    EXPECT_TRUE(scroll.vertical);
    content.rectTransform()->SetSizeDelta({500, 200});
    EXPECT_TRUE(scroll.horizontal);
    EXPECT_FALSE(scroll.vertical);
    // Without a scroll view, a size change says so.
    GameObject& loose = GameObject::CreateUI("Loose");
    loose.AddComponent<SizeToDragMode>();
    loose.rectTransform()->SetSizeDelta({10, 10});
    EXPECT_TRUE(log.Has("[sys] scrollRect is null"));
}

TEST_F(HelpersTest, TheInvisibleAreaDrawsNothingButCatchesPresses) {
    // "Main" is left out, so the area is the only child of the canvas.
    GameObject& root = MakeRoot(false);
    GameObject& area = GameObject::CreateUI("Area");
    area.transform().SetParent(&root.transform(), false);
    auto& empty = area.AddComponent<Empty4Raycast>();
    EXPECT_TRUE(empty.mesh().empty());
    Frames();
    std::vector<engine::RaycastHit> hits;
    // The point is the centre of the 720 x 1280 screen. The hit must come from the rectangle,
    // since the mesh is empty.
    engine::UISystem::Get().RaycastAll({360, 640}, hits);
    // Fatal, because front() on an empty list is undefined.
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits.front().graphic, &empty);
}

} // namespace
} // namespace ui_framework_test
