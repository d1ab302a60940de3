/*
 * Turns the countries' pictures into sprites indexed by country id and keeps their asset handles
 * in held_, which OnDestroy gives back through the same loader.
 */
#include "game/scene/CountryFlags.h"

#include <algorithm>
#include <string>

#include "engine/assets/AssetBundleLoader.h"
#include "engine/core/Engine.h"
#include "engine/render/RenderSystem.h"
#include "game/config/CountryConfig.h"
#include "game/scene/SceneAtlas.h"

std::vector<std::shared_ptr<engine::Sprite>> CountryFlags::Load(engine::AssetBundleLoader* loader,
                                                                const std::vector<CountryItem>& countries) {
    // Starting at -1 makes an empty table give an empty vector; ids 1 and 3 give four entries, 0
    // and 2 staying null.
    int highest = -1;
    for (const CountryItem& c : countries)
        highest = std::max(highest, c.ID);
    std::vector<std::shared_ptr<engine::Sprite>> flags(static_cast<size_t>(highest + 1));
    auto* render = gameObject().engine().FindSystem<engine::RenderSystem>();
    if (!loader || !render) return flags;
    loader_ = loader;
    for (const CountryItem& c : countries) {
        // A negative id has no slot, and of rows sharing an id the first that got a picture wins.
        if (c.ID < 0 || flags[static_cast<size_t>(c.ID)]) continue;
        const std::string path = std::string(SceneAtlas::kFolder) + "Flags/" + std::to_string(c.ID) + ".png";
        engine::TextureRef picture = render->textures().Load(*loader, path);
        // Held before the placeholder test, so a handle that came with a placeholder is released
        // too.
        if (picture.asset) held_.push_back(picture.asset);
        if (picture.placeholder) continue;
        flags[static_cast<size_t>(c.ID)] = std::make_shared<engine::Sprite>(
            picture.texture,
            engine::TextureRect{0, 0, static_cast<float>(picture.texture->width()),
                                static_cast<float>(picture.texture->height())},
            engine::Vector2{0.5f, 0.5f}, 100.0f, "Flags/" + std::to_string(c.ID));
    }
    return flags;
}

void CountryFlags::OnDestroy() {
    // A loader destroyed first can't take the handles back, so they are only dropped.
    if (loader_ && !loader_->IsDestroyed())
        for (engine::AssetHandle& h : held_)
            loader_->Release(h);
    held_.clear();
    loader_ = nullptr;
}
