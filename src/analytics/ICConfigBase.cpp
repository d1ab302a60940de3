/*
 * Reads one analytics configuration from JSON text. FromJson checks the "$type", Read fills the
 * matching class, and its string fields pass through ExpandSettings. The helper that fails leaves
 * the reason in `why`, Read turns the failure into null, and FromJson logs it once with the
 * asset's origin.
 */
#include "analytics/ICConfigBase.h"

#include <nlohmann/json.hpp>

#include "analytics/IcWgrConfig.h"
#include "analytics/TalkingDataConfig.h"
#include "engine/core/Debug.h"
#include "engine/platform/Settings.h"

namespace InformationCollection {

namespace {

using nlohmann::json;

// Replaces each ${Name} by the setting Name; false with `why` when a named setting does not exist.
bool ExpandSettings(std::string& text, std::string& why) {
    // With X set to "srv", "a${X}b" gives open 1 and close 4, so the name is the one character at
    // 3. Then out is "asrv", at is 5, and the tail "b" is added after the loop.
    std::string out;
    size_t at = 0;
    for (size_t open; (open = text.find("${", at)) != std::string::npos;) {
        size_t close = text.find('}', open);
        // An unclosed "${" is kept as plain text.
        if (close == std::string::npos) break;
        std::string name = text.substr(open + 2, close - open - 2);
        std::optional<std::string> value = engine::Settings::Get(name);
        if (!value) {
            why = "names the setting " + name + ", which is not set";
            return false;
        }
        out += text.substr(at, open - at) + *value;
        // Scanning resumes after the brace in the original text, so a "${" inside a setting's
        // value is not expanded.
        at = close + 1;
    }
    text = out + text.substr(at);
    return true;
}

bool ReadString(const json& o, const char* field, std::string& out, std::string& why) {
    auto it = o.find(field);
    if (it == o.end() || !it->is_string()) {
        why = std::string(field) + " is missing or not a string";
        return false;
    }
    out = it->get<std::string>();
    // The comma expression puts the field name before the reason and then yields false.
    return ExpandSettings(out, why) || (why = std::string(field) + " " + why, false);
}

bool ReadCommon(const json& o, ICConfigBase& config, std::string& why) {
    auto it = o.find("isEnabled");
    if (it == o.end() || !it->is_boolean()) {
        why = "isEnabled is missing or not true or false";
        return false;
    }
    config.isEnabled = it->get<bool>();
    return true;
}

// Any name but TalkingDataConfig is read as IcWgrConfig, so the caller must have ruled out unknown
// names.
std::unique_ptr<ICConfigBase> Read(const std::string& type, const json& o, std::string& why) {
    if (type == "TalkingDataConfig") {
        auto config = std::make_unique<IC::Analytics::TalkingDataConfig>();
        if (!ReadCommon(o, *config, why) || !ReadString(o, "Appkey", config->Appkey, why) ||
            !ReadString(o, "ChannleId", config->ChannleId, why))
            return nullptr;
        return config;
    }
    auto config = std::make_unique<IC::IcWgr::IcWgrConfig>();
    auto typeId = o.find("TypeID");
    if (!ReadCommon(o, *config, why) || !ReadString(o, "Url", config->Url, why)) return nullptr;
    // The range is checked before the conversion, which would silently cut a larger number:
    // 2147483648 is refused.
    if (typeId == o.end() || !typeId->is_number_integer() || *typeId < INT32_MIN || *typeId > INT32_MAX) {
        why = "TypeID is missing or not a 32-bit integer";
        return nullptr;
    }
    config->TypeID = typeId->get<int32_t>();
    return config;
}

} // namespace

std::unique_ptr<ICConfigBase> ICConfigBase::FromJson(std::string_view text, std::string_view origin) {
    json o = json::parse(text, nullptr, false);
    if (o.is_discarded() || !o.is_object()) return nullptr;
    auto type = o.find("$type");
    if (type == o.end() || !type->is_string()) return nullptr;
    std::string name = type->get<std::string>();
    // No error here, since other JSON files may lie among the same resources.
    if (name != "TalkingDataConfig" && name != "IcWgrConfig") return nullptr;
    std::string why;
    std::unique_ptr<ICConfigBase> config = Read(name, o, why);
    if (!config)
        engine::Debug::LogError("ICMgr: the analytics configuration " + std::string(origin) + " (" + name +
                                ") is unusable: " + why);
    return config;
}

} // namespace InformationCollection
