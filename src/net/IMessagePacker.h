// How a session turns its messages into packet bodies and back.
#pragma once

#include <optional>
#include <span>

#include "base/MemoryStream.h"

namespace NXBasic::Net {

template <typename T> class IMessagePacker {
public:
    virtual ~IMessagePacker() = default;
    // The packed body in the packer's own stream, valid until the next SerializeTo.
    virtual NXBasic::Common::MemoryStream& SerializeTo(const T& message) = 0;
    // The message of a body (the stream's content from index 0), or none when the body cannot be read.
    virtual std::optional<T> DeserializeFrom(const NXBasic::Common::MemoryStream& stream) = 0;
    virtual void Dispose() = 0;
};

} // namespace NXBasic::Net
