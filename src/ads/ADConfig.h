// A network's configuration asset: its ad units (code ids) by kind. Assets are JSON files among the
// built-in resources, read by the reader registered for the asset's name ("UnionConfig" reads
// "UnionConfig_Android").
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/ADType.h"

namespace NXBasic::AD {

class ADConfig {
public:
    struct ADStruct {
        std::string adUnitId;
        bool used = false; // taken by a live unit; not stored in the asset
    };

    virtual ~ADConfig() = default;
    // The entries of that kind, or null when the network has no such kind. Stable for the asset's life.
    virtual std::vector<ADStruct>* GetADInfo(ADType type) = 0;

    using Reader = std::function<std::unique_ptr<ADConfig>(const std::string& text)>;
    // Loads the built-in resource `name` + "_Android" with the reader registered for `name`; null when the
    // resource is missing, no reader knows the name, or the reader refuses the text.
    static std::unique_ptr<ADConfig> LoadAsset(const std::string& name);
};

} // namespace NXBasic::AD
