/*
 * Turns end points into text and text into end points with inet_ntop and inet_pton. The three
 * ToIPEndPoint overloads form a chain: the whole address is split into host and port, the port
 * text becomes a number, and the last step checks the range and parses the host.
 */
#include "net/NetworkHelper.h"

#include <arpa/inet.h>

#include <charconv>
#include <cstring>
#include <string>

namespace NXBasic::Net {

std::string IPEndPoint::AddressText() const {
    char text[INET6_ADDRSTRLEN] = {};
    const int af = family == AddressFamily::InterNetwork ? AF_INET : AF_INET6;
    if (inet_ntop(af, address.data(), text, sizeof(text)) == nullptr) return {};
    return text;
}

std::string IPEndPoint::ToString() const {
    if (family == AddressFamily::InterNetworkV6) return "[" + AddressText() + "]:" + std::to_string(port);
    return AddressText() + ":" + std::to_string(port);
}

std::optional<IPEndPoint> NetworkHelper::ToIPEndPoint(std::string_view host, int port) {
    if (port < 0 || port > 65535) return std::nullopt;
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    // INET6_ADDRSTRLEN counts the terminating zero, so a host of that length is already too long.
    if (host.empty() || host.size() >= INET6_ADDRSTRLEN) return std::nullopt;
    const std::string text(host);
    IPEndPoint end;
    end.port = static_cast<uint16_t>(port);
    if (inet_pton(AF_INET, text.c_str(), end.address.data()) == 1) {
        end.family = AddressFamily::InterNetwork;
        return end;
    }
    if (inet_pton(AF_INET6, text.c_str(), end.address.data()) == 1) {
        end.family = AddressFamily::InterNetworkV6;
        return end;
    }
    return std::nullopt;
}

std::optional<IPEndPoint> NetworkHelper::ToIPEndPoint(std::string_view host, std::string_view port) {
    int value = 0;
    const char* first = port.data();
    const char* last = port.data() + port.size();
    auto [end, ec] = std::from_chars(first, last, value);
    // Requiring end == last rejects trailing characters such as "80x"; "-1" parses here and fails
    // the range check in the int overload.
    if (port.empty() || ec != std::errc() || end != last) return std::nullopt;
    return ToIPEndPoint(host, value);
}

std::optional<IPEndPoint> NetworkHelper::ToIPEndPoint(std::string_view address) {
    // A bare "::1" splits into host ":" and port "1", and is refused because ":" is no address.
    const size_t colon = address.rfind(':');
    if (colon == std::string_view::npos) return std::nullopt;
    return ToIPEndPoint(address.substr(0, colon), address.substr(colon + 1));
}

}  // namespace NXBasic::Net
