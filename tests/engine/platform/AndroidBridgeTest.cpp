#include "engine/platform/AndroidBridge.h"

#include <gtest/gtest.h>

#include "engine/platform/AndroidJavaObject.h"
#include "engine/platform/Settings.h"
#include "engine/platform/SystemInfo.h"

using engine::AndroidBridge;
using engine::AndroidClassDefinition;
using engine::AndroidInstance;
using engine::AndroidJavaClass;
using engine::AndroidJavaException;
using engine::AndroidJavaObject;
using engine::AndroidObjectPtr;
using engine::AndroidValue;

namespace {

class AndroidBridgeTest : public ::testing::Test {
protected:
    // The registry is static, so a class registered by one test would still be found by the next
    // without this reset.
    void TearDown() override { AndroidBridge::Reset(); }

    // A class "test.Echo" whose objects answer "echo"(x) with x and "nothing"() with null.
    static void RegisterEcho(std::function<void()> duringCall = {}) {
        AndroidClassDefinition echo;
        // A null return is how a constructor refuses its arguments. The "no such constructor" case
        // below passes 1 and expects the bridge to turn that into NoSuchMethodError.
        echo.construct = [duringCall](std::span<const AndroidValue> args) -> AndroidObjectPtr {
            if (!args.empty()) return nullptr;
            auto object = std::make_shared<AndroidInstance>("test.Echo");
            // The 1 is the argument count the method answers to. A call with another count is
            // expected to be refused before the body runs, which is why a[0] is read without a
            // check.
            object->Define("echo", 1, [duringCall](std::span<const AndroidValue> a) {
                // The hook runs before the argument is read and returned, so whatever it
                // unregisters or releases is gone while this body is still executing.
                if (duringCall) duringCall();
                return a[0];
            });
            object->Define("nothing", 0, [](auto) { return AndroidValue(); });
            return object;
        };
        AndroidBridge::Register("test.Echo", std::move(echo));
    }
};

} // namespace

TEST_F(AndroidBridgeTest, TheAppUtilityAnswersThePhoneFactsByName) {
    AndroidJavaObject activity =
        AndroidJavaClass(AndroidBridge::kPlayerClass).GetStatic<AndroidJavaObject>("currentActivity");
    ASSERT_FALSE(activity.IsNull());
    EXPECT_EQ(activity.className(), "android.app.Activity");
    engine::Settings::Set("PackageIdentifier", "com.example.orb");
    EXPECT_EQ(activity.Call<std::string>("getPackageName"), "com.example.orb");

    AndroidJavaObject tools("cn.plinth.stratautils.StrataTools");
    EXPECT_EQ(tools.Call<std::string>("getPhoneBrandAndroid"), engine::SystemInfo::deviceManufacturer());
    // The method accepts an object here and answers with an empty string. The two calls after it
    // show that an int in that place, or no argument, throws instead.
    EXPECT_EQ(tools.Call<std::string>("getPhoneOperatorsAndroid", activity), "");
    // The operator look-up takes the activity, as the Android method does.
    EXPECT_THROW(tools.Call<std::string>("getPhoneOperatorsAndroid", 3), AndroidJavaException);
    EXPECT_THROW(tools.Call<std::string>("getPhoneOperatorsAndroid"), AndroidJavaException);
}

