/*
 * Keeps one table from class name to a shared, constant definition, filled with the built-in
 * classes the first time it is used. Registering puts a new definition in the table instead of
 * editing the old one, so a caller that already looked the class up goes on with the definition it
 * found.
 */
#include "engine/platform/AndroidBridge.h"

#include "engine/platform/AndroidJavaException.h"
#include "engine/platform/internal/DesktopAndroidClasses.h"

namespace engine {

namespace {

using Registry = std::map<std::string, std::shared_ptr<const AndroidClassDefinition>, std::less<>>;

Registry BuiltIns() {
    Registry classes;
    for (auto& [name, definition] : platform_internal::DesktopAndroidClasses())
        classes[name] = std::make_shared<const AndroidClassDefinition>(std::move(definition));
    return classes;
}

// Built on the first call, so a class registered during static initialisation finds the built-ins
// already in place.
Registry& Classes() {
    static Registry classes = BuiltIns();
    return classes;
}

} // namespace

void AndroidBridge::Register(std::string className, AndroidClassDefinition definition) {
    Classes()[std::move(className)] = std::make_shared<const AndroidClassDefinition>(std::move(definition));
}

bool AndroidBridge::Unregister(std::string_view className) {
    auto& classes = Classes();
    auto it = classes.find(className);
    if (it == classes.end()) return false;
    classes.erase(it);
    return true;
}

std::shared_ptr<const AndroidClassDefinition> AndroidBridge::Find(std::string_view className) {
    auto& classes = Classes();
    auto it = classes.find(className);
    return it == classes.end() ? nullptr : it->second;
}

std::shared_ptr<const AndroidClassDefinition> AndroidBridge::Require(std::string_view className) {
    auto found = Find(className);
    if (!found) throw AndroidJavaException("java.lang.ClassNotFoundException: " + std::string(className));
    return found;
}

void AndroidBridge::Reset() {
    // Refills the same map: added classes go, and a built-in that was replaced or removed comes
    // back.
    Classes() = BuiltIns();
}

} // namespace engine
