/*
 * Maps back-end class names to factories, so a back end can be made from the name its
 * configuration gives. The methods share the one map in Factories, and Reset returns it to the
 * built-in entries.
 */
#include "analytics/ICMgrRegistry.h"

#include "analytics/IcWgrMgr.h"
#include "analytics/TalkingDataMgr.h"

namespace InformationCollection {

namespace {
void AddBuiltIns(std::map<std::string, ICMgrRegistry::Factory, std::less<>>& factories) {
    factories["IC.Analytics.TalkingDataMgr"] = [] {
        return std::make_unique<IC::Analytics::TalkingDataMgr>();
    };
    factories["IC.IcWgr.IcWgrMgr"] = [] { return std::make_unique<IC::IcWgr::IcWgrMgr>(); };
}
} // namespace

std::map<std::string, ICMgrRegistry::Factory, std::less<>>& ICMgrRegistry::Factories() {
    // Built on first use, so Register works even when called during static initialisation.
    static std::map<std::string, Factory, std::less<>> factories = [] {
        std::map<std::string, Factory, std::less<>> f;
        AddBuiltIns(f);
        return f;
    }();
    return factories;
}

void ICMgrRegistry::Register(std::string className, Factory factory) {
    // An existing name, a built-in one included, gets the new factory.
    Factories()[std::move(className)] = std::move(factory);
}

void ICMgrRegistry::Unregister(std::string_view className) {
    auto& f = Factories();
    if (auto it = f.find(className); it != f.end()) f.erase(it);
}

std::unique_ptr<ICMgrBase> ICMgrRegistry::Make(std::string_view className) {
    auto& f = Factories();
    auto it = f.find(className);
    return it == f.end() ? nullptr : it->second();
}

void ICMgrRegistry::Reset() {
    // Cleared first, since adding the built-ins alone would leave other names in place.
    Factories().clear();
    AddBuiltIns(Factories());
}

} // namespace InformationCollection
