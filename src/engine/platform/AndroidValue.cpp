/*
 * Gives values their Java kind names and dispatches instance calls through a table keyed by name
 * and argument count. Argument types play no part in the choice.
 */
#include "engine/platform/AndroidValue.h"

#include "engine/platform/AndroidJavaException.h"

namespace engine {

std::string_view AndroidKindName(const AndroidValue& value) {
    // Indexed by the variant's index, so the order must match AndroidValue's alternatives: an
    // int32_t has index 2 and reads "int".
    static constexpr std::string_view kNames[] = {"null",  "boolean", "int",    "long",
                                                  "float", "double",  "String", "Object"};
    // A null pointer still holds the last alternative and would otherwise read "Object".
    if (const auto* o = std::get_if<AndroidObjectPtr>(&value); o && !*o) return "null";
    return kNames[value.index()];
}

void AndroidInstance::Define(std::string name, size_t argumentCount, Method method) {
    // Defining the same name and count again replaces the earlier method.
    methods_[{std::move(name), argumentCount}] = std::make_shared<Method>(std::move(method));
}

AndroidValue AndroidInstance::Call(std::string_view method, std::span<const AndroidValue> args) {
    auto it = methods_.find(std::pair<std::string, size_t>(std::string(method), args.size()));
    if (it == methods_.end())
        throw AndroidJavaException("java.lang.NoSuchMethodError: no method " + std::string(method) +
                                   " with " + std::to_string(args.size()) + " arguments in class " +
                                   className_);
    // Held here: the method may redefine itself while it runs.
    std::shared_ptr<Method> held = it->second;
    return (*held)(args);
}

} // namespace engine
