// The TalkingData back end: events go to the vendor's SDK (src/sdk/talkingdata), under an anonymous account
// named by the SDK's device id.
#pragma once

#include "analytics/ICMgrBase.h"

namespace talkingdata {
class TDGAAccount;
}

namespace IC::Analytics {

class TalkingDataMgr : public InformationCollection::ICMgrBase {
public:
    InformationCollection::IcSdkEnum GetIcSdkEnum() const override {
        return InformationCollection::IcSdkEnum::TalkingData;
    }
    bool Init(const InformationCollection::ICConfigBase& config) override;
    void SendEvent(const std::string& key) override;
    void SendEvent(const std::string& key, const std::string& value) override;
    void SendEvent(const std::string& eventName, const std::map<std::string, std::string>& dict) override;
    void Close() override;

    talkingdata::TDGAAccount* account = nullptr;
};

} // namespace IC::Analytics
