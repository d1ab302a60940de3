/*
 * Converts between MPInfo and its wire form with explicit little-endian loads and stores, so the
 * result does not depend on the machine's byte order. Outgoing messages are written into the one
 * member stream, so a result must be used before the next is packed. Incoming bodies are copied
 * into a new MPInfo that does not depend on the source buffer.
 */
#include "net/MessagePacker.h"

#include <chrono>
#include <cstring>
#include <stdexcept>
#include <string>

#include "logging/LogHelper.h"
#include "logging/XDebug.h"
#include "net/Define.h"
#include "net/internal/LittleEndian.h"

namespace NXBasic::Net {

using NXBasic::Common::LogHelper;
using NXBasic::Common::MemoryStream;
using NXBasic::Common::XDebug;

namespace {

uint64_t NowSeconds() {
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count());
}

} // namespace

MessagePacker::MessagePacker() : stream(Define::PACKET_TCP_COMMAND + 256) {}

MessagePacker::~MessagePacker() = default;

// The casts keep the low 16 bits of the ids: a mainId of 70000 is written as 4464, and -1 as
// 65535.
void MessagePacker::WriteHeader(const MPInfo& info, std::span<uint8_t> out) {
    if (out.size() < static_cast<size_t>(Define::PACKET_TCP_COMMAND))
        throw std::out_of_range("MessagePacker::WriteHeader: fewer than 12 bytes");
    internal::StoreLE<uint16_t>(out.data(), static_cast<uint16_t>(info.mainId));
    internal::StoreLE<uint16_t>(out.data() + 2, static_cast<uint16_t>(info.subId));
    internal::StoreLE<uint32_t>(out.data() + 4, info.nTime);
    internal::StoreLE<uint32_t>(out.data() + 8, info.nIndex);
}

MemoryStream& MessagePacker::SerializeTo(const MPInfo& info) {
    int64_t dataSize = info.dataSize > 0 ? info.dataSize : 0;
    // A size beyond the data sends the header alone, so that memcpy below cannot read past the
    // vector. Negative sizes were already turned into 0, which keeps this unsigned comparison
    // meaningful.
    if (static_cast<uint64_t>(dataSize) > info.data.size()) {
        XDebug::LogError("dataSize!=0:" + std::to_string(info.dataSize), LogHelper::Net);
        dataSize = 0;
    }
    stream.SetPosition(0);
    // The header and the copy together fill this length exactly, so no bytes of the previous
    // message remain in the packet.
    std::span<uint8_t> body = stream.SetLengthForOverwrite(Define::PACKET_TCP_COMMAND + dataSize);
    WriteHeader(info, body);
    if (dataSize > 0) std::memcpy(body.data() + Define::PACKET_TCP_COMMAND, info.data.data(), dataSize);
    stream.SetPosition(stream.Length());
    return stream;
}

std::optional<MPInfo> MessagePacker::DeserializeFrom(const MemoryStream& body) {
    return DeserializeFrom(body.View());
}

std::optional<MPInfo> MessagePacker::DeserializeFrom(std::span<const uint8_t> body) {
    if (body.size() < static_cast<size_t>(Define::PACKET_TCP_COMMAND)) {
        XDebug::LogError("DeserializeFrom packet too short: " + std::to_string(body.size()), LogHelper::Net);
        return std::nullopt;
    }
    MPInfo info;
    // Loaded as unsigned, so ids come back in the range 0 to 65535 even if the sender held a
    // negative value.
    info.mainId = internal::LoadLE<uint16_t>(body.data());
    info.subId = internal::LoadLE<uint16_t>(body.data() + 2);
    info.nTime = internal::LoadLE<uint32_t>(body.data() + 4);
    info.nIndex = internal::LoadLE<uint32_t>(body.data() + 8);
    // All bytes after the header are data; a body of exactly 12 bytes is valid and gives an empty
    // vector.
    info.data.assign(body.begin() + Define::PACKET_TCP_COMMAND, body.end());
    info.dataSize = static_cast<int64_t>(info.data.size());
    info.nTimeReceive = NowSeconds();
    return info;
}

void MessagePacker::Dispose() {
    stream.Dispose();
}

} // namespace NXBasic::Net
