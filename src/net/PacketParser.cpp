#include "net/PacketParser.h"

#include <algorithm>
#include <cstring>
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

constexpr ByteMap kServerSend = internal::InverseOf(internal::kClientRecv);
constexpr ByteMap kServerRecv = internal::InverseOf(internal::kClientSend);

constexpr uint64_t kLowBytes = 0x00FF00FF00FF00FFull;

// The sum of the four 16-bit lanes.
inline uint32_t FoldLanes(uint64_t lanes) {
    return static_cast<uint32_t>((lanes & 0xFFFF) + ((lanes >> 16) & 0xFFFF) + ((lanes >> 32) & 0xFFFF) +
                                 (lanes >> 48));
}

// Four look-ups assembled into one 32-bit store (measured faster here than one 64-bit word or byte stores).
inline uint32_t MapHalf(uint32_t x, const uint8_t* map) {
    return static_cast<uint32_t>(map[x & 0xFF]) | static_cast<uint32_t>(map[(x >> 8) & 0xFF]) << 8 |
           static_cast<uint32_t>(map[(x >> 16) & 0xFF]) << 16 | static_cast<uint32_t>(map[x >> 24]) << 24;
}

// Eight bytes per step; byte lanes map in place, so the host's byte order does not matter. The checksum
// adds whole words into 16-bit lanes (each lane gains at most 255 per step, so 256 steps cannot overflow
// it) and folds the lanes once per block: the sum never waits on a table look-up of the previous step.
template <bool SumOutput> uint8_t MapRange(const uint8_t* src, uint8_t* dst, size_t n, const uint8_t* map) {
    uint32_t sum = 0;
    size_t i = 0;
    constexpr size_t kBlockWords = 256;
    while (n - i >= 8) {
        size_t words = std::min((n - i) / 8, kBlockWords);
        uint64_t lanesA = 0;
        uint64_t lanesB = 0;
        for (size_t w = 0; w < words; ++w, i += 8) {
            uint32_t lo, hi;
            std::memcpy(&lo, src + i, 4);
            std::memcpy(&hi, src + i + 4, 4);
            uint32_t mappedLo = MapHalf(lo, map);
            uint32_t mappedHi = MapHalf(hi, map);
            std::memcpy(dst + i, &mappedLo, 4);
            std::memcpy(dst + i + 4, &mappedHi, 4);
            uint64_t summed = SumOutput ? (static_cast<uint64_t>(mappedHi) << 32 | mappedLo)
                                        : (static_cast<uint64_t>(hi) << 32 | lo);
            lanesA += summed & kLowBytes;
            lanesB += (summed >> 8) & kLowBytes;
        }
        sum += FoldLanes(lanesA) + FoldLanes(lanesB);
    }
    for (; i < n; ++i) {
        uint8_t plain = src[i];
        uint8_t mapped = map[plain];
        dst[i] = mapped;
        sum += SumOutput ? mapped : plain;
    }
    return static_cast<uint8_t>(sum);
}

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

uint8_t PacketParser::MapBytes(std::span<const uint8_t> src, std::span<uint8_t> dst, const ByteMap& map,
                               bool sumOutput) {
    if (dst.size() < src.size())
        throw std::out_of_range("PacketParser::MapBytes: target shorter than source");
    return sumOutput ? MapRange<true>(src.data(), dst.data(), src.size(), map.data())
                     : MapRange<false>(src.data(), dst.data(), src.size(), map.data());
}

void PacketParser::MapperBuffer(std::span<uint8_t> bytes, HeadInfo& head, const ByteMap& sendMap) {
    uint8_t sum = MapRange<false>(bytes.data(), bytes.data(), bytes.size(), sendMap.data());
    head.cbDataKind |= Define::DK_MAPPED;
    head.cbCheckCode = static_cast<uint8_t>(-sum);
}

bool PacketParser::UnmapperBuffer(std::span<uint8_t> bytes, const HeadInfo& head, const ByteMap& recvMap) {
    if ((head.cbDataKind & Define::DK_MAPPED) == 0) return true;
    uint8_t sum = MapRange<true>(bytes.data(), bytes.data(), bytes.size(), recvMap.data());
    return static_cast<uint8_t>(sum + head.cbCheckCode) == 0;
}

bool PacketParser::SendHandle(const MemoryStream& body) {
    return SendHandle(body.View());
}

bool PacketParser::SendHandle(std::span<const uint8_t> body) {
    if (body.size() > static_cast<size_t>(Define::MaxBodySize))
        throw std::length_error(engine::Format("send packet too large: {0}", body.size()));
    sendinfo_ = HeadInfo{};
    sendinfo_.wPacketSize = static_cast<uint16_t>(body.size() + Define::PACKET_TCP_INFO);
    sendinfo_.cbDataKind = Define::DK_MAPPED;

    // The check byte is known only after the body has been substituted: keep its place and fill it last.
    sendBuffer_.WriteByte(sendinfo_.cbDataKind);
    uint8_t* check = sendBuffer_.PrepareWrite().data();
    sendBuffer_.CommitWrite(1);
    sendBuffer_.WriteByte(static_cast<uint8_t>(sendinfo_.wPacketSize & 0xFF));
    sendBuffer_.WriteByte(static_cast<uint8_t>(sendinfo_.wPacketSize >> 8));

    uint32_t sum = 0;
    size_t done = 0;
    while (done < body.size()) {
        std::span<uint8_t> room = sendBuffer_.PrepareWrite();
        size_t n = std::min(room.size(), body.size() - done);
        sum += MapRange<false>(body.data() + done, room.data(), n, sendMap_.data());
        sendBuffer_.CommitWrite(static_cast<int32_t>(n));
        done += n;
    }
    sendinfo_.cbCheckCode = static_cast<uint8_t>(-static_cast<uint8_t>(sum));
    *check = sendinfo_.cbCheckCode;
    return true;
}

bool PacketParser::RecvHandle() {
    if (isOK_) return true;
    if (state_ == ParserState::PacketSize) {
        if (recvBuffer_.Length() < Define::PACKET_TCP_INFO) return false;
        uint8_t head[Define::PACKET_TCP_INFO];
        recvBuffer_.Read(head);
        recinfo_.cbDataKind = head[0];
        recinfo_.cbCheckCode = head[1];
        recinfo_.wPacketSize = static_cast<uint16_t>(head[2] | head[3] << 8);
        if (recinfo_.wPacketSize < Define::PACKET_TCP_INFO)
            throw std::runtime_error(engine::Format("recv packet size error: {0}", recinfo_.wPacketSize));
        state_ = ParserState::PacketBody;
    }
    int64_t bodyLength = recinfo_.wPacketSize - Define::PACKET_TCP_INFO;
    if (recvBuffer_.Length() < bodyLength) return false;

    memoryStream_.SetPosition(0);
    std::span<uint8_t> body = memoryStream_.SetLengthForOverwrite(bodyLength);
    recvBuffer_.Read(body);
    if (UnmapperBuffer(body, recinfo_, recvMap_)) {
        isOK_ = true;
    } else {
        XDebug::LogErrorFormat(LogHelper::Net,
                               "UnmapperBuffer error cbDataKind:{0} cbCheckCode:{1} wPacketSize{2}",
                               recinfo_.cbDataKind, recinfo_.cbCheckCode, bodyLength);
    }
    state_ = ParserState::PacketSize;
    return isOK_;
}

MemoryStream& PacketParser::GetPacket() {
    isOK_ = false;
    return memoryStream_;
}

void PacketParser::Clear() {
    state_ = ParserState::PacketSize;
    isOK_ = false;
}

} // namespace NXBasic::Net
