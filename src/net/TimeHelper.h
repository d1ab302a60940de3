// Wall-clock times for the wire: ticks of 100 ns since 1970-01-01 00:00:00 UTC, divided down to seconds or
// milliseconds. Timers of the sessions use the engine's real-time clock instead; these are only for the
// time fields of messages and for round-trip samples.
#pragma once

#include <cstdint>

namespace NXBasic::Net {

class TimeHelper {
public:
    // The tick count of 1970-01-01 00:00:00 UTC, counted in 100-ns ticks from 0001-01-01 00:00:00.
    static constexpr int64_t epoch = 621'355'968'000'000'000;
    static constexpr int64_t MS2T = 10'000;      // ticks per millisecond
    static constexpr int64_t S2T = 10'000'000;   // ticks per second

    // (now in 100-ns ticks since 0001-01-01 UTC - epoch) / divisor: seconds or milliseconds since the
    // Unix epoch. The divisor must not be 0.
    static int64_t ClientNow(int64_t divisor);
    static int64_t Now(int64_t divisor) { return ClientNow(divisor); }
};

}  // namespace NXBasic::Net
