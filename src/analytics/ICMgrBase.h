// One analytics back end. ICMgr makes one per enabled configuration, by the class name the configuration
// names (ICMgrRegistry), and forwards each event whose target names it.
#pragma once

#include <map>
#include <string>

#include "analytics/ICConfigBase.h"
#include "analytics/IcSdkEnum.h"

namespace InformationCollection {

class ICMgrBase {
public:
    virtual ~ICMgrBase() = default;

    virtual IcSdkEnum GetIcSdkEnum() const = 0;
    // False when the configuration cannot work (logged by the back end); the manager then drops it.
    virtual bool Init(const ICConfigBase& config) = 0;
    virtual void SendEvent(const std::string& key) = 0;
    virtual void SendEvent(const std::string& key, const std::string& value) = 0;
    virtual void SendEvent(const std::string& eventName, const std::map<std::string, std::string>& dict) = 0;
    virtual void BuyEvent(const std::string& commodityName, float price, CurrencyEnum currency) {
        (void)commodityName, (void)price, (void)currency;
    }
    virtual void OnUpdate() {}
    virtual void Close() {}
    virtual void OnAppPause(bool paused) { (void)paused; }
};

} // namespace InformationCollection
