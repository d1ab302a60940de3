// The configuration of one analytics back end: a JSON asset among the built-in resources whose "$type"
// names the configuration class, for example
//
//   { "$type": "IcWgrConfig", "isEnabled": true, "TypeID": 8, "Url": "${StatisticsServiceUrl}/IcWgr/Record" }
//
// Text values may name settings as ${Name}: the setting's value takes their place when the asset is read,
// so service addresses stay settings. IcMgrPath is the full class name of the back end the configuration
// makes.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace InformationCollection {

class ICConfigBase {
public:
    virtual ~ICConfigBase() = default;
    virtual std::string IcMgrPath() const = 0;

    bool isEnabled = false;

    // The configuration a resource's text holds; null when it is no configuration asset (not a JSON object
    // with a known "$type"). A known type with fields of the wrong kind is null with an error logged.
    static std::unique_ptr<ICConfigBase> FromJson(std::string_view text, std::string_view origin);
};

} // namespace InformationCollection
