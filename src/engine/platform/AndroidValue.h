// Values that cross the Android bridge: Java's primitives, strings and object references (none = null),
// and AndroidInstance, the desktop object that stands where a Java object would be.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace engine {

class AndroidInstance;
using AndroidObjectPtr = std::shared_ptr<AndroidInstance>;
using AndroidValue =
    std::variant<std::monostate, bool, int32_t, int64_t, float, double, std::string, AndroidObjectPtr>;

// "int", "String", "Object", ...: the Java name of the kind a value holds, for error texts.
std::string_view AndroidKindName(const AndroidValue& value);

// One object of a desktop implementation of an Android class. Methods are found by name and argument count,
// as Java finds an overload; a call that matches none throws AndroidJavaException.
class AndroidInstance {
public:
    using Method = std::function<AndroidValue(std::span<const AndroidValue> args)>;

    explicit AndroidInstance(std::string className) : className_(std::move(className)) {}
    virtual ~AndroidInstance() = default;
    AndroidInstance(const AndroidInstance&) = delete;
    AndroidInstance& operator=(const AndroidInstance&) = delete;

    const std::string& className() const { return className_; }
    AndroidValue Call(std::string_view method, std::span<const AndroidValue> args);
    void Define(std::string name, size_t argumentCount, Method method);

private:
    std::string className_;
    std::map<std::pair<std::string, size_t>, std::shared_ptr<Method>, std::less<>> methods_;
};

} // namespace engine
