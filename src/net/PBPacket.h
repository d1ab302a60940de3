// A packet whose body is a protocol-buffers message: ToData writes the message's encoding at the start of
// the buffer, FromData merges an encoding into Value. It is meant for top-level bodies, never nested in a
// VPacketBase message.
#pragma once

#include <google/protobuf/io/coded_stream.h>

#include <climits>
#include <cstdint>
#include <span>

#include "logging/LogHelper.h"
#include "logging/XDebug.h"
#include "net/Packet.h"

namespace NXBasic::Net {

template <typename T> class PBPacket : public Packet {
public:
    T Value;

    int64_t ToData(std::span<uint8_t> buffer, int64_t& size) override {
        size = 0;
        size_t length = Value.ByteSizeLong();
        if (length > buffer.size() || length > static_cast<size_t>(INT_MAX)) {
            NXBasic::Common::XDebug::LogErrorFormat(NXBasic::Common::LogHelper::Net,
                                                    "PBPacket ToData buffer too small:{0},{1}", length,
                                                    buffer.size());
            return 0;
        }
        Value.SerializeWithCachedSizesToArray(buffer.data());
        size = static_cast<int64_t>(length);
        return size;
    }

    int64_t FromData(std::span<const uint8_t> buffer, int64_t size) override {
        if (size < 0 || static_cast<uint64_t>(size) > buffer.size())
            size = static_cast<int64_t>(buffer.size());
        if (size > INT_MAX) size = INT_MAX;
        google::protobuf::io::CodedInputStream input(buffer.data(), static_cast<int>(size));
        if (!Value.MergeFromCodedStream(&input)) {
            NXBasic::Common::XDebug::LogErrorFormat(NXBasic::Common::LogHelper::Net,
                                                    "PBPacket FromData error:{0},{1}", Value.GetTypeName(),
                                                    size);
            return -1;
        }
        return size;
    }

    void OnDeserialize(int64_t) override {}
};

} // namespace NXBasic::Net
