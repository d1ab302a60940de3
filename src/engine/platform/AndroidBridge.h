// The Android bridge stand-in: desktop implementations of Android classes, registered by their Java class
// name, which AndroidJavaObject and AndroidJavaClass create and call by name as the engine's bridge does on
// a phone.
//
// Built in (and back after Reset()):
//   kPlayerClass, with the static field "currentActivity": the app's activity ("android.app.Activity",
//     method "getPackageName"() = the package identifier setting);
//   "cn.plinth.stratautils.StrataTools", the app's utility class: "getPhoneBrandAndroid"() answers the
//     hardware maker reported by the firmware, "getPhoneOperatorsAndroid"(activity) answers "" (a desktop
//     has no mobile operator);
//   "com.bytedance.android.NativeAdManager", the native ad manager (DesktopNativeAdManager.h).
// Registration and look-up are main-thread only. A definition found by a call is kept alive by that call,
// so a method may register or remove classes while it runs.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/platform/AndroidValue.h"

namespace engine {

struct AndroidClassDefinition {
    // Makes an instance from the constructor's arguments; empty when the class cannot be instantiated.
    // Returning none means no constructor takes those arguments.
    std::function<AndroidObjectPtr(std::span<const AndroidValue> args)> construct;
    std::map<std::string, std::function<AndroidValue()>, std::less<>> staticFields;
    std::map<std::string, AndroidInstance::Method, std::less<>> staticMethods;
};

class AndroidBridge {
public:
    static constexpr std::string_view kPlayerClass = "org.tetherorb.engine.PlayerActivity";
    static constexpr std::string_view kUtilityClass = "cn.plinth.stratautils.StrataTools";

    // Adds or replaces the class of that name.
    static void Register(std::string className, AndroidClassDefinition definition);
    static bool Unregister(std::string_view className);
    // None when no class has that name.
    static std::shared_ptr<const AndroidClassDefinition> Find(std::string_view className);
    // Throws AndroidJavaException("java.lang.ClassNotFoundException: ...") when no class has that name.
    static std::shared_ptr<const AndroidClassDefinition> Require(std::string_view className);
    // Only the built-in classes again.
    static void Reset();
};

} // namespace engine
