// The base of every message that travels in a packet body: writes itself into a byte buffer and reads
// itself back. VPacketBase walks a message's declared fields; PBPacket wraps a protocol-buffers message.
//
//   int64_t size = 0;
//   std::span<const uint8_t> bytes = key.ByteArray(size);          // scratch, valid until the next call
//   auto back = Packet::Deserialize<ClientConnectKey>(bytes);      // none when the bytes cannot be read
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

namespace NXBasic::Net {

class Packet {
public:
    virtual ~Packet() = default;

    // Writes the message into the buffer; returns the bytes written (also in size), 0 or less on failure.
    virtual int64_t ToData(std::span<uint8_t> buffer, int64_t& size) = 0;
    // Reads the message from the buffer, of which size bytes are valid; returns the bytes consumed, or -1
    // when the buffer ends before the message does (nothing beyond the buffer is read).
    virtual int64_t FromData(std::span<const uint8_t> buffer, int64_t size) = 0;
    // Called after FromData with the length that was offered; checks or post-processes.
    virtual void OnDeserialize(int64_t length) = 0;

    // The message in a new array of exactly its size; none (with "data erro" logged) on failure.
    std::optional<std::vector<uint8_t>> ByteArray();
    // The message in this thread's scratch buffer of Define::SOCKET_TCP_PACKET bytes: the written part, also
    // in size. Valid until the next ByteArray call on the thread. Empty (size 0, "data erro") on failure.
    std::span<const uint8_t> ByteArray(int64_t& size);

    // A new T read from data (length -1: all of it), after OnDeserialize(length). None when the data ends
    // before the message does.
    template <typename T>
    static std::unique_ptr<T> Deserialize(std::span<const uint8_t> data, int64_t length = -1) {
        static_assert(std::is_base_of_v<Packet, T>, "Deserialize makes Packets");
        auto packet = std::make_unique<T>();
        if (length < 0) length = static_cast<int64_t>(data.size());
        if (packet->FromData(data, length) < 0) return nullptr;
        packet->OnDeserialize(length);
        return packet;
    }

    // The message's class name, as log lines show it ("NXBasic.Net.ClientConnectKey").
    virtual std::string ToString() const;
};

} // namespace NXBasic::Net
