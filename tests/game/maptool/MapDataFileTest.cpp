/*
 * Checks that MapDataFile replaces a map file completely or not at all. One test stops a save from
 * inside its callback and compares the file with its old text, then saves again and reads the
 * result back. The other shows that refused data creates no file and that reading a missing file
 * gives an error with its path.
 */
#include "game/maptool/MapDataFile.h"

#include <gtest/gtest.h>

#include "game/maptool/MapToolHarness.h"
#include "support/TempFolder.h"

using maptool_test::ReadText;
using maptool_test::ShippedMap;
using maptool_test::ShippedMapFile;

namespace {
// A type of its own, so EXPECT_THROW cannot be satisfied by an exception from the file code.
struct Crash {};
} // namespace

TEST(MapDataFile, ASaveInterruptedPartWayLeavesTheOldFileWhole) {
    test_support::TempFolder folder("mapfile");
    const auto file = folder.Path() / "MapData.asset";
    std::filesystem::copy_file(ShippedMapFile(), file);
    const std::string old = ReadText(file);
    MapData changed = ShippedMap();
    changed.mapGropData.push_back({80, 2, {18, 18}, {-18, -18}});
    std::string error;
    bool reached = false;
    EXPECT_THROW(MapDataFile::Save(file, changed, error,
                                   [&] {
                                       // Without this flag, a save that skipped the callback would
                                       // be harder to tell from one that threw elsewhere.
                                       reached = true;
                                       // Half of the new text is out when the save stops here.
                                       EXPECT_EQ(ReadText(file), old);
                                       throw Crash{};
                                   }),
                 Crash);
    EXPECT_TRUE(reached);
    EXPECT_EQ(ReadText(file), old);
    EXPECT_TRUE(MapDataFile::Read(file));

    // The same save must succeed after the interrupted one, whatever that left in the folder.
    ASSERT_TRUE(MapDataFile::Save(file, changed, error)) << error;
    auto back = MapDataFile::Read(file);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->mapGropData.size(), 66u);
    // Counts the folder's entries: one means that MapData.asset is alone there.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1); // no temporary left
}

TEST(MapDataFile, DataTheGameWouldRefuseIsNotWrittenAndAMissingFileIsNamed) {
    test_support::TempFolder folder("mapfile");
    const auto file = folder.Path() / "MapData.asset";
    std::string error;
    MapData empty;
    EXPECT_FALSE(MapDataFile::Save(file, empty, error));
    EXPECT_EQ(error, "the map data has no groups");
    // The data is checked before the target is created, so a refusal does not leave an empty file
    // behind.
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_FALSE(MapDataFile::Read(file, &error));
    EXPECT_NE(error.find("cannot read " + file.string()), std::string::npos);
}
