/*
 * Runs the map authoring tool in a headless engine and checks its commands through key presses,
 * text fields, pointer drags, button clicks and direct calls. A command reads its input field,
 * changes the row of pillars or the group list, and reports through the log; commands that alter
 * the groups also try to save the file. The row and the list are separate state: pillars carry a
 * running number and a place, groups carry an id and local heights. Most refusals are checked by
 * comparing the data, the row and the file with their state before the command. Queued input takes
 * effect when frames are stepped, so the order of queueing and stepping matters.
 */
#include "game/maptool/MapConfigEdit.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "game/maptool/MapToolHarness.h"
#include "game/maptool/PillarNumbers.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

using engine::KeyCode;
using maptool_test::MapToolHarness;
using maptool_test::ReadText;
using maptool_test::ShippedMap;
using maptool_test::ShippedMapFile;

namespace {

// A copy of the shipped map data in a folder of its own, for the tool to save into.
struct MapFileCopy {
    // Must stay declared before file, whose initialiser calls folder.Path(); members are
    // initialised in declaration order.
    test_support::TempFolder folder{"maptool"};
    std::filesystem::path file = folder.Path() / "MapData.asset";
    // The text before any save, so a test can show that a refused command left the file as it was.
    std::string original;
    MapFileCopy() {
        std::filesystem::copy_file(ShippedMapFile(), file);
        original = ReadText(file);
    }
};

// n groups, ids and list positions 0 .. n-1, group p holding p % 7 + 2 pillars.
MapData Groups(int n) {
    MapData data;
    for (int p = 0; p < n; ++p) {
        // Sizes cycle through 2 .. 8, and p / 100 gives each group its own upper height: group 60
        // has 60 % 7 + 2 = 6 pillars at 18.6. A moved group can therefore be recognised by its
        // heights.
        const int count = p % 7 + 2;
        data.mapGropData.push_back(
            {p, count, std::vector<float>(count, 18.0f + static_cast<float>(p) / 100), std::vector<float>(count, -18)});
    }
    return data;
}

} // namespace

TEST(MapTool, QWithFewerThanTwoPillarsSavesNothingAndWithTwoSavesTheirLocalHeights) {
    MapFileCopy copy;
    MapToolHarness harness(ShippedMap(), copy.file);
    MapConfigEdit& tool = harness.tool();
    harness.Press(KeyCode::C);
    {
        test_support::LogCapture log;
        harness.Press(KeyCode::Q);
        EXPECT_TRUE(log.Has("至少需要两根才可以打组"));
    }
    EXPECT_EQ(tool.mapData.mapGropData.size(), 65u);
    // The refusal comes before any save, so the file still has its first text.
    EXPECT_EQ(ReadText(copy.file), copy.original);

    // pillY is read when C is pressed, so this affects the second pillar and leaves the first
    // where it is.
    harness.Set(tool.pillY, "2.5");
    harness.Press(KeyCode::C);
    // No difficulty uses id 70, since the shipped ranges end at 64. Such a group is still accepted
    // and saved.
    harness.Set(tool.gropId, "70");
    harness.Press(KeyCode::Q);
    auto pillars = harness.Pillars();
    ASSERT_EQ(pillars.size(), 2u);
    EXPECT_FLOAT_EQ(pillars[1].y, 2.5f); // the world height of the pillar; the group keeps local heights
    auto saved = MapDataFile::Read(copy.file);
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved->mapGropData.size(), 66u);
    const MapStruct& group = saved->mapGropData.back();
    EXPECT_EQ(group.groupID, 70);
    EXPECT_EQ(group.count, 2);
    EXPECT_EQ(group.upy, (std::vector<float>{pillars[0].up, pillars[1].up}));
    EXPECT_EQ(group.downy, (std::vector<float>{pillars[0].down, pillars[1].down}));
    // A successful save clears the flag; a refused one leaves it set, as the test of a save the
    // game would refuse shows.
    EXPECT_FALSE(tool.modified);
}

