#include "logging/XDebug.h"

#include <gtest/gtest.h>

#include "logging/LogHelper.h"

using NXBasic::Common::XDebug;

TEST(XDebug, Key2NameFallsBackToNoName) {
    XDebug::Reset();
    EXPECT_EQ(XDebug::Key2Name(1), "NoName");
}
