/*
 * Checks the facts reported about the device and the app. The device id depends on the data path
 * and is meant to stay the same across Reset, while the app identity is read from Settings. Both
 * sources are process-wide, so the tests set them first and clear them at the end.
 */
#include "engine/platform/SystemInfo.h"

#include <gtest/gtest.h>
#include <sys/utsname.h>

#include "engine/core/Application.h"
#include "engine/platform/DeviceIdentifier.h"
#include "engine/platform/Settings.h"
#include "support/TempFolder.h"

using engine::SystemInfo;

TEST(SystemInfo, TheDeviceIdIsWellFormedAndTheSameOnEveryRead) {
    test_support::TempFolder data("sysinfo");
    engine::Application::SetPersistentDataPath(data.Path());
    // Reset comes after the new data path is set, so the id is worked out against this folder and
    // not carried over from an earlier read.
    SystemInfo::Reset();
    std::string id = SystemInfo::deviceUniqueIdentifier();
    EXPECT_TRUE(engine::DeviceIdentifier::IsWellFormed(id)) << id;
    EXPECT_EQ(SystemInfo::deviceUniqueIdentifier(), id);
    SystemInfo::Reset();
    EXPECT_EQ(SystemInfo::deviceUniqueIdentifier(), id); // kept, or the system's own
    // Clears the path before the temporary folder goes out of scope, so later tests do not inherit
    // a folder that is gone.
    engine::Application::SetPersistentDataPath({});
    SystemInfo::Reset();
}

TEST(SystemInfo, NamesTheKernelAndReadsTheAppIdentityFromSettings) {
    utsname names{};
    ASSERT_EQ(::uname(&names), 0);
    // Only the kernel release has to appear in the text; the rest of the wording is left open.
    EXPECT_NE(SystemInfo::operatingSystem().find(names.release), std::string::npos)
        << SystemInfo::operatingSystem();

    engine::Settings::Set("PackageIdentifier", "com.example.orb");
    engine::Settings::Set("ProductName", "Orb");
    EXPECT_EQ(SystemInfo::applicationIdentifier(), "com.example.orb");
    EXPECT_EQ(SystemInfo::productName(), "Orb");
    engine::Settings::Clear();
    // The name was "Orb" a moment ago, so an empty answer shows that it follows Settings and is
    // not remembered.
    EXPECT_EQ(SystemInfo::productName(), "");
}