TEST(MapTool, QRefusesAnIdThatAGroupAlreadyHas) {
    MapToolHarness harness;
    MapConfigEdit& tool = harness.tool();
    harness.Press(KeyCode::C);
    harness.Press(KeyCode::C);
    // In the shipped data id 3 sits at list position 3, which is why the message names the same
    // number twice.
    harness.Set(tool.gropId, "3");
    test_support::LogCapture log;
    harness.Press(KeyCode::Q);
    EXPECT_TRUE(log.HasPart("a group with id 3 is already at list position 3"));
    EXPECT_EQ(tool.mapData.mapGropData.size(), 65u);
    EXPECT_FALSE(tool.modified);
}

TEST(MapTool, PWithAnUnknownIdShowsTheFirstGroupAndSaysSo) {
    MapToolHarness harness;
    MapConfigEdit& tool = harness.tool();
    harness.Set(tool.preview, "999");
    test_support::LogCapture log;
    harness.Press(KeyCode::P);
    EXPECT_TRUE(log.Has("没有此组 MapStruct"));
    // An unknown id falls back to the front of the list, whatever id that group has.
    const MapStruct& first = tool.mapData.mapGropData.front();
    auto pillars = harness.Pillars();
    ASSERT_EQ(static_cast<int>(pillars.size()), first.count);
    for (int i = 0; i < first.count; ++i) {
        EXPECT_EQ(pillars[i].index, i);
        // Pillars stand 1.5 units apart, starting at the tool's own x, so pillar 2 is 3 units to
        // the right of it.
        EXPECT_FLOAT_EQ(pillars[i].x, harness.toolX() + 1.5f * static_cast<float>(i));
        EXPECT_FLOAT_EQ(pillars[i].y, 0.0f);
        EXPECT_FLOAT_EQ(pillars[i].up, first.upy[i]);
        EXPECT_FLOAT_EQ(pillars[i].down, first.downy[i]);
    }
    // Each pillar marks the middle of its gap.
    PillItem& pill = *tool.pillItems.front();
    ASSERT_TRUE(pill.center);
    EXPECT_EQ(pill.center->name(), "柱子中心");
    // The marker is a child at the mean of the two heights: 20 and -16 would put it at 2, measured
    // from the pillar and not from the world.
    EXPECT_FLOAT_EQ(pill.center->transform().localPosition().y, (first.upy[0] + first.downy[0]) / 2);
}

TEST(MapTool, RResetsTheNumberingAndDestroysOnlyPillars) {
    MapToolHarness harness;
    MapConfigEdit& tool = harness.tool();
    engine::GameObject& other = engine::GameObject::Create("NotAPillar");
    // A child of the tool without a PillItem, to show that R removes pillars and not simply all
    // children.
    other.transform().SetParent(&tool.transform(), false);
    // Moves the camera off the origin first, or the position check after R would prove nothing.
    tool.MoveCamera(3, 1);
    for (int i = 0; i < 3; ++i)
        harness.Press(KeyCode::C);
    harness.Press(KeyCode::R);
    EXPECT_TRUE(tool.pillItems.empty());
    EXPECT_EQ(tool.transform().Find("NotAPillar"), &other.transform());
    EXPECT_EQ(tool.mainCamrea->transform().localPosition(), (engine::Vector3{0, 0, 0}));
    harness.Press(KeyCode::C);
    auto pillars = harness.Pillars();
    ASSERT_EQ(pillars.size(), 1u);
    EXPECT_EQ(pillars[0].index, 0);
    EXPECT_FLOAT_EQ(pillars[0].x, harness.toolX());
    // index is the number the next pillar will get, so after R and one C it is 1.
    EXPECT_EQ(tool.index, 1);
    EXPECT_EQ(tool.transform().childCount(), 2); // the new pillar and the other child
}

