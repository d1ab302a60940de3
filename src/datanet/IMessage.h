// What every message of the HTTP transport is: body bytes out, and (for those that decode themselves) body
// bytes in.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace Halvard::DataNet {

class IMessage {
public:
    virtual ~IMessage() = default;
    virtual void ToData(std::vector<uint8_t>& bytes) const = 0;
    virtual void FromData(std::span<const uint8_t> bytes) = 0;
};

} // namespace Halvard::DataNet
