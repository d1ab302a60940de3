/*
 * Fills five atlases through one loader and hands their references back through that same loader
 * on destruction.
 */
#include "game/scene/ScenePictures.h"

#include "engine/assets/AssetBundleLoader.h"
#include "engine/core/Engine.h"
#include "engine/render/RenderSystem.h"

void ScenePictures::Load(engine::AssetBundleLoader* loader) {
    auto* render = gameObject().engine().FindSystem<engine::RenderSystem>();
    // A missing loader or render system returns before loader_ is set, so every atlas stays empty
    // and OnDestroy has nothing to release.
    if (!loader || !render) return;
    loader_ = loader;
    sprites_ = SceneAtlas::Load(*loader, render->textures(), kSprites);
    glows_ = SceneAtlas::Load(*loader, render->textures(), kGlows);
    sky_ = SceneAtlas::Load(*loader, render->textures(), kSky);
    scenery_ = SceneAtlas::Load(*loader, render->textures(), kScenery);
    panels_ = SceneAtlas::Load(*loader, render->textures(), kPanels);
}

const ScenePictures* ScenePictures::Find() {
    return engine::FindObjectOfType<ScenePictures>();
}

void ScenePictures::OnDestroy() {
    if (!loader_) return;
    for (SceneAtlas* atlas : {&sprites_, &glows_, &sky_, &scenery_, &panels_})
        atlas->Release(*loader_);
    loader_ = nullptr;
}
