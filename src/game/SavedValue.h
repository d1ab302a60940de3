// Reads of the game's saved values that check what they find. The store hands back whatever another
// program, an older build or a damaged file left under a key; a value of the wrong kind or outside its
// range is repaired in the store with one warning naming the key, so the next read finds it sound.
#pragma once

#include <cstdint>
#include <string_view>

namespace SavedValue {

// An absent key gives 0 when 0 is in range, else `low`; an integer where a real belongs is kept as that
// real; anything else outside [low, high] (a string, NaN, an infinity, a value past a bound) becomes
// `repaired`.
float Real(std::string_view key, float low, float high, float repaired = 0.0f);
// A whole real where an integer belongs is kept as that integer.
int32_t Int(std::string_view key, int32_t low, int32_t high, int32_t repaired = 0);

} // namespace SavedValue
