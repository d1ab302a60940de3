// A numeric IP address (IPv4 or IPv6) and a port: where a channel connects to or what it accepted from.
// Built by NetworkHelper from text; the socket layer converts it to its own end point type.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace NXBasic::Net {

enum class AddressFamily : uint8_t { InterNetwork, InterNetworkV6 };

struct IPEndPoint {
    AddressFamily family = AddressFamily::InterNetwork;
    // Network byte order; an IPv4 address uses the first 4 bytes.
    std::array<uint8_t, 16> address{};
    uint16_t port = 0;

    // "127.0.0.1:5000", or "[::1]:5000" for IPv6.
    std::string ToString() const;
    // The address alone, without the port.
    std::string AddressText() const;

    friend bool operator==(const IPEndPoint&, const IPEndPoint&) = default;
};

}  // namespace NXBasic::Net