TEST(MapTool, ZInTheMiddleOfARowRemovesThePillarAndCloseTheGap) {
    MapToolHarness harness;
    MapConfigEdit& tool = harness.tool();
    for (int i = 0; i < 5; ++i)
        harness.Press(KeyCode::C);
    // Pillars() returns copies of the values, so these stay readable after Z has destroyed one of
    // the pillars.
    auto before = harness.Pillars();
    harness.Set(tool.pilltemsIP, "2");
    harness.Press(KeyCode::Z);
    auto after = harness.Pillars();
    ASSERT_EQ(after.size(), 4u);
    // Old numbers of the survivors in their new order: new pillar 2 must have the heights of old
    // pillar 3.
    const int kept[] = {0, 1, 3, 4};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(after[k].index, k);
        // Survivors to the right move one place left: old pillar 3 goes from 4.5 to 3.0 units past
        // the tool.
        EXPECT_FLOAT_EQ(after[k].x, harness.toolX() + 1.5f * static_cast<float>(k));
        EXPECT_FLOAT_EQ(after[k].up, before[kept[k]].up);
        EXPECT_FLOAT_EQ(after[k].down, before[kept[k]].down);
    }
    EXPECT_EQ(tool.transform().childCount(), 4); // the deleted pillar is gone from the scene too
    EXPECT_EQ(tool.index, 4);
    harness.Press(KeyCode::C);
    EXPECT_EQ(harness.Pillars().back().index, 4);
    // The next pillar continues from the shortened row: number 4 stands at 4 * 1.5 = 6 units.
    EXPECT_FLOAT_EQ(harness.Pillars().back().x, harness.toolX() + 6.0f);
}

TEST(MapTool, FieldsThatAreNotNumbersOrNameNothingChangeNothing) {
    struct Case {
        // A pointer to member, so one table can name different fields of the tool; tool.*c.field
        // picks the field for the case.
        engine::Ref<engine::InputField> MapConfigEdit::*field;
        const char* text;
        KeyCode key;
        const char* error;
    };
    // Text must be a number to its last character, so "1.5x" is not cut down to 1.5. Positions
    // count from 0: with 65 groups, 65 is the first one past the end, and with two pillars on
    // screen 2 is. Whole-number fields refuse "1e3" as well as "3.5".
    const Case cases[] = {
        {&MapConfigEdit::pillY, "abc", KeyCode::C, "pillY must be a number"},
        {&MapConfigEdit::pillY, "1.5x", KeyCode::C, "pillY must be a number"},
        {&MapConfigEdit::gropId, "", KeyCode::Q, "gropId must be a whole number"},
        {&MapConfigEdit::gropId, "3.5", KeyCode::Q, "gropId must be a whole number"},
        {&MapConfigEdit::removeData, "65", KeyCode::L, "removeData 65 is not a list position"},
        {&MapConfigEdit::removeData, "-1", KeyCode::L, "removeData -1 is not a list position"},
        {&MapConfigEdit::removeData, "x1", KeyCode::L, "removeData must be a whole number"},
        {&MapConfigEdit::preview, "1e3", KeyCode::P, "preview must be a whole number"},
        {&MapConfigEdit::pilltemsIP, "2", KeyCode::Z, "pilltemsIP 2 is not a pillar on screen"},
        {&MapConfigEdit::pilltemsIP, "-1", KeyCode::Z, "pilltemsIP -1 is not a pillar on screen"},
    };
    MapFileCopy copy;
    MapToolHarness harness(ShippedMap(), copy.file);
    MapConfigEdit& tool = harness.tool();
    harness.Press(KeyCode::C);
    harness.Press(KeyCode::C);
    // The whole data as text, so that a change to any written value shows up in one comparison.
    const std::string data = tool.mapData.ToJson();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        harness.Set(tool.*c.field, c.text);
        test_support::LogCapture log;
        harness.Press(c.key);
        EXPECT_TRUE(log.HasPart(c.error)) << tool.status;
        EXPECT_EQ(tool.mapData.ToJson(), data);
        EXPECT_EQ(harness.Pillars().size(), 2u);
        EXPECT_EQ(tool.index, 2);
        // Puts a valid number back, so that the next case has a single bad field.
        harness.Set(tool.*c.field, "0");
    }
    EXPECT_EQ(ReadText(copy.file), copy.original);
}

