// The maker's own statistics endpoint: every event becomes one record POSTed by IcWgrMessage.
#pragma once

#include "analytics/ICMgrBase.h"
#include "analytics/IcWgrMessage.h"

namespace IC::IcWgr {

// Holds the one message queue of this back end and passes all work on to it. Init must succeed
// before events count, and OnUpdate must be called each frame, or queued records stop moving once
// the transfer slots are full.
class IcWgrMgr : public InformationCollection::ICMgrBase {
public:
    InformationCollection::IcSdkEnum GetIcSdkEnum() const override {
        return InformationCollection::IcSdkEnum::WGR;
    }
    bool Init(const InformationCollection::ICConfigBase& config) override;
    void SendEvent(const std::string& key) override;
    void SendEvent(const std::string& key, const std::string& value) override;
    void SendEvent(const std::string& eventName, const std::map<std::string, std::string>& dict) override;
    void OnUpdate() override { message_.OnUpdate(); }

    // Read-only access, so that callers can look at the queue's counters without sending through
    // it.
    const IcWgrMessage& message() const { return message_; }

private:
    IcWgrMessage message_;
};

} // namespace IC::IcWgr
