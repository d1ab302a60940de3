// The JSON form of the answer callbacks: the body as UTF-8 text, parsed into a JSON tree. Kept apart from
// WedCallBackNS.h so that only its users pay for the JSON header.
#pragma once

#include <nlohmann/json.hpp>

#include "datanet/WedCallBackNS.h"

namespace NXBasic::Common {

class WedCallBackJS : public WedCallBackNS<nlohmann::json> {
public:
    using WedCallBackNS::WedCallBackNS;
    std::optional<nlohmann::json> ConvertData(const std::vector<uint8_t>& d, std::string& error) override {
        nlohmann::json tree = nlohmann::json::parse(WedCallBackSS::Text(d), nullptr, false);
        if (tree.is_discarded()) {
            error = "the answer is not JSON";
            return std::nullopt;
        }
        return tree;
    }
};

} // namespace NXBasic::Common
