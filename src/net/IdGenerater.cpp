/*
 * Builds an id by adding three parts shifted to separate bit ranges: AppId 1, second 2 and counter
 * 3 give 2^48 + 131072 + 3.
 */
#include "net/IdGenerater.h"

#include "net/TimeHelper.h"

namespace NXBasic::Net {

int64_t IdGenerater::AppId = 0;
uint16_t IdGenerater::value = 0;

int64_t IdGenerater::GenerateId() {
    ++value;  // wraps from 65535 to 0
    const uint64_t app = static_cast<uint64_t>(AppId) << 48;
    const uint64_t seconds = static_cast<uint64_t>(TimeHelper::Now(TimeHelper::S2T)) << 16;
    return static_cast<int64_t>(app + seconds + value);
}

void IdGenerater::Reset() {
    AppId = 0;
    value = 0;
}

}  // namespace NXBasic::Net
