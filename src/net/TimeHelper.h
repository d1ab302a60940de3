// Wall-clock times for the wire: ticks of 100 ns since 1970-01-01 00:00:00 UTC, divided down to seconds or
// milliseconds. Timers of the sessions use the engine's real-time clock instead; these are only for the
// time fields of messages and for round-trip samples.
#pragma once

#include <cstdint>

namespace NXBasic::Net {

class TimeHelper {
public:
    static constexpr int64_t MS2T = 10'000;      // ticks per millisecond
    static constexpr int64_t S2T = 10'000'000;   // ticks per second

    // (now in 100-ns ticks since the Unix epoch) / divisor. The divisor must not be 0.
    static int64_t ClientNow(int64_t divisor);
    static int64_t Now(int64_t divisor) { return ClientNow(divisor); }
};

}  // namespace NXBasic::Net
