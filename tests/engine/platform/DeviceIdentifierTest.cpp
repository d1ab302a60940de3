/*
 * Checks how a device id is chosen: a usable id in the system file wins, otherwise an id kept in
 * the data folder is used, otherwise a new one is made and kept there. Resolve takes both paths as
 * arguments, so each test builds its situation in a temporary folder and then looks at the
 * returned id, the kept file and the log.
 */
#include "engine/platform/DeviceIdentifier.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/LogCapture.h"
#include "support/TempFolder.h"

using engine::DeviceIdentifier;

namespace {

// The stream is a temporary, so the file is closed and its text written out by the end of the
// statement, before a test calls Resolve.
void Write(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file) << text;
}

// Extraction stops at white space, so a trailing newline in the file does not take part in the
// comparison. A file that cannot be opened gives an empty string.
std::string Read(const std::filesystem::path& file) {
    std::string s;
    std::ifstream(file) >> s;
    return s;
}

} // namespace

TEST(DeviceIdentifier, UsesTheSystemIdLowerCasedWhenItHoldsOne) {
    test_support::TempFolder folder("device");
    Write(folder.Path() / "machine-id", "3D1219C7C4C5404AAA1F6D2A48ADFDA4\n");
    EXPECT_EQ(DeviceIdentifier::Resolve(folder.Path() / "machine-id", folder.Path()),
              "3d1219c7c4c5404aaa1f6d2a48adfda4");
    // An id taken from the system is not copied into the data folder.
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / DeviceIdentifier::kKeptFile));
}

TEST(DeviceIdentifier, WithoutASystemIdMakesOneKeepsItAndGivesItAgain) {
    struct Case {
        const char* name;
        const char* content; // nullptr: no file
    };
    for (Case c : {Case{"missing", nullptr}, Case{"empty", ""}, Case{"uninitialized", "uninitialized\n"},
                   Case{"short", "3d1219c7"}}) {
        SCOPED_TRACE(c.name);
        test_support::TempFolder folder("device");
        auto system = folder.Path() / "machine-id";
        // nullptr leaves the file out altogether, while "" creates an empty file, so the two cases
        // take different paths into Resolve.
        if (c.content) Write(system, c.content);
        std::string first = DeviceIdentifier::Resolve(system, folder.Path());
        EXPECT_TRUE(DeviceIdentifier::IsWellFormed(first)) << first;
        EXPECT_EQ(Read(folder.Path() / DeviceIdentifier::kKeptFile), first);
        // The system file is still unusable, so an equal answer can only come from the kept file
        // and not from a newly made id.
        EXPECT_EQ(DeviceIdentifier::Resolve(system, folder.Path()), first);
        // Masking leaves just the read bit for others. Mode 0644 would leave 0004 and fail, while
        // 0600 leaves none.
        EXPECT_EQ(std::filesystem::status(folder.Path() / DeviceIdentifier::kKeptFile).permissions() &
                      std::filesystem::perms::others_read,
                  std::filesystem::perms::none);
    }
}

TEST(DeviceIdentifier, TwoDevicesWithoutSystemIdsGetDifferentIds) {
    test_support::TempFolder a("device"), b("device");
    EXPECT_NE(DeviceIdentifier::Resolve(a.Path() / "none", a.Path()),
              DeviceIdentifier::Resolve(b.Path() / "none", b.Path()));
}

TEST(DeviceIdentifier, AKeptIdThatIsNotAnIdIsReplacedWithAWarning) {
    test_support::TempFolder folder("device");
    // Neither the length nor the characters fit an id, and there is no system file to fall back
    // on, so Resolve has to make a new one.
    Write(folder.Path() / DeviceIdentifier::kKeptFile, "not-an-id\n");
    test_support::LogCapture log;
    std::string id = DeviceIdentifier::Resolve(folder.Path() / "none", folder.Path());
    EXPECT_TRUE(DeviceIdentifier::IsWellFormed(id));
    EXPECT_EQ(Read(folder.Path() / DeviceIdentifier::kKeptFile), id);
    EXPECT_TRUE(log.HasPart("is not 32 hexadecimal digits; a new id replaces it"));
}

TEST(DeviceIdentifier, WithNowhereToKeepAnIdTheRunStillGetsOneAndAWarning) {
    test_support::TempFolder folder("device");
    test_support::LogCapture log;
    // An empty folder path means there is no place to keep the id. The next call names a folder
    // whose parents do not exist. Both must still return a well-formed id.
    EXPECT_TRUE(DeviceIdentifier::IsWellFormed(DeviceIdentifier::Resolve(folder.Path() / "none", {})));
    EXPECT_TRUE(DeviceIdentifier::IsWellFormed(
        DeviceIdentifier::Resolve(folder.Path() / "none", folder.Path() / "no" / "such" / "folder")));
    EXPECT_TRUE(log.HasPart("there is no data folder"));
    EXPECT_TRUE(log.HasPart("will not be kept"));
}
