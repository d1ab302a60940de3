// The field-walking reader over arbitrary message bytes.
//
// Input: byte 0 picks the message class and byte 1 the length offered (all, or a prefix); the rest is the
// body. Whatever the bytes, nothing outside them is read; a message that reads successfully writes back
// exactly the bytes it consumed (for classes whose fields have one encoding per value).
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "FuzzSupport.h"
#include "net/Define.h"
#include "net/GatewayMessages.h"
#include "net/VPacketBase.h"

using namespace NXBasic::Net;

namespace {

enum class Colour : uint16_t { Red = 1 };

// A message with every shape the walker handles.
struct Everything : VPacketBase {
    uint8_t tag = 0;
    Colour colour = Colour::Red;
    ClientConnectKey key;
    std::array<char16_t, 3> name{};
    std::vector<uint8_t> blob = std::vector<uint8_t>(5);
    Array2D<int16_t> grid{2, 3};
    std::vector<std::unique_ptr<CMD_GW_S_ResultBind3>> binds =
        std::vector<std::unique_ptr<CMD_GW_S_ResultBind3>>(2);
    CMD_GW_C_Register2 reg;
    double real = 0;
    uint64_t wide = 0;
    void Fields(FieldWalker& w) override {
        w(tag, "tag")(colour, "colour")(key, "key")(name, "name")(blob, "blob");
        w(grid, "grid")(binds, "binds")(reg, "reg")(real, "real")(wide, "wide");
    }
};

// Hand-written reading: strings to their terminator, the general form and masked groups.
struct HandRead : VPacketBase {
    std::array<char16_t, 6> text{};
    std::array<uint8_t, 4> bytes{};
    uint32_t value = 0;
    uint16_t masked = 0;
    bool flag = false;
    int64_t FromData(std::span<const uint8_t> buffer, int64_t size) override {
        ResetReadOnly(buffer, size);
        StringPacketed(text);
        AStringPacketed(bytes);
        DataPacketed(PacketKind::UInt32, value);
        nMask = value;
        DataPacketMasked(masked, 1);
        ArrayPacketMasked(bytes, 4, 2);
        DataPacketed(flag);
        return Failed() ? -1 : Offset();
    }
};

template <typename T> void ReadAndCheck(std::span<const uint8_t> body, int64_t length, bool exactRoundTrip) {
    std::unique_ptr<T> message = Packet::Deserialize<T>(body, length);
    if (!message || !exactRoundTrip) return;
    std::vector<uint8_t> out(Define::SOCKET_TCP_PACKET);
    int64_t size = 0;
    message->ToData(out, size);
    fuzzsupport::Check(size >= 0 && static_cast<size_t>(size) <= body.size(),
                       "a read message fits what it read");
    fuzzsupport::Check(std::equal(out.begin(), out.begin() + size, body.begin()), "writes back what it read");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    // An exact-size copy, so that the sanitizer sees any read past the end.
    std::vector<uint8_t> copy(data + 2, data + size);
    std::span<const uint8_t> body(copy);
    int64_t length = data[1] < 128 ? -1 : static_cast<int64_t>(data[1] - 128);
    switch (data[0] % 11) {
        case 0:
            ReadAndCheck<ClientConnectKey>(body, length, true);
            break;
        case 1:
            ReadAndCheck<CMD_GW_C_Register2>(body, length, true);
            break;
        case 2:
            ReadAndCheck<CMD_GW_S_ResultBind3>(body, length, true);
            break;
        case 3:
            ReadAndCheck<CMD_GW_S_ResultBind2>(body, length, true);
            break;
        case 4:
            ReadAndCheck<CMD_GW_S_ResultRegister3>(body, length, true);
            break;
        case 5:
            ReadAndCheck<CMD_GW_S_ResultRegister2>(body, length, true);
            break;
        case 6:
            ReadAndCheck<CMD_GW_S_CloseConnect3>(body, length, true);
            break;
        case 7:
            ReadAndCheck<CMD_GW_S_CloseConnect2>(body, length, true);
            break;
        case 8:
            ReadAndCheck<Everything>(body, length, true);
            break;
        case 9:
            ReadAndCheck<HandRead>(body, length, false);
            break;
        default: {
            // A nested reader starts where its parent stands: read the same body at every start offset.
            Everything message;
            for (size_t start = 0; start < std::min<size_t>(body.size(), 8); ++start)
                (void)message.FromData(body.subspan(start), static_cast<int64_t>(body.size() - start));
            break;
        }
    }
    return 0;
}
