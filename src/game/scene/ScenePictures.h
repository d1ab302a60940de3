// The game scene's picture atlases, loaded once when the scene is built and given back when it goes. The
// scene's builders and its prefabs (instantiated later: pillars, skins, bursts) take their sprites from the
// scene's one ScenePictures; without one, or without a loader, every look-up answers none and they draw
// their shapes.
#pragma once

#include <string_view>

#include "engine/core/Component.h"
#include "game/scene/SceneAtlas.h"

namespace engine {
class AssetBundleLoader;
}

class ScenePictures final : public engine::Component {
public:
    // Alpha-blended sprites (skins, pickups, blocks, anchor, sparks, shards), additive glows, the skies of
    // the level scenes and their scenery.
    // The panels' cell looks, badges, bars, medals and toggles have an atlas of their own.
    static constexpr std::string_view kSprites = "GameSprites", kGlows = "GameGlows", kSky = "Sky",
                                      kScenery = "Scenery", kPanels = "Panels";

    // Loads the four atlases through the loader; none: nothing is loaded and nothing is logged.
    void Load(engine::AssetBundleLoader* loader);

    const SceneAtlas& sprites() const { return sprites_; }
    const SceneAtlas& glows() const { return glows_; }
    const SceneAtlas& sky() const { return sky_; }
    const SceneAtlas& scenery() const { return scenery_; }
    const SceneAtlas& panels() const { return panels_; }

    // The running scene's pictures, or null.
    static const ScenePictures* Find();

protected:
    void OnDestroy() override;

private:
    engine::AssetBundleLoader* loader_ = nullptr;
    SceneAtlas sprites_, glows_, sky_, scenery_, panels_;
};