TEST(MapTool, PreviewsOfAnEmptyMapOrAGroupShorterThanItsCountChangeNothing) {
    {
        // The block ends this harness, and with it the engine it owns, before the second harness
        // is built below.
        MapToolHarness harness(MapData{});
        test_support::LogCapture log;
        harness.Press(KeyCode::P);
        harness.tool().GameVive();
        EXPECT_TRUE(log.HasPart("the map data has no groups to preview"));
        EXPECT_TRUE(log.HasPart("the map data has no groups to lay out"));
        EXPECT_TRUE(harness.Pillars().empty());
    }
    MapData data = Groups(3);
    // Group 1 has 1 % 7 + 2 = 3 heights a side, so a loop up to count 9 would read past both
    // vectors. The harness passes the data straight to the scene, without FromJson, and the
    // preview has to check it itself.
    data.mapGropData[1].count = 9; // not written by the tool; data that was never checked
    MapToolHarness harness(data);
    harness.Press(KeyCode::C);
    harness.Set(harness.tool().preview, "1");
    test_support::LogCapture log;
    harness.Press(KeyCode::P);
    EXPECT_TRUE(log.HasPart("group 1 has count 9 but 3 upper and 3 lower heights"));
    // The pillar made before P is still there: the group is checked before the old row is cleared.
    EXPECT_EQ(harness.Pillars().size(), 1u);
}

TEST(MapTool, KeysTypedIntoAFocusedFieldFireNoCommand) {
    MapToolHarness harness;
    MapConfigEdit& tool = harness.tool();
    tool.gropId->ActivateInputField();
    harness.Step();
    // The character and the key press reach the tool in the same frame, as they do when a designer
    // types. The field takes the character, giving "0c", and the command bound to C must stay
    // quiet.
    engine::InputSystem::Get().QueueText("c");
    harness.Press(KeyCode::C);
    EXPECT_TRUE(harness.Pillars().empty());
    EXPECT_EQ(tool.gropId->text(), "0c");
    tool.gropId->DeactivateInputField();
    // Lets a frame pass without focus before C is pressed again and has to work as a command.
    harness.Step();
    harness.Press(KeyCode::C);
    EXPECT_EQ(harness.Pillars().size(), 1u);
}

TEST(MapTool, NewPillarsTakeWholeHeightsThatVaryWithinTheirRanges) {
    MapToolHarness harness;
    for (int i = 0; i < 30; ++i)
        harness.Press(KeyCode::C);
    // Sets keep distinct values, so their sizes show how much the heights vary. Exact comparison
    // is enough because the heights are whole numbers.
    std::set<float> ups, downs;
    for (const auto& p : harness.Pillars()) {
        EXPECT_EQ(p.up, std::floor(p.up));
        EXPECT_GE(p.up, 15.0f);
        EXPECT_LE(p.up, 21.0f);
        EXPECT_GE(p.down, -21.0f);
        // Even the tightest pair, 15 and -17, leaves 15 + 17 - 30 = 2 units open, so a new pillar
        // starts with a gap.
        EXPECT_LE(p.down, -17.0f);
        ups.insert(p.up);
        downs.insert(p.down);
    }
    EXPECT_GE(ups.size(), 3u);
    EXPECT_GE(downs.size(), 3u);
}

