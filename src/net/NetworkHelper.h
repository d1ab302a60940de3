// Parsing of end point text. Hosts must be numeric addresses: there is no name lookup, so a malformed
// address or an out-of-range port gives no end point instead of blocking or guessing.
#pragma once

#include <optional>
#include <string_view>

#include "net/IPEndPoint.h"

namespace NXBasic::Net {

class NetworkHelper {
public:
    // host: "127.0.0.1" or "::1" (brackets allowed around IPv6); port: decimal 0..65535.
    static std::optional<IPEndPoint> ToIPEndPoint(std::string_view host, std::string_view port);
    static std::optional<IPEndPoint> ToIPEndPoint(std::string_view host, int port);
    // "host:port", split at the last colon ("[::1]:80" and "::1:80" both work).
    static std::optional<IPEndPoint> ToIPEndPoint(std::string_view address);
};

}  // namespace NXBasic::Net
