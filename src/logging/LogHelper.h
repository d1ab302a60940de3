// The application's logging channels and their registration at start-up.
#pragma once

#include <cstdint>

namespace NXBasic::Common {

class LogHelper {
public:
    static constexpr uint32_t PXX = 1;
    static constexpr uint32_t LCX = 2;
    static constexpr uint32_t LCC = 3;  // the bits of PXX and LCX together
    static constexpr uint32_t Net = 0x10000;
    static constexpr uint32_t CLIENT_HOT = 0x20000;
    static constexpr uint32_t SYS = 0x40000;
    static constexpr uint32_t NOLOG = 0;
    static constexpr uint32_t ALLLOG = 0xFFFFFFFFu;

    // Registers every channel's name and switches every channel on.
    static void Init();
    // Releases the write-out sink, if one is attached.
    static void OnGameOver();
};

}  // namespace NXBasic::Common