TEST(MapTool, TheArrowsMoveTheCameraWhileHeldAndBSlidesThePanel) {
    MapToolHarness harness;
    MapConfigEdit& tool = harness.tool();
    engine::InputSystem::Get().QueueKeyDown(KeyCode::RightArrow);
    engine::InputSystem::Get().QueueKeyDown(KeyCode::UpArrow);
    // Both keys stay down for ten frames. The expected 3 units on each axis mean 0.3 a frame, and
    // holding two keys does not shorten either axis.
    harness.Step(10);
    engine::InputSystem::Get().QueueKeyUp(KeyCode::RightArrow);
    engine::InputSystem::Get().QueueKeyUp(KeyCode::UpArrow);
    // Five more frames after the release: if the camera went on moving, it would be past 3 by now.
    harness.Step(5);
    engine::Vector3 at = tool.mainCamrea->transform().localPosition();
    EXPECT_NEAR(at.x, 3.0f, 1e-4);
    EXPECT_NEAR(at.y, 3.0f, 1e-4);
    EXPECT_EQ(at.z, 0.0f);

    const float hidden = tool.editPanel->anchoredPosition().x;
    EXPECT_GT(hidden, 600.0f); // off screen to the right at start
    harness.Press(KeyCode::B);
    // Half a second to slide in: on its way after a few frames (the fixed clock gives 1/60 s a frame).
    const float moving = tool.editPanel->anchoredPosition().x;
    EXPECT_GT(moving, 0.0f);
    EXPECT_LT(moving, hidden);
    // With the two frames of the key press this makes 42 frames, or 0.7 s, longer than the half
    // second the slide takes.
    harness.Step(40);
    EXPECT_TRUE(tool.isEdit);
    EXPECT_FLOAT_EQ(tool.editPanel->anchoredPosition().x, 0.0f);
    harness.Press(KeyCode::B);
    harness.Step(40);
    // Sliding out has to end exactly at the starting place, or repeated use of B would shift the
    // panel.
    EXPECT_FLOAT_EQ(tool.editPanel->anchoredPosition().x, hidden);
}

TEST(MapTool, SetGropAsIndexRearrangesSixtySixGroupsAndKeepsThoseAfter) {
    MapData data = Groups(68);
    std::string error;
    // Works on a list without a scene and reports a refusal through error. The source list is read
    // again below, so it has to stay unchanged.
    auto out = MapConfigEdit::IndexedGroups(data.mapGropData, error);
    ASSERT_TRUE(out) << error;
    ASSERT_EQ(out->size(), 68u);
    auto from = [&](int position) { return data.mapGropData[static_cast<size_t>(position)]; };
    for (int p = 0; p < 66; ++p) {
        SCOPED_TRACE(p);
        // Positions 0 .. 39 stay, the six groups at 60 .. 65 move in at 40 .. 45, and those at 40
        // .. 59 follow at 46 .. 65. So 40 takes 60, 45 takes 65, 46 takes 40 and 65 takes 59.
        const int source = p < 40 ? p : p < 46 ? 60 + (p - 40) : 40 + (p - 46);
        // The id becomes the new position, while count and heights travel with the group.
        EXPECT_EQ((*out)[p].groupID, p);
        EXPECT_EQ((*out)[p].count, from(source).count);
        EXPECT_EQ((*out)[p].upy, from(source).upy);
    }
    EXPECT_EQ((*out)[66].groupID, 66);
    EXPECT_EQ((*out)[67].upy, from(67).upy);

    // Through the tool, saved: the data the game reads back is the new list.
    test_support::TempFolder folder("maptool");
    // 66 groups are the fewest the command accepts, since it reads list positions up to 65.
    MapToolHarness harness(Groups(66), folder.Path() / "MapData.asset");
    harness.tool().SetGropAsIndex();
    auto saved = MapDataFile::Read(folder.Path() / "MapData.asset");
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->mapGropData[40].upy, Groups(66).mapGropData[60].upy);
    EXPECT_EQ(saved->mapGropData[65].upy, Groups(66).mapGropData[59].upy);
}

TEST(MapTool, SetGropAsIndexRefusesTheShippedSixtyFiveGroupsAndChangesNothing) {
    MapFileCopy copy;
    MapToolHarness harness(ShippedMap(), copy.file);
    MapConfigEdit& tool = harness.tool();
    const std::string data = tool.mapData.ToJson();
    // One group short: position 65 would be read from a list that ends at 64. The command has to
    // refuse before it moves anything, because a half-rearranged list could not be told from a
    // finished one.
    test_support::LogCapture log;
    harness.tool().SetGropAsIndex();
    EXPECT_TRUE(log.HasPart("SetGropAsIndex needs at least 66 groups (list positions 0 .. 65); the map data has 65"));
    EXPECT_EQ(tool.mapData.ToJson(), data);
    EXPECT_FALSE(tool.modified);
    EXPECT_EQ(ReadText(copy.file), copy.original);
}

