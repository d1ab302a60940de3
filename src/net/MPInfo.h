// One message as the sessions handle it: the 12-byte command header fields and the serialized body.
//
// Only the low 16 bits of mainId and subId travel. nTimeReceive is local (seconds since 1970 UTC when the
// message was unpacked) and never on the wire.
#pragma once

#include <concepts>
#include <cstdint>
#include <span>
#include <type_traits>
#include <vector>

namespace NXBasic::Net {

class MPInfo {
public:
    int32_t mainId = 0;
    int32_t subId = 0;
    uint32_t nTime = 0;  // seconds since 1970-01-01 UTC, 0 where the sender does not set it
    uint32_t nIndex = 0; // sequence number given by the sending session
    std::vector<uint8_t> data;
    int64_t dataSize = 0; // valid bytes of data
    uint64_t nTimeReceive = 0;

    MPInfo() = default;
    // Checks the size: with no data but a size, or data shorter than the size, logs "dataSize!=0:" and the
    // size as an error and keeps a size of 0.
    MPInfo(std::vector<uint8_t> data, int64_t dataSize, int32_t mainId, int32_t subId, uint32_t nTime,
           uint32_t nIndex, uint64_t nTimeReceive);
    // The same, copying the first dataSize bytes of a view (a span, a scratch buffer, an std::array).
    template <typename Bytes>
    requires std::convertible_to<const Bytes&, std::span<const uint8_t>> &&
        (!std::same_as<std::remove_cvref_t<Bytes>, std::vector<uint8_t>>)
            MPInfo(const Bytes& view, int64_t dataSize, int32_t mainId, int32_t subId, uint32_t nTime,
                   uint32_t nIndex, uint64_t nTimeReceive)
        : MPInfo(CopyOf(std::span<const uint8_t>(view), dataSize), dataSize, mainId, subId, nTime, nIndex,
                 nTimeReceive) {}

    // The valid part of the body.
    std::span<const uint8_t> Body() const;

private:
    // The first dataSize bytes (all of them when the view is shorter: the size check then refuses it).
    static std::vector<uint8_t> CopyOf(std::span<const uint8_t> view, int64_t dataSize);
};

} // namespace NXBasic::Net
