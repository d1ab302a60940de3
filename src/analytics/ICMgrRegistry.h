// Analytics back ends by full class name ("IC.Analytics.TalkingDataMgr", "IC.IcWgr.IcWgrMgr"): the
// factories that configurations name. A name without a factory makes no back end.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "analytics/ICMgrBase.h"

namespace InformationCollection {

class ICMgrRegistry {
public:
    using Factory = std::function<std::unique_ptr<ICMgrBase>()>;

    static void Register(std::string className, Factory factory);
    static void Unregister(std::string_view className);
    // A new back end of the class, or null when no factory has that name.
    static std::unique_ptr<ICMgrBase> Make(std::string_view className);
    // Back to the two built-in back ends only.
    static void Reset();

private:
    static std::map<std::string, Factory, std::less<>>& Factories();
};

} // namespace InformationCollection
