// Constants of the TCP gateway stack: header sizes, buffer sizes, frame kind bits and the platform ids.
#pragma once

#include <cstdint>

namespace NXBasic::Net {

class Define {
public:
    static constexpr int32_t PACKET_TCP_INFO = 4;     // frame header: kind, check, 16-bit size
    static constexpr int32_t PACKET_TCP_COMMAND = 12; // command header at the start of every body
    static constexpr int32_t PACKET_TCP_HEAD = 16;    // both headers together
    static constexpr int32_t SOCKET_TCP_BUFFER = 16384;
    static constexpr int32_t SOCKET_TCP_PACKET = 16364; // largest serialized message: SOCKET_TCP_BUFFER - 20

    static constexpr uint8_t DK_MAPPED = 1;   // body byte-substituted and check-summed
    static constexpr uint8_t DK_ENCRYPT = 2;  // reserved
    static constexpr uint8_t DK_COMPRESS = 4; // reserved

    static constexpr int32_t MDM_CS_Platform = 400;
    static constexpr int32_t SUB_CS_C_HeartLogic = 1;
    static constexpr int32_t SUB_CS_S_HeartLogic = 1;

    // Largest frame (its 16-bit size field) and the largest body that fits in it.
    static constexpr int32_t MaxFrameSize = 65535;
    static constexpr int32_t MaxBodySize = MaxFrameSize - PACKET_TCP_INFO;
};

} // namespace NXBasic::Net