TEST(MapTool, ChangeDataOrderLogsTheShippedTotalsByIdAndTheStatusLineShowsThem) {
    MapToolHarness harness;
    test_support::LogCapture log;
    harness.tool().ChangeDataOrder();
    const std::vector<std::string> expected = {
        "difficulty 1: group ids 0 .. 9 hold 116 pillars",   "difficulty 2: group ids 10 .. 19 hold 119 pillars",
        "difficulty 3: group ids 20 .. 29 hold 80 pillars",  "difficulty 4: group ids 30 .. 44 hold 64 pillars",
        "difficulty 5: group ids 45 .. 54 hold 211 pillars", "difficulty 6: group ids 55 .. 64 hold 160 pillars"};
    // Compares the full list, so an extra error line or another order fails too.
    EXPECT_EQ(log.Errors(), expected);
    auto* totals = engine::GameObject::Find("Totals");
    ASSERT_TRUE(totals);
    // The totals line is read without stepping a frame, so the command itself must have updated
    // it.
    EXPECT_NE(totals->GetComponent<engine::Text>()->text().find("116 · 119 · 80 · 64 · 211 · 160"),
              std::string::npos);
}

TEST(MapTool, ASaveTheGameWouldRefuseLeavesTheFileAndALaterCommandCanMakeTheDataWhole) {
    MapFileCopy copy;
    MapToolHarness harness(ShippedMap(), copy.file);
    MapConfigEdit& tool = harness.tool();
    // A list position, not an id; in the shipped data position 0 holds group 0, which difficulty 1
    // needs.
    harness.Set(tool.removeData, "0");
    {
        test_support::LogCapture log;
        harness.Press(KeyCode::L);
        // The game's own reason.
        EXPECT_TRUE(log.HasPart("not saved to " + copy.file.string() +
                                ": difficulty 1 uses group ids 0 .. 9, but no group has id 0"));
    }
    EXPECT_EQ(ReadText(copy.file), copy.original);
    // The removal stays in memory although the save was refused: 64 groups in the tool, 65 in the
    // file, and modified marks the difference.
    EXPECT_TRUE(tool.modified);
    EXPECT_EQ(tool.mapData.mapGropData.size(), 64u);

    harness.Press(KeyCode::C);
    harness.Press(KeyCode::C);
    harness.Press(KeyCode::C);
    // Id 0 is free again after the removal, so Q accepts it. The new group goes to the end of the
    // list, which does no harm because groups are looked up by id.
    harness.Set(tool.gropId, "0");
    harness.Press(KeyCode::Q);
    EXPECT_FALSE(tool.modified);
    auto saved = MapDataFile::Read(copy.file);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->FindGroup(0)->count, 3);
    // Difficulty 1 loses the old group's pillars and gains three; the other groups in its range
    // are untouched.
    EXPECT_EQ(saved->Totals()[0], 116 - ShippedMap().FindGroup(0)->count + 3);
}

