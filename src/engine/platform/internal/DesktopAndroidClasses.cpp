/*
 * Builds the list of classes the bridge starts with: the player class with its current activity,
 * the utility class and the ad manager. The activity and the ad manager are made once while the
 * list is built and shared by every access, whereas each construction of the utility class makes a
 * new object.
 */
#include "engine/platform/internal/DesktopAndroidClasses.h"

#include "engine/platform/AndroidJavaException.h"
#include "engine/platform/DesktopNativeAdManager.h"
#include "engine/platform/SystemInfo.h"

namespace engine::platform_internal {

namespace {

AndroidObjectPtr MakeActivity() {
    auto activity = std::make_shared<AndroidInstance>("android.app.Activity");
    // The setting is read at each call, so the activity may be made before the settings are
    // loaded.
    activity->Define("getPackageName", 0,
                     [](auto) { return AndroidValue(SystemInfo::applicationIdentifier()); });
    return activity;
}

// Its methods keep no data between calls, so separate instances behave alike.
AndroidObjectPtr MakeUtility() {
    auto tools = std::make_shared<AndroidInstance>(std::string(AndroidBridge::kUtilityClass));
    tools->Define("getPhoneBrandAndroid", 0,
                  [](auto) { return AndroidValue(SystemInfo::deviceManufacturer()); });
    tools->Define("getPhoneOperatorsAndroid", 1, [](std::span<const AndroidValue> args) {
        const auto* activity = std::get_if<AndroidObjectPtr>(&args[0]);
        // The order matters: the class name may be read only once the value is known to be an
        // object and not null.
        if (!activity || !*activity || (*activity)->className() != "android.app.Activity")
            throw AndroidJavaException("java.lang.IllegalArgumentException: getPhoneOperatorsAndroid needs "
                                       "the current activity, not " +
                                       std::string(AndroidKindName(args[0])));
        // A desktop has no SIM card: no operator to name.
        return AndroidValue(std::string());
    });
    return tools;
}

} // namespace

std::vector<std::pair<std::string, AndroidClassDefinition>> DesktopAndroidClasses() {
    std::vector<std::pair<std::string, AndroidClassDefinition>> classes;

    AndroidClassDefinition player;
    auto activity = MakeActivity(); // one activity for the life of the process, as on a phone
    // The lambda holds a share of the activity, which keeps it alive after this function returns.
    player.staticFields["currentActivity"] = [activity] { return AndroidValue(activity); };
    classes.emplace_back(std::string(AndroidBridge::kPlayerClass), std::move(player));

    AndroidClassDefinition utility;
    utility.construct = [](std::span<const AndroidValue> args) -> AndroidObjectPtr {
        // Only construction without arguments is offered; with arguments the result is a null
        // object.
        return args.empty() ? MakeUtility() : nullptr;
    };
    classes.emplace_back(std::string(AndroidBridge::kUtilityClass), std::move(utility));

    // Building the list again would make a second manager object, but both would work on the same
    // shown state.
    classes.emplace_back(std::string(DesktopNativeAdManager::kClass), DesktopNativeAdManager::Definition());
    return classes;
}

} // namespace engine::platform_internal
