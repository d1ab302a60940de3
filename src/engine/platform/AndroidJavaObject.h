// A reference to an object on the Android side, made by Java class name and called by method name.
//
//   engine::AndroidJavaObject tools("cn.plinth.stratautils.StrataTools");
//   std::string brand = tools.Call<std::string>("getPhoneBrandAndroid");
//
// A class or method that does not exist, or an answer of another kind than asked, throws
// AndroidJavaException. A null answer reads as the empty value of the kind asked ("" for a string, a null
// object), so a caller never holds a dangling or undefined value.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/AndroidBridge.h"
#include "engine/platform/AndroidJavaException.h"
#include "engine/platform/AndroidValue.h"

namespace engine {

class AndroidJavaObject;

namespace android_detail {
template <typename A> AndroidValue ToValue(const A& arg);
AndroidValue ToValue(const AndroidJavaObject& arg);
template <typename T> T FromValue(const AndroidValue& value, std::string_view what);
} // namespace android_detail

class AndroidJavaObject {
public:
    // A null reference.
    AndroidJavaObject() = default;
    explicit AndroidJavaObject(AndroidObjectPtr instance) : instance_(std::move(instance)) {}
    // new className(args...) on the Android side.
    template <typename... A>
    explicit AndroidJavaObject(std::string_view className, const A&... args)
        : instance_(Construct(className, {android_detail::ToValue(args)...})) {}

    template <typename T = void, typename... A> T Call(std::string_view method, const A&... args) {
        AndroidValue answer = Invoke(method, {android_detail::ToValue(args)...});
        if constexpr (!std::is_void_v<T>) return android_detail::FromValue<T>(answer, method);
    }

    bool IsNull() const { return instance_ == nullptr; }
    // "" for a null reference.
    const std::string& className() const;
    const AndroidObjectPtr& instance() const { return instance_; }

private:
    static AndroidObjectPtr Construct(std::string_view className, std::vector<AndroidValue> args);
    AndroidValue Invoke(std::string_view method, std::vector<AndroidValue> args) const;

    AndroidObjectPtr instance_;
};

// A Java class itself: its static fields and methods.
class AndroidJavaClass {
public:
    // Throws AndroidJavaException when no class has that name.
    explicit AndroidJavaClass(std::string_view className);

    template <typename T> T GetStatic(std::string_view field) {
        return android_detail::FromValue<T>(ReadStatic(field), field);
    }
    template <typename T = void, typename... A> T CallStatic(std::string_view method, const A&... args) {
        AndroidValue answer = InvokeStatic(method, {android_detail::ToValue(args)...});
        if constexpr (!std::is_void_v<T>) return android_detail::FromValue<T>(answer, method);
    }
    const std::string& className() const { return name_; }

private:
    AndroidValue ReadStatic(std::string_view field) const;
    AndroidValue InvokeStatic(std::string_view method, std::vector<AndroidValue> args) const;

    std::string name_;
    std::shared_ptr<const AndroidClassDefinition> definition_;
};

namespace android_detail {

[[noreturn]] void WrongKind(std::string_view what, std::string_view wanted, const AndroidValue& got);

template <typename A> AndroidValue ToValue(const A& arg) {
    if constexpr (std::is_same_v<A, bool>)
        return arg;
    else if constexpr (std::is_integral_v<A> && sizeof(A) <= 4)
        return static_cast<int32_t>(arg);
    else if constexpr (std::is_integral_v<A>)
        return static_cast<int64_t>(arg);
    else if constexpr (std::is_same_v<A, float> || std::is_same_v<A, double>)
        return arg;
    else if constexpr (std::is_same_v<A, AndroidValue>)
        return arg;
    else
        return std::string(std::string_view(arg));
}

template <typename T> T FromValue(const AndroidValue& value, std::string_view what) {
    if constexpr (std::is_same_v<T, AndroidValue>) {
        return value;
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (std::holds_alternative<std::monostate>(value)) return {};
        if (auto* s = std::get_if<std::string>(&value)) return *s;
        WrongKind(what, "String", value);
    } else if constexpr (std::is_same_v<T, AndroidJavaObject>) {
        if (std::holds_alternative<std::monostate>(value)) return {};
        if (auto* o = std::get_if<AndroidObjectPtr>(&value)) return AndroidJavaObject(*o);
        WrongKind(what, "Object", value);
    } else {
        using Stored =
            std::conditional_t<std::is_same_v<T, bool>, bool,
                               std::conditional_t<std::is_same_v<T, int64_t>, int64_t,
                                                  std::conditional_t<std::is_integral_v<T>, int32_t, T>>>;
        if (auto* v = std::get_if<Stored>(&value)) return static_cast<T>(*v);
        WrongKind(what, std::is_same_v<T, bool> ? "boolean" : "a number of that kind", value);
    }
}

} // namespace android_detail

} // namespace engine