TEST(MapTool, DraggingABlockSetsItsHeightToAQuarterUnitWithoutClosingTheGapAndQSavesIt) {
    MapToolHarness harness;
    MapConfigEdit& tool = harness.tool();
    harness.Press(KeyCode::C);
    harness.Press(KeyCode::C);
    PillItem& pill = *tool.pillItems[1];
    // Both heights are taken before any drag. The second drag can still start from down, because
    // the first one moves the upper block alone.
    const float up = pill.GetUpY(), down = pill.GetDownY();
    auto* camera = tool.mainCamrea->GetComponent<engine::Camera>();
    auto screen = [&](float worldY) {
        engine::Vector3 s = camera->WorldToScreenPoint({pill.transform().position().x, worldY, 6});
        return engine::Vector2{s.x, s.y};
    };
    // Press, move and release each get a frame of their own, so the tool sees a drag in progress
    // and not three events at once.
    auto drag = [&](float fromY, float toY) {
        engine::InputSystem::Get().QueuePointerDown(screen(fromY));
        harness.Step();
        engine::InputSystem::Get().QueuePointerMove(screen(toY));
        harness.Step();
        engine::InputSystem::Get().QueuePointerUp(screen(toY));
        harness.Step();
    };
    // The upper block's lower edge (15 below its height) dragged 2.1 units down.
    drag(up - 14, up - 16.1f);
    // The grab point lies 1 unit inside the block and moves by -2.1, which is applied as an
    // offset, not as a new centre. In quarter steps -2.1 becomes -2.0.
    EXPECT_FLOAT_EQ(pill.GetUpY(), up - 2.0f);
    EXPECT_FLOAT_EQ(pill.GetDownY(), down);
    EXPECT_FLOAT_EQ(pill.center->transform().localPosition().y, (up - 2.0f + down) / 2);
    // The lower block pushed far up stops where the gap closes.
    drag(down + 14, down + 40);
    // The gap is closed when the heights differ by 30, two half blocks of 15. Starting from 18 and
    // -18, the upper block is now at 16; the pointer asks for 8 and the lower block stops at -14.
    EXPECT_FLOAT_EQ(pill.GetDownY(), pill.GetUpY() - 30.0f);
    // A press beside every pillar moves nothing.
    const float before = tool.pillItems[0]->GetUpY();
    // 0.75 is half the spacing, so the point lies midway between pillars 0 and 1.
    engine::Vector3 beside = camera->WorldToScreenPoint({harness.toolX() + 0.75f, before - 14, 6});
    engine::InputSystem::Get().QueuePointerDown({beside.x, beside.y});
    harness.Step();
    engine::InputSystem::Get().QueuePointerMove({beside.x, beside.y - 100});
    harness.Step();
    EXPECT_FLOAT_EQ(tool.pillItems[0]->GetUpY(), before);

    harness.Set(tool.gropId, "90");
    harness.Press(KeyCode::Q);
    // This harness has no file, so the group is read from the tool's own list. Quarter steps are
    // exact in a float, which allows the plain comparison.
    EXPECT_EQ(tool.mapData.mapGropData.back().upy[1], up - 2.0f);
}

TEST(MapTool, TheButtonsOnThePanelRunTheirCommandsOnceThePanelIsIn) {
    MapToolHarness harness;
    MapConfigEdit& tool = harness.tool();
    auto click = [&](const char* name) {
        engine::GameObject* button = engine::GameObject::Find(name);
        // A fatal assertion leaves this lambda and not the test, so after a missing button the
        // checks below still run.
        ASSERT_TRUE(button) << name;
        engine::Vector3 at = button->transform().position(); // the canvas's world is screen pixels
        engine::InputSystem::Get().QueuePointerDown({at.x, at.y});
        harness.Step();
        engine::InputSystem::Get().QueuePointerUp({at.x, at.y});
        harness.Step();
    };
    harness.Press(KeyCode::B);
    // The buttons ride on the panel, so their positions are read after the slide has ended.
    harness.Step(40);
    click("GameVive");
    int total = 0;
    for (int n : tool.mapData.Totals())
        total += n;
    // Fatal on purpose: the lines below index into the row and would read past a shorter one.
    ASSERT_EQ(static_cast<int>(tool.pillItems.size()), total);
    // Group 0's pillars first, then group 1's: ids in order.
    const MapStruct& second = *tool.mapData.FindGroup(1);
    const int start = tool.mapData.FindGroup(0)->count;
    EXPECT_FLOAT_EQ(harness.Pillars()[static_cast<size_t>(start)].up, second.upy[0]);
    EXPECT_FLOAT_EQ(harness.Pillars().back().x, harness.toolX() + 1.5f * static_cast<float>(total - 1));
    click("GamePreView");
    // The same count again: the preview replaces the row instead of adding a second one behind it.
    EXPECT_EQ(static_cast<int>(tool.pillItems.size()), total);
    test_support::LogCapture log;
    click("ChangeDataOrder");
    EXPECT_EQ(log.Errors().size(), 6u);
}

