/*
 * Turns JSON values into typed fields for the config records, strict about how each value is
 * written. Each Read looks its key up with Find, leaves the target alone when the key is absent,
 * and assigns only after the value has passed its check. A failed check throws ConfigError, which
 * ReadList extends with the row number and the loader logs.
 */
#include "game/config/ConfigTool.h"

#include <limits>

namespace NXBasic::Common {

namespace {

[[noreturn]] void Wrong(std::string_view key, const char* wanted, const nlohmann::json& value) {
    throw ConfigError("\"" + std::string(key) + "\" must be " + wanted + ", not " + value.dump());
}

} // namespace

std::string ConfigTool::KindOf(const json& value) {
    if (value.is_object()) return "an object";
    if (value.is_array()) return "an array";
    if (value.is_null()) return "null";
    return value.dump();
}

// A value that is not an object counts as having no keys, so Read leaves its target and RequireKey
// throws. The pointer leads into the object and is good only while that object lives unchanged.
const nlohmann::json* ConfigTool::Find(const json& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

void ConfigTool::RequireObject(const json& value) {
    if (!value.is_object()) throw ConfigError("a row must be an object, not " + KindOf(value));
}

void ConfigTool::RequireKey(const json& object, std::string_view key) {
    if (!Find(object, key)) throw ConfigError(Quoted(key) + " is required");
}

void ConfigTool::Read(const json& object, std::string_view key, int32_t& target) {
    const json* v = Find(object, key);
    if (!v) return;
    // The parser stores non-negative integers as unsigned, and is_number_integer is true for both
    // kinds, so unsigned is tested first. In parsed text only negative numbers reach the second
    // branch, which is why it checks just the lower bound. 2147483648 fails the first check and
    // drops to Wrong.
    if (v->is_number_unsigned()) {
        if (v->get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
            target = static_cast<int32_t>(v->get<uint64_t>());
            return;
        }
    } else if (v->is_number_integer()) {
        int64_t n = v->get<int64_t>();
        if (n >= std::numeric_limits<int32_t>::min()) {
            target = static_cast<int32_t>(n);
            return;
        }
    }
    Wrong(key, "an integer within 32 bits", *v);
}

void ConfigTool::Read(const json& object, std::string_view key, double& target) {
    const json* v = Find(object, key);
    if (!v) return;
    if (!v->is_number_float()) Wrong(key, "a real written with a fraction or an exponent (2.0, not 2)", *v);
    target = v->get<double>();
}

void ConfigTool::Read(const json& object, std::string_view key, std::string& target) {
    const json* v = Find(object, key);
    if (!v) return;
    if (!v->is_string()) Wrong(key, "a string", *v);
    target = v->get<std::string>();
}

void ConfigTool::Read(const json& object, std::string_view key, bool& target) {
    const json* v = Find(object, key);
    if (!v) return;
    if (!v->is_boolean()) Wrong(key, "true or false", *v);
    target = v->get<bool>();
}

void ConfigTool::Read(const json& object, std::string_view key, std::vector<int32_t>& target) {
    const json* v = Find(object, key);
    if (!v) return;
    if (!v->is_array()) Wrong(key, "an array of integers", *v);
    std::vector<int32_t> values;
    for (size_t i = 0; i < v->size(); ++i) {
        // Wrapping the element in a one-key object lets the int32_t reader apply its kind and
        // range checks; the catch then names the position, so a bad third element of "a" is
        // reported as "a[2]".
        json element = json::object({{"element", (*v)[i]}});
        int32_t n = 0;
        try {
            Read(element, "element", n);
        } catch (const ConfigError&) {
            Wrong(std::string(key) + "[" + std::to_string(i) + "]", "an integer within 32 bits", (*v)[i]);
        }
        values.push_back(n);
    }
    // Assigned only once every element has passed, so a bad one leaves the old list in place.
    target = std::move(values);
}

} // namespace NXBasic::Common
