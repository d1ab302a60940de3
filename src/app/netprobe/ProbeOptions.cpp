/*
 * Reads a gateway's id and endpoint from one piece of text, giving nothing when either part does
 * not parse.
 */
#include "netprobe/ProbeOptions.h"

#include <charconv>

#include "net/NetworkHelper.h"

namespace netprobe {

std::optional<NXBasic::Net::GatewayAddress> ParseGateway(std::string_view text) {
    const size_t at = text.find('@');
    if (at == std::string_view::npos || at == 0) return std::nullopt;
    unsigned id = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + at, id);
    // The number must fill everything before the '@', so "12x@" is refused; 65536 is too, as the
    // cast would wrap it to 0.
    if (ec != std::errc() || end != text.data() + at || id > 0xFFFF) return std::nullopt;
    auto endPoint = NXBasic::Net::NetworkHelper::ToIPEndPoint(text.substr(at + 1));
    if (!endPoint) return std::nullopt;
    return NXBasic::Net::GatewayAddress(static_cast<uint16_t>(id), endPoint->AddressText(), endPoint->port);
}

}  // namespace netprobe
