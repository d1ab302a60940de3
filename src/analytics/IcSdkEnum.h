// An event's target back ends (flags; 0 is every back end) and the currencies of purchase events.
#pragma once

#include <cstdint>

namespace InformationCollection {

enum class IcSdkEnum : int32_t {
    All = 0,
    WGR = 1,
    AppsFlyer = 2,
    FacebookAnalytics = 4,
    TalkingData = 8,
};

constexpr IcSdkEnum operator|(IcSdkEnum a, IcSdkEnum b) {
    return static_cast<IcSdkEnum>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}

// True when an event sent to `target` reaches a back end whose flag is `backEnd`: every back end for All,
// otherwise only one whose every bit the target names.
constexpr bool Reaches(IcSdkEnum target, IcSdkEnum backEnd) {
    auto t = static_cast<int32_t>(target), b = static_cast<int32_t>(backEnd);
    return t == 0 || (t & b) == b;
}

enum class CurrencyEnum : int32_t { USD = 0, CNY = 1, EUR = 2 };

} // namespace InformationCollection
