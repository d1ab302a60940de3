/*
 * Checks the hash, address, byte and texture helpers, and then the questions about the phone's
 * brand and operator. Those two go through the NXSDK object, which lives with the engine, to a
 * Java class looked up by name in the Android bridge. The tests register a class of their own
 * there before asking, so they can choose an answer, a null or an exception. The bridge and the
 * log channels are shared by the whole program, so the fixture resets them after each test.
 */
#include "base/CommonTool.h"

#include <gtest/gtest.h>

#include <regex>

#include "base/NXSDK.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/AndroidBridge.h"
#include "engine/platform/SystemInfo.h"
#include "logging/LogHelper.h"
#include "logging/XDebug.h"
#include "support/LogCapture.h"

using NXBasic::Common::CommonTool;
using NXBasic::Common::Texture2D;

TEST(CommonTool, Md5OfTheTextsAsciiBytesInLowerCaseHex) {
    struct Case {
        const char* text;
        const char* digest;
    };
    for (Case c :
         {Case{"", "d41d8cd98f00b204e9800998ecf8427e"}, Case{"abc", "900150983cd24fb0d6963f7d28e17f72"},
          Case{"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"}})
        EXPECT_EQ(CommonTool::GetMD5String(c.text), c.digest) << c.text;
    // Outside ASCII every UTF-16 unit becomes '?': one for "é", two for an emoji.
    EXPECT_EQ(CommonTool::GetMD5String("caf\xC3\xA9"), CommonTool::GetMD5String("caf?"));
    // Four UTF-8 bytes form one character, which takes two UTF-16 units. The letter after the
    // escape is not a hex digit, as one would be read as part of the escape.
    EXPECT_EQ(CommonTool::GetMD5String("\xF0\x9F\x98\x80z"), CommonTool::GetMD5String("??z"));
    // A byte that is not valid UTF-8 also becomes a single '?', and the text after it is kept.
    EXPECT_EQ(CommonTool::GetMD5String("\xFFz"), CommonTool::GetMD5String("?z"));
}

TEST(CommonTool, TheMachineIdIsTheMd5OfTheDeviceIdComputedOnce) {
    // Forgets an id kept from earlier use in the same program, so that this test sees it computed.
    CommonTool::ResetMachineID();
    const std::string& id = CommonTool::GetMachineID();
    EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{32}"))) << id;
    EXPECT_EQ(id, CommonTool::GetMD5String(engine::SystemInfo::deviceUniqueIdentifier()));
    // The same address means that the stored string is handed out again and no copy is made.
    EXPECT_EQ(&CommonTool::GetMachineID(), &id);
    EXPECT_EQ(CommonTool::GetMachineID(), id);
}

TEST(CommonTool, TheLocalAddressIsTheIpInDottedTextOrNothing) {
    uint32_t ip = CommonTool::GetIP();
    std::string text = CommonTool::LocalIPAddress();
    // Whether there is an address depends on the machine that runs the test, so both outcomes are
    // accepted. Zero stands for none and must give an empty text.
    if (ip == 0) {
        EXPECT_EQ(text, "");
        return;
    }
    EXPECT_EQ(text, std::to_string(ip & 0xFF) + "." + std::to_string((ip >> 8) & 0xFF) + "." +
                        std::to_string((ip >> 16) & 0xFF) + "." + std::to_string(ip >> 24));
}

TEST(CommonTool, ByteToStringTrimsPathInvalidCharactersOnlyAtTheEnds) {
    struct Case {
        std::string bytes;
        bool trim;
        std::string text;
    };
    // Texts with zero bytes need an explicit length, or they would end at the first zero. Tabs and
    // newlines are trimmed but a space is not, and a zero byte in the middle stays. Here "é" gives
    // two '?', because each byte is taken by itself and not each UTF-16 unit.
    for (const Case& c : {Case{std::string("\0\0name\0\0", 8), true, "name"}, Case{"\"<a|b>\"", true, "a|b"},
                          Case{" padded\t\n", true, " padded"},
                          Case{std::string("in\0side", 7), true, std::string("in\0side", 7)},
                          Case{std::string("\0keep\0", 6), false, std::string("\0keep\0", 6)},
                          Case{"caf\xC3\xA9", false, "caf??"}, Case{"\x01\x02", true, ""}}) {
        std::span bytes(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size());
        EXPECT_EQ(CommonTool::ByteToString(bytes, c.trim), c.text);
    }
}

TEST(CommonTool, ScaleTexureKeepsTheSourceAtItsOwnSizeAndSamplesBilinearlyOtherwise) {
    auto source = std::make_shared<Texture2D>(2, 1, NXBasic::Common::TextureFormat::RGB24);
    source->SetPixel(0, 0, {0, 0, 0});
    source->SetPixel(1, 0, {1, 1, 1});
    // At an unchanged size the caller gets the source itself and not a copy, so drawing into the
    // result would change the source as well.
    EXPECT_EQ(CommonTool::ScaleTexure(source, 2, 1), source);

    auto scaled = CommonTool::ScaleTexure(source, 4, 2);
    ASSERT_NE(scaled, nullptr);
    EXPECT_EQ(scaled->width(), 4);
    EXPECT_EQ(scaled->height(), 2);
    EXPECT_EQ(scaled->format(), NXBasic::Common::TextureFormat::RGB24);
    EXPECT_FALSE(scaled->mipChain());
    // The pixels are applied once for the whole texture, not once for each pixel or row.
    EXPECT_EQ(scaled->appliedCount(), 1u);
    // Target x samples u = x / 4: 0 and 0.25 lie left of the first centre, 0.5 is halfway, 0.75 the right
    // centre.
    const float expected[] = {0.0f, 0.0f, 0.5f, 1.0f};
    // The source has a single row, so both target rows must be equal. The tolerance is one step of
    // an 8-bit colour channel.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_NEAR(scaled->GetPixel(x, y).r, expected[x], 1.0f / 255) << x << "," << y;
}

