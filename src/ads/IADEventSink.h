// Where the ad centre sends its statistic events: the maker's own statistics back end only. The analytics
// manager implements it (an event to its WGR back end).
#pragma once

#include <string>

namespace NXBasic::AD {

class IADEventSink {
public:
    virtual ~IADEventSink() = default;
    virtual void SendADEvent(const std::string& eventName) = 0;
};

} // namespace NXBasic::AD
