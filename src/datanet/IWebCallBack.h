// The receiver of one HTTP GET of HttpQuest: the answer body, or an error text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace NXBasic::Common {

class IWebCallBack {
public:
    virtual ~IWebCallBack() = default;
    virtual void Send(const std::string& url, const std::vector<uint8_t>& d) = 0;
    virtual void Error(const std::string& url, const std::string& e) = 0;
};

} // namespace NXBasic::Common
