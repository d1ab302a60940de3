/*
 * Looks up the stored variant and sorts it into absent, right kind, convertible number or
 * unusable. An absent key yields a default without writing anything, and a sound value is returned
 * untouched. Conversions and repairs log a warning and are written back under the same key.
 */
#include "game/SavedValue.h"

#include <cmath>
#include <string>
#include <variant>

#include "engine/core/Debug.h"
#include "engine/core/Format.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsStore.h"

namespace SavedValue {

namespace {

using engine::PlayerPrefs;

const char* KindName(const engine::PrefsStore::Value& v) {
    if (std::holds_alternative<int32_t>(v)) return "an integer";
    if (std::holds_alternative<float>(v)) return "a real";
    return "a string";
}

template <typename T>
T Absent(T low, T high) {
    // T{} is zero here: a range of -5 to 5 gives 0, while 1 to 10 gives 1.
    return low <= T{} && T{} <= high ? T{} : low;
}

} // namespace

float Real(std::string_view key, float low, float high, float repaired) {
    const engine::PrefsStore::Value* stored = PlayerPrefs::Store().Find(key);
    if (stored == nullptr) return Absent(low, high);
    if (const float* f = std::get_if<float>(stored)) {
        float v = *f;
        // The finite test also rejects an infinity when a bound is itself infinite.
        if (std::isfinite(v) && v >= low && v <= high) return v;
        engine::Debug::LogWarning(
            engine::Format("the saved {0} {1} is out of range; {2} is used", key, v, repaired));
    } else if (const int32_t* i = std::get_if<int32_t>(stored)) {
        // A float holds integers exactly only up to 16777216, so a larger one may be rounded; the
        // rounded value is what gets checked and kept.
        float v = static_cast<float>(*i);
        if (v >= low && v <= high) {
            engine::Debug::LogWarning(
                engine::Format("the saved {0} is an integer; it is kept as the real {1}", key, v));
            PlayerPrefs::SetFloat(key, v);
            return v;
        }
        engine::Debug::LogWarning(
            engine::Format("the saved {0} {1} is out of range; {2} is used", key, *i, repaired));
    } else {
        engine::Debug::LogWarning(
            engine::Format("the saved {0} is {1}, not a real; {2} is used", key, KindName(*stored), repaired));
    }
    // The replacement is not checked against the bounds, so callers must pass one within them, or
    // the next read will repair it again.
    PlayerPrefs::SetFloat(key, repaired);
    return repaired;
}

int32_t Int(std::string_view key, int32_t low, int32_t high, int32_t repaired) {
    const engine::PrefsStore::Value* stored = PlayerPrefs::Store().Find(key);
    if (stored == nullptr) return Absent(low, high);
    if (const int32_t* i = std::get_if<int32_t>(stored)) {
        if (*i >= low && *i <= high) return *i;
        engine::Debug::LogWarning(
            engine::Format("the saved {0} {1} is out of range; {2} is used", key, *i, repaired));
    } else if (const float* f = std::get_if<float>(stored)) {
        // Double represents every int32_t bound exactly. In float, 2147483647 would round up to
        // 2147483648, and that value would pass the check and overflow the cast.
        double v = *f;
        // Only whole values convert: 3.0 is kept as 3, while 3.5 falls through to the repair.
        if (std::isfinite(v) && v == std::floor(v) && v >= low && v <= high) {
            auto kept = static_cast<int32_t>(v);
            engine::Debug::LogWarning(
                engine::Format("the saved {0} is a real; it is kept as the integer {1}", key, kept));
            PlayerPrefs::SetInt(key, kept);
            return kept;
        }
        engine::Debug::LogWarning(
            engine::Format("the saved {0} {1} is out of range; {2} is used", key, *f, repaired));
    } else {
        engine::Debug::LogWarning(engine::Format("the saved {0} is {1}, not an integer; {2} is used", key,
                                                 KindName(*stored), repaired));
    }
    PlayerPrefs::SetInt(key, repaired);
    return repaired;
}

} // namespace SavedValue
