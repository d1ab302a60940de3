/*
 * Serializes packets through a scratch buffer that each thread owns, so threads do not overwrite
 * one another's bytes. The vector overload builds on the span one.
 */
#include "net/Packet.h"

#include <array>
#include <typeinfo>

#include "logging/XDebug.h"
#include "net/Define.h"
#include "net/internal/TypeName.h"

namespace NXBasic::Net {

using NXBasic::Common::XDebug;

namespace {

std::span<uint8_t> Scratch() {
    thread_local std::array<uint8_t, Define::SOCKET_TCP_PACKET> scratch;
    return scratch;
}

} // namespace

std::span<const uint8_t> Packet::ByteArray(int64_t& size) {
    size = 0;
    std::span<uint8_t> scratch = Scratch();
    int64_t written = 0;
    // Both the return value and the reported size must be positive, and the size must fit the
    // scratch, before the span is cut.
    if (ToData(scratch, written) > 0 && written > 0 && static_cast<size_t>(written) <= scratch.size()) {
        size = written;
        return scratch.first(static_cast<size_t>(written));
    }
    XDebug::LogError("data erro");
    return {};
}

std::optional<std::vector<uint8_t>> Packet::ByteArray() {
    int64_t size = 0;
    std::span<const uint8_t> bytes = ByteArray(size);
    if (size <= 0) return std::nullopt;
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

std::string Packet::ToString() const {
    // typeid on the object gives the derived class, not Packet.
    return internal::DottedTypeName(typeid(*this));
}

} // namespace NXBasic::Net
