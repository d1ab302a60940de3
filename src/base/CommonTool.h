// Device information and small helpers that the leaderboard, statistics and ad code share.
//
// Nothing here throws: a host without an IPv4 address, an Android call that fails and a bad size each give
// an empty answer (with an error logged where the caller made the mistake).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/Texture2D.h"

namespace NXBasic::Common {

class CommonTool {
public:
    // MD5 of the device's unique identifier: 32 lower-case hexadecimal digits, computed once per process.
    static const std::string& GetMachineID();
    // MD5 of the text's ASCII bytes, each digest byte as two lower-case hexadecimal digits. As with an ASCII
    // encoder, every character outside ASCII counts as one '?' per UTF-16 unit it would take.
    static std::string GetMD5String(std::string_view strText);
    // The first IPv4 address of this host, its four bytes read as a little-endian number; 0 when it has none.
    static uint32_t GetIP();
    // The same address in dotted text; "" when there is none.
    static std::string LocalIPAddress();
    static std::string GetOperators();
    static std::string GetPhoneBrand();
    static std::string GetOsVersion();
    // The bytes decoded as ASCII ('?' for bytes above 127); with istrim, characters not allowed in file paths
    // (control characters, '"', '<', '>', '|') are trimmed from both ends, never from inside.
    static std::string ByteToString(std::span<const uint8_t> bytes, bool istrim);
    // The source itself when it has the target size; otherwise a new picture of that size in the source's
    // format without mip maps, sampled bilinearly. None, with an error logged, for a missing source or a
    // size below 1.
    static std::shared_ptr<Texture2D> ScaleTexure(const std::shared_ptr<Texture2D>& source, int targetW,
                                                  int targetH);

    // Forgets the computed machine id (tests that change the device identifier).
    static void ResetMachineID() { machineID_.reset(); }

private:
    static inline std::optional<std::string> machineID_;
};

} // namespace NXBasic::Common
