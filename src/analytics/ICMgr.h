// The single entry point for analytics events: the game names an event and a target set, and the manager
// forwards it to every live back end the target names (IcSdkEnum: All reaches every one; otherwise a back
// end is reached only when the target holds every bit of its flag).
//
// The manager lives on a scene object of its own ("ICMgr") that survives scene loads, made on first demand
// by Creat(). Its initialisation reads every configuration asset among the built-in resources (sorted by
// file name), and for each enabled one makes the back end its class name names. One back end per class:
// a second enabled configuration of the same class is skipped with a warning. A back end whose class is
// not registered, or whose Init refuses its configuration, is skipped with an error.
//
// A back end that throws never breaks the caller: each call into a back end is guarded and logged. The
// fan-out walks the back ends by index, so a back end may send further events (or close the manager)
// from inside a call. Main thread only.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ads/IADEventSink.h"
#include "analytics/ICMgrBase.h"
#include "analytics/IcSdkEnum.h"
#include "engine/core/Component.h"

namespace InformationCollection {

class ICMgr : public engine::Component, public NXBasic::AD::IADEventSink {
public:
    enum class FunctionStructEnum {
        SendEvent_KEY = 0,
        SendEvent_KEY_VALUE = 1,
        SendEvent_DICT = 2,
        BuyEvent = 3
    };

    // One call on its way to the back ends; only the members of the forwarded call are set.
    struct FunctionStruct {
        IcSdkEnum icSdkEnum = IcSdkEnum::All;
        std::string key;
        std::string value;
        std::string eventName;
        std::map<std::string, std::string> dict;
        std::string commodityName;
        float price = 0;
        CurrencyEnum currencyEnum = CurrencyEnum::USD;
    };

    // The one manager, made (and initialised) on the first call; needs a running engine.
    static ICMgr* Creat();
    // The manager, or null before Creat and after its engine has shut down.
    static ICMgr* Instance() { return _ins; }

    void SendEvent(const std::string& key, IcSdkEnum target);
    void SendEvent(const std::string& key, const std::string& value, IcSdkEnum target);
    void SendEvent(const std::string& eventName, const std::map<std::string, std::string>& dict,
                   IcSdkEnum target);
    void BuyEvent(const std::string& commodityName, float price, IcSdkEnum target, CurrencyEnum currency);
    // The ad centre's statistic events: to the maker's own back end (WGR) only.
    void SendADEvent(const std::string& eventName) override { SendEvent(eventName, IcSdkEnum::WGR); }
    // Closes every back end once; later events still reach the back ends, which drop what they cannot send.
    void Close();
    void FiltrationSdk(const FunctionStruct& call, FunctionStructEnum kind);

    const std::vector<std::unique_ptr<ICMgrBase>>& ICBases() const { return ICBases_; }

protected:
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

private:
    void Init();
    void AddBackEnd(const ICConfigBase& config, const std::string& origin);
    template <typename F> void Guarded(size_t index, const char* what, F&& call);
    // Calls call(backEnd) for each back end the target reaches, each guarded.
    template <typename F> void ForEachReached(IcSdkEnum target, const char* what, F&& call);

    static inline ICMgr* _ins = nullptr;
    std::vector<std::unique_ptr<ICMgrBase>> ICBases_;
    std::vector<std::string> names_; // the class name of each back end, for the log
    bool closed_ = false;
};

} // namespace InformationCollection
