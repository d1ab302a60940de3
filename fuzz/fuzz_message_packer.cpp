// MessagePacker.DeserializeFrom over arbitrary bodies: a body it accepts packs back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "FuzzSupport.h"
#include "base/MemoryStream.h"
#include "net/Define.h"
#include "net/MessagePacker.h"

using namespace NXBasic::Net;
using NXBasic::Common::MemoryStream;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MemoryStream body;
    body.Write(std::span<const uint8_t>(data, size));
    body.SetPosition(size / 2); // the packer reads from index 0 whatever the position
    MessagePacker packer;
    std::optional<MPInfo> info = packer.DeserializeFrom(body);
    // The equality tests both directions: a body one byte short of the header must be refused, and
    // a body that is just the header must be accepted, with a data size of 0.
    fuzzsupport::Check(info.has_value() == (size >= static_cast<size_t>(Define::PACKET_TCP_COMMAND)),
                       "accepted exactly when the header is there");
    if (!info) return 0;
    fuzzsupport::Check(info->dataSize == static_cast<int64_t>(size) - Define::PACKET_TCP_COMMAND,
                       "data size");
    fuzzsupport::Check(info->mainId >= 0 && info->mainId <= 0xFFFF && info->subId >= 0 &&
                           info->subId <= 0xFFFF,
                       "ids are 16-bit");
    MemoryStream& again = packer.SerializeTo(*info);
    // The comparison covers the header as well as the data, so both ids must be written at the
    // place, width and byte order they were read with, and a header byte lost on reading would
    // show here.
    fuzzsupport::Check(again.ToArray() == std::vector<uint8_t>(data, data + size),
                       "packs back to the same bytes");
    return 0;
}