TEST(CommonTool, ScaleTexureRefusesSizesBelowOne) {
    auto source = std::make_shared<Texture2D>(2, 2);
    NXBasic::Common::LogHelper::Init();
    test_support::LogCapture log;
    for (auto [w, h] : {std::pair{0, 4}, {4, 0}, {-1, -1}})
        EXPECT_EQ(CommonTool::ScaleTexure(source, w, h), nullptr);
    EXPECT_EQ(CommonTool::ScaleTexure(nullptr, 4, 4), nullptr);
    // Three bad sizes and the null source, with one error for each.
    EXPECT_EQ(log.Errors().size(), 4u);
    NXBasic::Common::XDebug::Reset();
}

namespace {

class NXSDKTest : public ::testing::Test {
protected:
    void SetUp() override { NXBasic::Common::LogHelper::Init(); }
    void TearDown() override {
        engine::AndroidBridge::Reset();
        NXBasic::Common::XDebug::Reset();
    }

    // A stand-in of the app's utility class whose answers the test chooses.
    static void UtilityAnswering(engine::AndroidInstance::Method brand,
                                 engine::AndroidInstance::Method operators) {
        engine::AndroidClassDefinition tools;
        // Captures by value, because the bridge calls this after the function has returned and its
        // parameters are gone.
        tools.construct = [=](auto) {
            auto o =
                std::make_shared<engine::AndroidInstance>(std::string(engine::AndroidBridge::kUtilityClass));
            o->Define("getPhoneBrandAndroid", 0, brand);
            o->Define("getPhoneOperatorsAndroid", 1, operators);
            return o;
        };
        engine::AndroidBridge::Register(std::string(engine::AndroidBridge::kUtilityClass), std::move(tools));
    }
};

} // namespace

TEST_F(NXSDKTest, AsksTheUtilityClassByNameWithTheActivityForTheOperator) {
    std::string operatorArgument;
    UtilityAnswering([](auto) { return engine::AndroidValue(std::string("Acme")); },
                     [&](std::span<const engine::AndroidValue> args) {
                         // Keeps only the kind of the argument, which is enough to tell an object
                         // from a text or a number.
                         operatorArgument = engine::AndroidKindName(args[0]);
                         return engine::AndroidValue(std::string("Orbit Mobile"));
                     });
    engine::Engine engine;
    NXBasic::SDK::NXSDK* sdk = NXBasic::SDK::NXSDK::Ins();
    ASSERT_NE(sdk, nullptr);
    EXPECT_EQ(sdk->gameObject().name(), "NXSDK");
    // Asking again must find the object made by the first call, not add another to the scene.
    EXPECT_EQ(NXBasic::SDK::NXSDK::Ins(), sdk);
    EXPECT_EQ(CommonTool::GetPhoneBrand(), "Acme");
    EXPECT_EQ(CommonTool::GetOperators(), "Orbit Mobile");
    EXPECT_EQ(operatorArgument, "Object");
}

TEST_F(NXSDKTest, FailedOrNullAnswersGiveEmptyTextAndOneWarning) {
    UtilityAnswering(
        [](auto) -> engine::AndroidValue {
            // Stands for a phone that refuses the question: the Java exception must end as an
            // empty text and not reach the caller.
            throw engine::AndroidJavaException("java.lang.SecurityException");
        },
        [](auto) { return engine::AndroidValue(); });
    engine::Engine engine;
    test_support::LogCapture log;
    EXPECT_EQ(CommonTool::GetPhoneBrand(), "");
    EXPECT_EQ(CommonTool::GetPhoneBrand(), "");
    EXPECT_EQ(CommonTool::GetOperators(), "");
    // Three questions but one text in the log: the repeated failure is not logged again, and a
    // null answer is not logged at all.
    EXPECT_EQ(log.Texts().size(), 1u);
    EXPECT_TRUE(log.HasPart("getPhoneBrandAndroid failed: java.lang.SecurityException"));
}

TEST_F(NXSDKTest, WithoutTheUtilityClassEveryAnswerIsEmpty) {
    // Removes the class from the bridge, so the lookup itself fails and no method is reached.
    engine::AndroidBridge::Unregister(engine::AndroidBridge::kUtilityClass);
    engine::Engine engine;
    test_support::LogCapture log;
    EXPECT_EQ(CommonTool::GetPhoneBrand(), "");
    EXPECT_EQ(CommonTool::GetOperators(), "");
    EXPECT_TRUE(log.HasPart("ClassNotFoundException: cn.plinth.stratautils.StrataTools"));
}

// Without an engine there is no scene to hold the object, so the instance is null, and the helper
// has to answer with an empty text all the same.
TEST(NXSDK, IsNoneWithoutAnEngineAndNewInTheNextOne) {
    EXPECT_EQ(NXBasic::SDK::NXSDK::Ins(), nullptr);
    EXPECT_EQ(CommonTool::GetPhoneBrand(), "");
    {
        engine::Engine engine;
        ASSERT_NE(NXBasic::SDK::NXSDK::Ins(), nullptr);
    }
    // The object went with the engine of the block above. The next call must make a new one and
    // not hand out the old pointer.
    engine::Engine next;
    EXPECT_NE(NXBasic::SDK::NXSDK::Ins(), nullptr);
}
