// Random walks of commands through the tool, with what must always hold checked after every frame: the
// pillars on screen are numbered 0 .. n-1 in list order and stand at the tool's x plus 1.5 per number, the
// next pillar's number is n, the scene holds exactly those pillars, and the file on disk is always one the
// game loads.
#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "game/maptool/MapToolHarness.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

using engine::KeyCode;
using maptool_test::MapToolHarness;

namespace {

void CheckRow(MapToolHarness& harness, const std::filesystem::path& file) {
    MapConfigEdit& tool = harness.tool();
    auto pillars = harness.Pillars();
    ASSERT_EQ(pillars.size(), tool.pillItems.size()) << "a pillar in the list is gone";
    for (size_t k = 0; k < pillars.size(); ++k) {
        ASSERT_EQ(pillars[k].index, static_cast<int>(k));
        ASSERT_FLOAT_EQ(pillars[k].x, harness.toolX() + 1.5f * static_cast<float>(k));
        ASSERT_GE(pillars[k].up - pillars[k].down, 30.0f);
    }
    ASSERT_EQ(tool.index, static_cast<int>(pillars.size()));
    int inScene = 0;
    for (engine::Transform* child : tool.transform().children())
        if (child->GetComponent<PillItem>()) ++inScene;
    ASSERT_EQ(inScene, static_cast<int>(pillars.size()));
    ASSERT_TRUE(MapDataFile::Read(file));
}

} // namespace

TEST(MapToolWalk, RandomCommandsKeepTheRowNumberedAndTheFileLoadable) {
    int saves = 0, deletes = 0, drags = 0; // the walks reach what they are meant to try
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        test_support::TempFolder folder("maptool-walk");
        const auto file = folder.Path() / "MapData.asset";
        std::filesystem::copy_file(maptool_test::ShippedMapFile(), file);
        MapToolHarness harness(maptool_test::ShippedMap(), file, seed);
        MapConfigEdit& tool = harness.tool();
        engine::RandomGenerator random(seed * 7919);
        test_support::LogCapture quiet;
        for (int step = 0; step < 120; ++step) {
            const int n = static_cast<int>(tool.pillItems.size());
            switch (random.Range(0, 9)) {
            case 0:
            case 1: harness.Press(KeyCode::C); break;
            case 2:
                tool.pilltemsIP->SetText(std::to_string(random.Range(-1, n + 1)));
                harness.Press(KeyCode::Z);
                if (static_cast<int>(tool.pillItems.size()) < n) ++deletes;
                break;
            case 3: harness.Press(random.Range(0, 4) == 0 ? KeyCode::R : KeyCode::C); break;
            case 4:
                tool.preview->SetText(std::to_string(random.Range(0, 70)));
                harness.Press(KeyCode::P);
                break;
            case 5:
                tool.gropId->SetText(std::to_string(random.Range(62, 90)));
                harness.Press(KeyCode::Q);
                if (tool.status.ends_with("; saved to " + file.string())) ++saves;
                break;
            case 6:
                // Mostly an added group; now and then any position, which may leave the data unsaveable.
                tool.removeData->SetText(std::to_string(
                    random.Range(0, 5) == 0 ? random.Range(-1, 70)
                                            : random.Range(65, static_cast<int>(tool.mapData.mapGropData.size()) + 1)));
                harness.Press(KeyCode::L);
                break;
            case 7: {
                // A drag of a random pillar's block from inside the changed event of the next command.
                if (n == 0) break;
                PillItem* pill = tool.pillItems[static_cast<size_t>(random.Range(0, n))].Get();
                const bool upper = random.Range(0, 2) == 0;
                const float to = random.Range(-25.0f, 25.0f);
                engine::EventToken token{};
                token = tool.changed.Add([&tool, &token, &drags, pill, upper, to] {
                    tool.changed.Remove(token);
                    engine::Vector3 at = pill->transform().position();
                    if (tool.BeginBlockDrag({at.x, at.y + pill->GetCenter() + (upper ? 1.0f : -1.0f), 6})) {
                        tool.DragBlockTo(at.y + to);
                        tool.EndBlockDrag();
                        ++drags;
                    }
                });
                harness.Press(KeyCode::C);
                tool.changed.Remove(token);
                break;
            }
            default: harness.Step(); break;
            }
            CheckRow(harness, file);
            if (::testing::Test::HasFatalFailure()) return;
        }
    }
    EXPECT_GT(saves, 3);
    EXPECT_GT(deletes, 3);
    EXPECT_GT(drags, 3);
}
