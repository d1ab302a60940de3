// The maker's endpoint back end's configuration: the game's id there and the endpoint's address.
#pragma once

#include <cstdint>

#include "analytics/ICConfigBase.h"

namespace IC::IcWgr {

class IcWgrConfig : public InformationCollection::ICConfigBase {
public:
    std::string IcMgrPath() const override { return "IC.IcWgr.IcWgrMgr"; }

    int32_t TypeID = 0;
    std::string Url;
};

} // namespace IC::IcWgr
