/*
 * Turns packet bodies into framed bytes in the send buffer and received bytes back into bodies.
 * SendHandle writes a whole frame in one call, while RecvHandle works in two steps, header then
 * body, and keeps its place in state_ between calls until enough bytes have arrived. A finished
 * body sits in the shared memory stream with isOK_ set, and GetPacket must be called before
 * RecvHandle reads another.
 */
#include "net/PacketParser.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Format.h"
#include "logging/LogHelper.h"
#include "logging/XDebug.h"
#include "net/Define.h"
#include "net/internal/ByteMapTables.h"

namespace NXBasic::Net {

using NXBasic::Common::LogHelper;
using NXBasic::Common::MemoryStream;
using NXBasic::Common::XDebug;

namespace {

// Derived from the client tables so that the two ends cannot drift apart: if kClientRecv turns
// 0x10 into 0x80, kServerSend turns 0x80 into 0x10. A table has an inverse only while it holds
// each byte value once.
constexpr ByteMap kServerSend = internal::InverseOf(internal::kClientRecv);
constexpr ByteMap kServerRecv = internal::InverseOf(internal::kClientSend);

} // namespace

const ByteMap& PacketParser::g_SendByteMap = internal::kClientSend;
const ByteMap& PacketParser::g_RecvByteMap = internal::kClientRecv;

const ByteMap& PacketParser::SendByteMap(ParserSide side) {
    return side == ParserSide::Client ? internal::kClientSend : kServerSend;
}

const ByteMap& PacketParser::RecvByteMap(ParserSide side) {
    return side == ParserSide::Client ? internal::kClientRecv : kServerRecv;
}

PacketParser::PacketParser(CircularBuffer& recvBuffer, CircularBuffer& sendBuffer, MemoryStream& memoryStream,
                           ParserSide side)
    : recvBuffer_(recvBuffer), sendBuffer_(sendBuffer), memoryStream_(memoryStream), side_(side),
      sendMap_(SendByteMap(side)), recvMap_(RecvByteMap(side)) {}

void PacketParser::MapperBuffer(std::span<uint8_t> bytes, HeadInfo& head, const ByteMap& sendMap) {
    uint8_t sum = ByteMapper::Map(bytes, bytes, sendMap, false);
    head.cbDataKind |= Define::DK_MAPPED;
    head.cbCheckCode = static_cast<uint8_t>(-sum);
}

// The bytes are changed in place even when the check fails, so a caller must discard them on
// false.
bool PacketParser::UnmapperBuffer(std::span<uint8_t> bytes, const HeadInfo& head, const ByteMap& recvMap) {
    if ((head.cbDataKind & Define::DK_MAPPED) == 0) return true;
    uint8_t sum = ByteMapper::Map(bytes, bytes, recvMap, true);
    // Plain bytes 1, 2 and 3 sum to 6 and are sent with check 250; 6 + 250 = 256, which is 0 in a
    // byte.
    return static_cast<uint8_t>(sum + head.cbCheckCode) == 0;
}

bool PacketParser::SendHandle(const MemoryStream& body) {
    return SendHandle(body.View());
}

bool PacketParser::SendHandle(std::span<const uint8_t> body) {
    if (body.size() > static_cast<size_t>(Define::MaxBodySize))
        throw std::length_error(engine::Format("send packet too large: {0}", body.size()));
    sendinfo_ = HeadInfo{};
    // The length check above keeps this cast from truncating. A body of 300 bytes gives 304
    // (0x0130), sent as 0x30 then 0x01.
    sendinfo_.wPacketSize = static_cast<uint16_t>(body.size() + Define::PACKET_TCP_INFO);
    sendinfo_.cbDataKind = Define::DK_MAPPED;

    const uint8_t sizeLow = static_cast<uint8_t>(sendinfo_.wPacketSize & 0xFF);
    const uint8_t sizeHigh = static_cast<uint8_t>(sendinfo_.wPacketSize >> 8);

    // The usual case: the whole frame fits in the newest chunk and is written in one piece.
    std::span<uint8_t> room = sendBuffer_.PrepareWrite();
    if (room.size() >= sendinfo_.wPacketSize) {
        const uint8_t sum = ByteMapper::Map(body, room.subspan(Define::PACKET_TCP_INFO), sendMap_, false);
        sendinfo_.cbCheckCode = static_cast<uint8_t>(-sum);
        room[0] = sendinfo_.cbDataKind;
        room[1] = sendinfo_.cbCheckCode;
        room[2] = sizeLow;
        room[3] = sizeHigh;
        sendBuffer_.CommitWrite(sendinfo_.wPacketSize);
        return true;
    }

    // Across chunks. The check byte is known only after the body has been substituted: keep its place and
    // fill it last.
    sendBuffer_.WriteByte(sendinfo_.cbDataKind);
    // Taken before the commit, since afterwards PrepareWrite would point past the check byte. The
    // chunk must stay in place until the last line writes through this pointer.
    uint8_t* check = sendBuffer_.PrepareWrite().data();
    sendBuffer_.CommitWrite(1);
    sendBuffer_.WriteByte(sizeLow);
    sendBuffer_.WriteByte(sizeHigh);

    uint32_t sum = 0;
    size_t done = 0;
    // Each pass fills what the current chunk has left; the loop ends only because PrepareWrite
    // supplies room every time.
    while (done < body.size()) {
        room = sendBuffer_.PrepareWrite();
        size_t n = std::min(room.size(), body.size() - done);
        sum += ByteMapper::Map(body.subspan(done, n), room, sendMap_, false);
        sendBuffer_.CommitWrite(static_cast<int32_t>(n));
        done += n;
    }
    // Only the low byte of the running total counts: partial sums 200 and 100 give 300, cut to 44,
    // so the check is 212.
    sendinfo_.cbCheckCode = static_cast<uint8_t>(-static_cast<uint8_t>(sum));
    *check = sendinfo_.cbCheckCode;
    return true;
}

bool PacketParser::RecvHandle() {
    // A body not yet fetched is left alone, because reading on would overwrite it in the shared
    // stream.
    if (isOK_) return true;
    if (state_ == ParserState::PacketSize) {
        if (recvBuffer_.Length() < Define::PACKET_TCP_INFO) return false;
        uint8_t head[Define::PACKET_TCP_INFO];
        recvBuffer_.Read(head);
        recinfo_.cbDataKind = head[0];
        recinfo_.cbCheckCode = head[1];
        recinfo_.wPacketSize = static_cast<uint16_t>(head[2] | head[3] << 8);
        // A smaller size would make the body length below negative.
        if (recinfo_.wPacketSize < Define::PACKET_TCP_INFO)
            throw std::runtime_error(engine::Format("recv packet size error: {0}", recinfo_.wPacketSize));
        // The header has left the buffer by now, so a later call must resume at the body and not
        // read four bytes again.
        state_ = ParserState::PacketBody;
    }
    // A frame of size 4 has an empty body and completes without further bytes.
    int64_t bodyLength = recinfo_.wPacketSize - Define::PACKET_TCP_INFO;
    if (recvBuffer_.Length() < bodyLength) return false;

    memoryStream_.SetPosition(0);
    std::span<uint8_t> body = memoryStream_.SetLengthForOverwrite(bodyLength);
    recvBuffer_.Read(body);
    if (UnmapperBuffer(body, recinfo_, recvMap_)) {
        isOK_ = true;
    } else {
        // False also means "not enough bytes yet"; TChannel compares this count before and after
        // the call to tell the two apart.
        ++droppedCount_;
        XDebug::LogErrorFormat(LogHelper::Net,
                               "UnmapperBuffer error cbDataKind:{0} cbCheckCode:{1} wPacketSize{2}",
                               recinfo_.cbDataKind, recinfo_.cbCheckCode, bodyLength);
    }
    // Reset after a dropped body too: its bytes are consumed, so the next call starts at the
    // following header.
    state_ = ParserState::PacketSize;
    return isOK_;
}

MemoryStream& PacketParser::GetPacket() {
    isOK_ = false;
    return memoryStream_;
}

// Resets the parse position only; bytes in the buffers and the drop count stay.
void PacketParser::Clear() {
    state_ = ParserState::PacketSize;
    isOK_ = false;
}

} // namespace NXBasic::Net
