#include "game/scene/ScenePictures.h"

#include "engine/assets/AssetBundleLoader.h"
#include "engine/core/Engine.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/TextureCache.h"

void ScenePictures::Load(engine::AssetBundleLoader* loader) {
    auto* render = gameObject().engine().FindSystem<engine::RenderSystem>();
    if (!loader || !render) return;
    loader_ = loader;
    sprites_ = SceneAtlas::Load(*loader, render->textures(), kSprites);
    glows_ = SceneAtlas::Load(*loader, render->textures(), kGlows);
    sky_ = SceneAtlas::Load(*loader, render->textures(), kSky);
    scenery_ = SceneAtlas::Load(*loader, render->textures(), kScenery);
    panels_ = SceneAtlas::Load(*loader, render->textures(), kPanels);
}

std::shared_ptr<engine::Sprite> ScenePictures::Picture(const std::string& name) const {
    if (auto found = pictures_.find(name); found != pictures_.end()) return found->second.sprite;
    Single& single = pictures_[name];
    auto* render = loader_ ? gameObject().engine().FindSystem<engine::RenderSystem>() : nullptr;
    if (!render) return nullptr;
    engine::TextureRef picture =
        render->textures().Load(*loader_, std::string(SceneAtlas::kFolder) + name + ".png");
    single.asset = picture.asset;
    if (!picture.placeholder) {
        const engine::TextureRect whole{0, 0, static_cast<float>(picture.texture->width()),
                                        static_cast<float>(picture.texture->height())};
        single.sprite = std::make_shared<engine::Sprite>(picture.texture, whole, engine::Vector2{0.5f, 0.5f},
                                                         100.0f, name);
    }
    return single.sprite;
}

const ScenePictures* ScenePictures::Find() {
    return engine::FindObjectOfType<ScenePictures>();
}

void ScenePictures::OnDestroy() {
    if (!loader_) return;
    for (SceneAtlas* atlas : {&sprites_, &glows_, &sky_, &scenery_, &panels_})
        atlas->Release(*loader_);
    for (auto& [name, single] : pictures_)
        if (single.asset && !loader_->IsDestroyed()) loader_->Release(single.asset);
    pictures_.clear();
    loader_ = nullptr;
}
