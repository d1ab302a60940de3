#include "net/TimeHelper.h"

#include <chrono>

namespace NXBasic::Net {

int64_t TimeHelper::ClientNow(int64_t divisor) {
    using namespace std::chrono;
    // system_clock counts from the Unix epoch; the tick count from 0001-01-01 is that plus epoch.
    const int64_t utcTicks = duration_cast<duration<int64_t, std::ratio<1, 10'000'000>>>(
                                 system_clock::now().time_since_epoch())
                                 .count() +
                             epoch;
    return (utcTicks - epoch) / divisor;
}

}  // namespace NXBasic::Net
