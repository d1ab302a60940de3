#include "net/TimeHelper.h"

#include <chrono>

namespace NXBasic::Net {

int64_t TimeHelper::ClientNow(int64_t divisor) {
    using namespace std::chrono;
    // system_clock counts from the Unix epoch, so the epoch offset is already taken off.
    const int64_t ticks = duration_cast<duration<int64_t, std::ratio<1, 10'000'000>>>(
                              system_clock::now().time_since_epoch())
                              .count();
    return ticks / divisor;
}

}  // namespace NXBasic::Net
