/*
 * Guards the size that travels with a message body, so that dataSize is checked against the bytes
 * held when a message is built and again when its body is read.
 */
#include "net/MPInfo.h"

#include <algorithm>

#include "logging/LogHelper.h"
#include "logging/XDebug.h"

namespace NXBasic::Net {

using NXBasic::Common::LogHelper;
using NXBasic::Common::XDebug;

namespace {

int64_t CheckedSize(size_t available, int64_t dataSize) {
    if (dataSize < 0 || static_cast<uint64_t>(dataSize) > available) {
        XDebug::LogError("dataSize!=0:" + std::to_string(dataSize), LogHelper::Net);
        return 0;
    }
    return dataSize;
}

} // namespace

// The size check reads the member data, already filled from data_ because it is declared before
// dataSize; swapping those declarations would break it.
MPInfo::MPInfo(std::vector<uint8_t> data_, int64_t dataSize_, int32_t mainId_, int32_t subId_,
               uint32_t nTime_, uint32_t nIndex_, uint64_t nTimeReceive_)
    : mainId(mainId_), subId(subId_), nTime(nTime_), nIndex(nIndex_), data(std::move(data_)),
      dataSize(CheckedSize(data.size(), dataSize_)), nTimeReceive(nTimeReceive_) {}

std::vector<uint8_t> MPInfo::CopyOf(std::span<const uint8_t> view, int64_t dataSize) {
    // A size that does not fit gives an empty copy, which CheckedSize then refuses and logs.
    if (dataSize < 0 || static_cast<uint64_t>(dataSize) > view.size()) return {};
    return {view.begin(), view.begin() + dataSize};
}

std::span<const uint8_t> MPInfo::Body() const {
    // Clamped again because both fields are public: dataSize 10 over 4 bytes yields a span of 4.
    size_t n = static_cast<size_t>(std::clamp<int64_t>(dataSize, 0, static_cast<int64_t>(data.size())));
    return {data.data(), n};
}

} // namespace NXBasic::Net
