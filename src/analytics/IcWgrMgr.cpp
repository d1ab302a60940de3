/*
 * Adapts the three event forms to the single Send of IcWgrMessage, always with an empty sub key.
 */
#include "analytics/IcWgrMgr.h"

#include "analytics/IcWgrConfig.h"

namespace IC::IcWgr {

bool IcWgrMgr::Init(const InformationCollection::ICConfigBase& config) {
    // A configuration of another type makes this reference cast throw std::bad_cast; it does not
    // return false.
    const auto& wgr = dynamic_cast<const IcWgrConfig&>(config);
    return message_.Init(wgr.TypeID, wgr.Url);
}

void IcWgrMgr::SendEvent(const std::string& key) {
    message_.Send(key, "", {});
}

void IcWgrMgr::SendEvent(const std::string& key, const std::string& value) {
    // The key appears twice in the record: as its main key and as the name of the one dictionary
    // entry.
    message_.Send(key, "", {{key, value}});
}

void IcWgrMgr::SendEvent(const std::string& eventName, const std::map<std::string, std::string>& dict) {
    message_.Send(eventName, "", dict);
}

} // namespace IC::IcWgr
