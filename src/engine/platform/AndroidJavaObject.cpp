/*
 * Carries calls by name from C++ to the desktop classes: construction looks the class up in
 * AndroidBridge, instance calls go to the held instance, and static access goes through the
 * definition. Failures along the way become AndroidJavaException with a Java-style text.
 */
#include "engine/platform/AndroidJavaObject.h"

namespace engine {

namespace android_detail {

AndroidValue ToValue(const AndroidJavaObject& arg) {
    return arg.instance();
}

// Reading an int answer of "getCount" as a string gives "getCount gives int, not String".
void WrongKind(std::string_view what, std::string_view wanted, const AndroidValue& got) {
    throw AndroidJavaException("java.lang.ClassCastException: " + std::string(what) + " gives " +
                               std::string(AndroidKindName(got)) + ", not " + std::string(wanted));
}

} // namespace android_detail

const std::string& AndroidJavaObject::className() const {
    // The result is a reference, so a null object needs an empty string that outlives the call.
    static const std::string kNone;
    return instance_ ? instance_->className() : kNone;
}

AndroidObjectPtr AndroidJavaObject::Construct(std::string_view className, std::vector<AndroidValue> args) {
    auto definition = AndroidBridge::Require(className);
    // A class without a constructor function and one whose function returns none end in the same
    // error.
    AndroidObjectPtr made = definition->construct ? definition->construct(args) : nullptr;
    if (!made)
        throw AndroidJavaException("java.lang.NoSuchMethodError: no constructor of " +
                                   std::string(className) + " takes " + std::to_string(args.size()) +
                                   " arguments");
    return made;
}

AndroidValue AndroidJavaObject::Invoke(std::string_view method, std::vector<AndroidValue> args) const {
    if (!instance_)
        throw AndroidJavaException("java.lang.NullPointerException: " + std::string(method) +
                                   " on a null object");
    AndroidObjectPtr held = instance_; // the call may drop the last other reference
    return held->Call(method, args);
}

// The definition is looked up once and held, so replacing or unregistering the name later does not
// change what this object calls.
AndroidJavaClass::AndroidJavaClass(std::string_view className)
    : name_(className), definition_(AndroidBridge::Require(className)) {}

AndroidValue AndroidJavaClass::ReadStatic(std::string_view field) const {
    auto it = definition_->staticFields.find(field);
    if (it == definition_->staticFields.end())
        throw AndroidJavaException("java.lang.NoSuchFieldError: no static field " + std::string(field) +
                                   " in class " + name_);
    // The field is a function run at each read, so its value may differ between reads.
    return it->second();
}

AndroidValue AndroidJavaClass::InvokeStatic(std::string_view method, std::vector<AndroidValue> args) const {
    auto it = definition_->staticMethods.find(method);
    if (it == definition_->staticMethods.end())
        throw AndroidJavaException("java.lang.NoSuchMethodError: no static method " + std::string(method) +
                                   " in class " + name_);
    return it->second(args);
}

} // namespace engine