TEST(MapTool, ACommandRunFromInsideTheChangedEventLeavesTheRowWhole) {
    MapToolHarness harness;
    MapConfigEdit& tool = harness.tool();
    for (int i = 0; i < 3; ++i)
        harness.Press(KeyCode::C);
    // While the fourth pillar's placement is being told, a listener deletes pillar 1 and clears nothing else.
    bool once = false;
    tool.changed.Add([&] {
        if (once) return;
        // Set before the deletion, so a changed event raised by the deletion returns at once
        // instead of deleting again.
        once = true;
        tool.pilltemsIP->SetText("1");
        tool.DeletePillar();
        // Adds a listener while the event is still calling its listeners, which must not upset the
        // call in progress.
        tool.changed.Add([&] { tool.MoveCamera(0, 0); });
    });
    harness.Press(KeyCode::C);
    auto pillars = harness.Pillars();
    // Four pillars less the deleted one. The command that raised the event must not finish with a
    // number or place it worked out before the deletion.
    ASSERT_EQ(pillars.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(pillars[k].index, k);
        EXPECT_FLOAT_EQ(pillars[k].x, harness.toolX() + 1.5f * static_cast<float>(k));
    }
    EXPECT_EQ(tool.index, 3);
    harness.Press(KeyCode::C);
    EXPECT_EQ(harness.Pillars().back().index, 3);
}

TEST(MapTool, TheHelpTextSitsInTheTopLeftCornerInWhiteAtSize30) {
    MapToolHarness harness;
    auto* help = engine::GameObject::Find("Help");
    ASSERT_TRUE(help);
    const auto* text = help->GetComponent<engine::Text>();
    // Compared in full, so the leading spaces, the line breaks and the wording all count.
    EXPECT_EQ(text->text(), " B 打开关闭调节面板\n Q 保存当前块为为低级组\n C 创建块\n R 清楚所有块\n L 移除第几个块的数据\n"
                            " P 预览第几歌块\n Z 删除当前屏幕的某组\n ←↑↓→  移动摄像机");
    EXPECT_EQ(text->fontSize(), 30);
    EXPECT_EQ(text->color(), engine::Color::white());
    const auto* rect = help->rectTransform();
    EXPECT_EQ(rect->anchoredPosition(), (engine::Vector2{10, -10}));
    EXPECT_EQ(rect->sizeDelta(), (engine::Vector2{200, 150}));
}

TEST(MapTool, ThePillarsInViewAreNumberedUnderTheirGapsAndTheNumbersFollowZ) {
    MapToolHarness harness;
    MapConfigEdit& tool = harness.tool();
    auto* numbers = engine::FindObjectOfType<PillarNumbers>();
    ASSERT_TRUE(numbers);
    for (int i = 0; i < 4; ++i)
        harness.Press(KeyCode::C);
    // Reads the labels afresh on each call, since Z changes which are shown.
    auto texts = [&] {
        std::vector<std::string> out;
        for (const engine::Text* t : numbers->Shown())
            out.push_back(t->text());
        return out;
    };
    EXPECT_EQ(texts(), (std::vector<std::string>{"0", "1", "2", "3"}));
    const float x1 = numbers->Shown()[1]->transform().position().x;
    const auto* camera = tool.mainCamrea->GetComponent<engine::Camera>();
    // Labels live on the canvas, whose world is screen pixels, so a pillar's projected x can be
    // compared with a label's x directly, to within one pixel.
    EXPECT_NEAR(x1, camera->WorldToScreenPoint(tool.pillItems[1]->transform().position()).x, 1.0f);
    harness.Set(tool.pilltemsIP, "1");
    harness.Press(KeyCode::Z);
    EXPECT_EQ(texts(), (std::vector<std::string>{"0", "1", "2"}));
    // A whole data set laid out: only the pillars in view get a number.
    tool.GameVive();
    harness.Step();
    const size_t inView = numbers->Shown().size();
    // The row now holds all 750 pillars of the shipped totals, so a count between 16 and 31 shows
    // that labels follow the view and not the row.
    EXPECT_GT(inView, 15u);
    EXPECT_LT(inView, 30u);
}
