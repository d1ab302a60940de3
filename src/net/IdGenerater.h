// Process-unique 64-bit ids for channels: the application id in the top 16 bits, the current second in
// the next 32, and a wrapping 16-bit counter in the low 16.
#pragma once

#include <cstdint>

namespace NXBasic::Net {

class IdGenerater {
public:
    static int64_t AppId;

    static int64_t GenerateId();
    static int64_t GetAppIdFromId(int64_t id) { return id >> 48; }

    // Back to the start-up state (application id 0, counter 0), for tests.
    static void Reset();

private:
    static uint16_t value;
};

}  // namespace NXBasic::Net
