/*
 * Checks the lookup of resources by bare name, which uses the same static root as the asset
 * database and finds files in its Resources folder. A name is matched with a known extension added
 * or exactly as given, and the content comes back as text or as bytes. Failures are an empty
 * optional plus a logged error, so each test looks at both.
 */
#include "engine/assets/Resources.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "AssetsTestSupport.h"
#include "engine/assets/AssetDatabase.h"

namespace {

namespace fs = std::filesystem;
using assets_test::ErrorCapture;
using engine::AssetDatabase;
using engine::Resources;
using ::testing::HasSubstr;

class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override { AssetDatabase::SetRoot(assets_test::SampleRoot()); }
};

TEST_F(ResourcesTest, NamesFindTheirFileByExtensionOrExactly) {
    struct Case {
        const char* name;
        const char* text;
    };
    const Case cases[] = {
        {"LoadWindow", "{\"template\": \"LoadWindow\"}\n"},
        {"Both", "json wins\n"},  // .json is tried before .txt
        {"Notes", "地图 notes\n"},
        {"Exact.name", "exact"},
        {"Notes.txt", "地图 notes\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<std::string> text = Resources::LoadText(c.name);
        ASSERT_TRUE(text.has_value());
        EXPECT_EQ(*text, c.text);
    }
    // Find tells which file was chosen, where LoadText shows only its content.
    std::optional<fs::path> file = Resources::Find("Both");
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(file->filename(), "Both.json");
}

TEST_F(ResourcesTest, BytesComeBackExactly) {
    std::optional<std::vector<std::byte>> bytes = Resources::LoadBytes("Blob");
    ASSERT_TRUE(bytes.has_value());
    // The zero bytes at both ends would be lost if the content passed through a C string on its
    // way.
    const std::vector<std::byte> expected = {std::byte{0x00}, std::byte{0x01}, std::byte{0xfe},
                                             std::byte{0xff}, std::byte{0x00}};
    EXPECT_EQ(*bytes, expected);
}

TEST_F(ResourcesTest, BadOrMissingNamesGiveNothingAndAnError) {
    // Names with separators or ".." are refused along with missing ones. The length 12 keeps the
    // zero byte and the "x" after the ten letters of LoadWindow, which would otherwise be a valid
    // name.
    const std::string names[] = {
        "",
        "..",
        "../Tetherorb/GameSetting",
        "Sub/LoadWindow",
        "..\\LoadWindow",
        "a..b",
        std::string("LoadWindow\0x", 12),
        "Missing",
    };
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        ErrorCapture capture;
        EXPECT_FALSE(Resources::LoadText(name).has_value());
        EXPECT_FALSE(Resources::LoadBytes(name).has_value());
        // One error from each of the two loads.
        EXPECT_EQ(capture.Count(), 2u);
    }
}

TEST_F(ResourcesTest, AResourceThatLinksOutOfTheAssetsFolderIsRefused) {
    assets_test::TempFolder temp;
    fs::create_directories(temp.Path() / "assets/Resources");
    std::ofstream(temp.Path() / "secret.json") << "{}";
    // The name "Escape" is itself acceptable, so the refusal has to come from where the link
    // leads.
    fs::create_symlink(temp.Path() / "secret.json", temp.Path() / "assets/Resources/Escape.json");
    AssetDatabase::SetRoot(temp.Path() / "assets");
    ErrorCapture capture;
    EXPECT_FALSE(Resources::LoadText("Escape").has_value());
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_THAT(capture.Errors()[0], HasSubstr("out of the assets folder"));
}

}  // namespace
