// The addresses a session is given: one gateway line (id, numeric IP address, port), and the address
// argument of a multi-line session (its gateway lines and on how many of them each message is sent).
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "net/IPEndPoint.h"

namespace NXBasic::Net {

class GatewayAddress {
public:
    GatewayAddress() = default;
    GatewayAddress(uint16_t id, std::string address, uint16_t port)
        : nID(id), strAddress(std::move(address)), nPort(port) {}

    uint16_t nID = 0;
    std::string strAddress;  // a numeric IPv4 or IPv6 address
    uint16_t nPort = 0;
};

// MutilSession::AddressInfo.
class GatewayAddressInfo {
public:
    std::vector<GatewayAddress> address;
    int32_t sendCount = 1;
};

// What Session::SetAddress accepts: a single server, a set of gateways, or nothing. A session given a kind
// it does not use treats it as no address.
using SessionAddress = std::variant<std::monostate, IPEndPoint, GatewayAddressInfo>;

}  // namespace NXBasic::Net
