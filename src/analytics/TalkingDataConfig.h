// The TalkingData back end's configuration: the vendor's application key and the distribution channel.
#pragma once

#include "analytics/ICConfigBase.h"

namespace IC::Analytics {

class TalkingDataConfig : public InformationCollection::ICConfigBase {
public:
    std::string IcMgrPath() const override { return "IC.Analytics.TalkingDataMgr"; }

    std::string Appkey;
    std::string ChannleId;
};

} // namespace IC::Analytics
