// Packs an MPInfo into a packet body (the 12-byte command header, then the data) and unpacks a body:
//     offset 0  mainId  unsigned 16-bit LE (low 16 bits of the field)
//     offset 2  subId   unsigned 16-bit LE
//     offset 4  nTime   unsigned 32-bit LE
//     offset 8  nIndex  unsigned 32-bit LE
//     offset 12 data    exactly dataSize bytes
// One packer per session; its stream is reused for every outgoing message.
#pragma once

#include <optional>
#include <span>

#include "base/MemoryStream.h"
#include "net/IMessagePacker.h"
#include "net/MPInfo.h"

namespace NXBasic::Net {

class MessagePacker : public IMessagePacker<MPInfo> {
public:
    MessagePacker();
    ~MessagePacker() override;

    // Rewinds and truncates the packer's stream, writes the header and the data, and returns the stream
    // (valid until the next SerializeTo; a channel copies it at once).
    NXBasic::Common::MemoryStream& SerializeTo(const MPInfo& info) override;
    // A new MPInfo from a body, stamped with the receive time. A body shorter than the command header is
    // refused with an error on the net channel ("DeserializeFrom packet too short: N").
    std::optional<MPInfo> DeserializeFrom(const NXBasic::Common::MemoryStream& stream) override;
    std::optional<MPInfo> DeserializeFrom(std::span<const uint8_t> body);
    void Dispose() override;

    // Writes the 12 header bytes of info into out (at least 12 bytes).
    static void WriteHeader(const MPInfo& info, std::span<uint8_t> out);

private:
    NXBasic::Common::MemoryStream stream;
};

} // namespace NXBasic::Net