TEST_F(AndroidBridgeTest, WhatJavaWouldRefuseThrowsWithJavasExceptionName) {
    RegisterEcho();
    struct Case {
        const char* name;
        std::function<void()> call;
        const char* exception;
    };
    // Built once before the table, because the cases that test method calls capture it by
    // reference. The cases about classes and constructors make their own objects inside the
    // lambda.
    AndroidJavaObject echo("test.Echo");
    for (const Case& c : {
             Case{"unknown class", [] { AndroidJavaObject("no.such.Class"); }, "ClassNotFoundException"},
             Case{"unknown class, static", [] { AndroidJavaClass("no.such.Class"); },
                  "ClassNotFoundException"},
             Case{"no such constructor", [] { AndroidJavaObject("test.Echo", 1); }, "NoSuchMethodError"},
             Case{"no such method", [&] { echo.Call<std::string>("shout", "a"); }, "NoSuchMethodError"},
             Case{"wrong argument count", [&] { echo.Call<std::string>("echo"); }, "NoSuchMethodError"},
             Case{"answer of another kind", [&] { echo.Call<std::string>("echo", 7); }, "ClassCastException"},
             Case{"int asked, long given", [&] { echo.Call<int>("echo", int64_t{7}); }, "ClassCastException"},
             Case{"call on null", [] { AndroidJavaObject().Call<int>("echo", 1); }, "NullPointerException"},
             Case{"no such static field",
                  [] { AndroidJavaClass(AndroidBridge::kPlayerClass).GetStatic<int>("version"); },
                  "NoSuchFieldError"},
         }) {
        SCOPED_TRACE(c.name);
        // Only AndroidJavaException counts as the expected refusal. ADD_FAILURE is not fatal, so a
        // case that fails to throw is reported under its name and the remaining cases still run.
        try {
            c.call();
            ADD_FAILURE() << "no exception";
        } catch (const AndroidJavaException& e) {
            // The Java exception name is looked for anywhere in the message, so the rest of the
            // wording may change without breaking the test.
            EXPECT_NE(std::string(e.what()).find(c.exception), std::string::npos) << e.what();
        }
    }
}

TEST_F(AndroidBridgeTest, ValuesCrossBothWaysAndNullReadsAsEmpty) {
    RegisterEcho();
    AndroidJavaObject echo("test.Echo");
    EXPECT_EQ(echo.Call<std::string>("echo", "brand"), "brand");
    EXPECT_EQ(echo.Call<int>("echo", 42), 42);
    // 1 << 40 does not fit in 32 bits, so a value narrowed to int on the way in or out would not
    // compare equal.
    EXPECT_EQ(echo.Call<int64_t>("echo", int64_t{1} << 40), int64_t{1} << 40);
    EXPECT_DOUBLE_EQ(echo.Call<double>("echo", 2.5), 2.5);
    EXPECT_TRUE(echo.Call<bool>("echo", true));
    // Compares the instances themselves: an object passed through a call must come back as the
    // same one, not as a copy.
    EXPECT_EQ(echo.Call<AndroidJavaObject>("echo", echo).instance(), echo.instance());
    // One null answer is read in two ways: as a string it becomes "", and as an object it becomes
    // a wrapper whose IsNull is true. Neither read throws.
    EXPECT_EQ(echo.Call<std::string>("nothing"), "");
    EXPECT_TRUE(echo.Call<AndroidJavaObject>("nothing").IsNull());
}

TEST_F(AndroidBridgeTest, AMethodMayChangeTheClassesWhileItRuns) {
    // The hook must be registered before echo can be constructed, so it reaches echo through this
    // pointer, which is filled in afterwards. It is dereferenced only when the method is called.
    AndroidJavaObject* self = nullptr;
    RegisterEcho([&] {
        AndroidBridge::Unregister("test.Echo");
        AndroidBridge::Register("test.Later", {});
        *self = AndroidJavaObject(); // drops the caller's own reference too
    });
    AndroidJavaObject echo("test.Echo");
    self = &echo;
    // The call goes through a temporary copy that lives until the end of the statement. The hook
    // removes the class and empties echo, yet the running method must still return its argument.
    EXPECT_EQ(AndroidJavaObject(echo).Call<std::string>("echo", "still here"), "still here");
    EXPECT_EQ(AndroidBridge::Find("test.Echo"), nullptr);
    EXPECT_NE(AndroidBridge::Find("test.Later"), nullptr);
    // Reset drops classes added at run time, but the utility class must be found afterwards, so it
    // belongs to the state that Reset restores.
    AndroidBridge::Reset();
    EXPECT_EQ(AndroidBridge::Find("test.Later"), nullptr);
    EXPECT_NE(AndroidBridge::Find(AndroidBridge::kUtilityClass), nullptr);
}
