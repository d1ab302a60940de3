/*
 * Remembers the loader that filled the atlas, because OnDestroy must release through that same
 * one; Load does nothing when the loader or render system is absent.
 */
#include "screens/ScreenPictures.h"

#include "engine/assets/AssetBundleLoader.h"
#include "engine/core/Engine.h"
#include "engine/render/RenderSystem.h"

void ScreenPictures::Load(engine::AssetBundleLoader* loader) {
    auto* render = gameObject().engine().FindSystem<engine::RenderSystem>();
    if (!loader || !render) return;
    loader_ = loader;
    atlas_ = SceneAtlas::Load(*loader, render->textures(), kAtlas);
}

void ScreenPictures::OnDestroy() {
    if (loader_) atlas_.Release(*loader_);
    loader_ = nullptr;
}
