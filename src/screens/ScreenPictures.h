// The screens' pictures (tools/pictures/make_screen_pictures.js): the countdown ring and its track, the
// coin and the video mark, one atlas loaded when the screens are attached and given back with the scene.
// Without a loader, or with the atlas missing, every look-up answers none and the screens draw their
// rounded shapes there.
#pragma once

#include <memory>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/render/Sprite.h"
#include "game/scene/SceneAtlas.h"

namespace engine {
class AssetBundleLoader;
}

class ScreenPictures final : public engine::Component {
public:
    static constexpr std::string_view kAtlas = "ScreenSprites";

    void Load(engine::AssetBundleLoader* loader);
    std::shared_ptr<engine::Sprite> Find(std::string_view name) const { return atlas_.Find(name); }

protected:
    void OnDestroy() override;

private:
    engine::AssetBundleLoader* loader_ = nullptr;
    SceneAtlas atlas_;
};
