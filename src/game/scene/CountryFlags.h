// The country flags: one picture per country of the country table, "Flags/<ID>.png" under the scene's
// textures, loaded once when the scene is built (through the scene's loader into the texture cache) and
// given back when the scene goes. The game manager's `flags` holds them by country id, so that the start
// screen (the own flag, the leaders') and the country picker read them from there.
#pragma once

#include <memory>
#include <vector>

#include "engine/assets/AssetHandle.h"
#include "engine/core/Component.h"
#include "engine/render/Sprite.h"

namespace engine {
class AssetBundleLoader;
}
class CountryItem;

class CountryFlags final : public engine::Component {
public:
    // The flags by country id: as many entries as the highest id + 1; an id without a row, or whose
    // picture could not be read (logged by the loader), holds none. Without a loader or a renderer
    // every entry is none and nothing is logged.
    std::vector<std::shared_ptr<engine::Sprite>> Load(engine::AssetBundleLoader* loader,
                                                      const std::vector<CountryItem>& countries);

protected:
    void OnDestroy() override;

private:
    engine::AssetBundleLoader* loader_ = nullptr;
    std::vector<engine::AssetHandle> held_;
};
