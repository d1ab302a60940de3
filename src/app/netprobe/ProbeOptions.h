// What tetherorb-netprobe was asked to do, and the parsing of its gateway and server addresses.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/GatewayAddress.h"
#include "net/IPEndPoint.h"

namespace netprobe {

struct ProbeOptions {
    std::vector<NXBasic::Net::GatewayAddress> gateways;  // multi-line session
    std::optional<NXBasic::Net::IPEndPoint> single;      // single-line session instead
    int sendCount = 2;
    double heart = 5.0;       // seconds; 0 for a short connection
    int messages = 0;         // game messages to send
    int mainId = 200;
    int subId = 1;
    int size = 16;            // bytes of each message body (at least 4: the sequence number)
    double interval = 0.05;   // seconds between two messages
    double duration = 10.0;   // seconds
    bool verbose = false;
};

// "ID@HOST:PORT" with a numeric host (IPv6 in brackets); none when malformed.
std::optional<NXBasic::Net::GatewayAddress> ParseGateway(std::string_view text);

}  // namespace netprobe
