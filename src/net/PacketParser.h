// The framing codec of a TCP channel: cuts received bytes into packet bodies and frames outgoing bodies.
//
// A frame is a 4-byte header and the body:
//     offset 0  cbDataKind   kind bits (Define::DK_MAPPED: the body is substituted and check-summed)
//     offset 1  cbCheckCode  two's complement (mod 256) of the sum of the plain body bytes
//     offset 2  wPacketSize  16-bit little-endian frame length, header included (4..65535)
//     offset 4  body         each byte replaced through the sender's substitution table
// A client sends with SendByteMap and receives with RecvByteMap; a server (ParserSide::Server) uses the
// inverse tables, so that each side's receive table inverts its peer's send table.
//
// RecvHandle is called after every receive; when it answers true, GetPacket() gives the body stream, whose
// content is valid until the next RecvHandle. A frame whose size field is below 4 cannot be resynchronised:
// RecvHandle throws std::runtime_error ("recv packet size error: N") and the channel gives up on the
// stream. A body with a bad checksum is dropped with an error on the net channel.
#pragma once

#include <cstdint>
#include <span>

#include "base/MemoryStream.h"
#include "net/ByteMapper.h"
#include "net/CircularBuffer.h"

namespace NXBasic::Net {

enum class ParserState { PacketSize = 0, PacketBody = 1 };

// Which end of the connection a parser frames for: it picks the substitution tables.
enum class ParserSide { Client, Server };

class PacketParser {
public:
    class HeadInfo {
    public:
        uint8_t cbDataKind = 0;
        uint8_t cbCheckCode = 0;
        uint16_t wPacketSize = 0;
    };

    // The tables of a client. A server's are SendByteMap(ParserSide::Server) and RecvByteMap(...Server).
    static const ByteMap& g_SendByteMap;
    static const ByteMap& g_RecvByteMap;
    static const ByteMap& SendByteMap(ParserSide side);
    static const ByteMap& RecvByteMap(ParserSide side);

    // The buffers and the stream belong to the channel and must outlive the parser.
    PacketParser(CircularBuffer& recvBuffer, CircularBuffer& sendBuffer,
                 NXBasic::Common::MemoryStream& memoryStream, ParserSide side = ParserSide::Client);

    // Frames one body (the stream's content [0, Length())) into the send buffer. The stream is left as it
    // was: the substituted bytes go straight into the send buffer. Throws std::length_error ("send packet
    // too large: N") for a body longer than Define::MaxBodySize; nothing is queued then.
    bool SendHandle(const NXBasic::Common::MemoryStream& body);
    bool SendHandle(std::span<const uint8_t> body);
    // True when a complete body is waiting (see the class comment).
    bool RecvHandle();
    // Clears the waiting flag and gives the body stream (position 0, length = body length).
    NXBasic::Common::MemoryStream& GetPacket();
    void Clear();

    ParserState State() const { return state_; }
    bool IsOK() const { return isOK_; }
    ParserSide Side() const { return side_; }
    const HeadInfo& SendInfo() const { return sendinfo_; }
    const HeadInfo& RecInfo() const { return recinfo_; }
    // Bodies dropped for a bad check byte since the parser was made.
    int64_t DroppedCount() const { return droppedCount_; }

    // In place: substitutes every byte through the map and sets DK_MAPPED and the check in head.
    static void MapperBuffer(std::span<uint8_t> bytes, HeadInfo& head,
                             const ByteMap& sendMap = g_SendByteMap);
    // In place: when head has DK_MAPPED, substitutes back and answers whether the check holds; a body
    // without DK_MAPPED is taken as it is.
    static bool UnmapperBuffer(std::span<uint8_t> bytes, const HeadInfo& head,
                               const ByteMap& recvMap = g_RecvByteMap);

private:
    CircularBuffer& recvBuffer_;
    CircularBuffer& sendBuffer_;
    NXBasic::Common::MemoryStream& memoryStream_;
    ParserSide side_;
    const ByteMap& sendMap_;
    const ByteMap& recvMap_;
    ParserState state_ = ParserState::PacketSize;
    HeadInfo sendinfo_;
    HeadInfo recinfo_;
    bool isOK_ = false;
    int64_t droppedCount_ = 0;
};

} // namespace NXBasic::Net
