/*
 * Turns a JSON manifest and the picture it names into sprites made on demand. Load sets the
 * texture only after both files have passed their checks, so a null texture is the one sign of an
 * atlas that did not load, and Find tests just that. Find is const but fills a sprite cache and a
 * set of reported names without a lock, so an atlas is for one thread at a time. Release must be
 * given the loader that Load used.
 */
#include "game/scene/SceneAtlas.h"

#include <nlohmann/json.hpp>

#include "engine/assets/AssetBundleLoader.h"
#include "engine/core/Debug.h"
#include "engine/render/TextureCache.h"

namespace {

// Integers and fractions both count as numbers. On false, out keeps its old value.
bool Number(const nlohmann::json& record, const char* key, float& out) {
    auto it = record.find(key);
    if (it == record.end() || !it->is_number()) return false;
    out = it->get<float>();
    return true;
}

} // namespace

bool SceneAtlas::ParseManifest(std::string_view text, Manifest& out, std::string& error) {
    // The false turns exceptions off: text that is not JSON gives a discarded value, which is not
    // an object either, so both cases end in the same error.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (!doc.is_object()) {
        error = "not a JSON object";
        return false;
    }
    auto picture = doc.find("picture");
    auto width = doc.find("width");
    auto height = doc.find("height");
    auto sprites = doc.find("sprites");
    // Each type is tested before get() is called, because get() throws on a mismatch. The sizes
    // must be written as integers: 512.0 is refused.
    if (picture == doc.end() || !picture->is_string() || width == doc.end() || !width->is_number_integer() ||
        height == doc.end() || !height->is_number_integer() || sprites == doc.end() ||
        !sprites->is_object()) {
        error = "it needs \"picture\", \"width\", \"height\" and \"sprites\"";
        return false;
    }
    // Filled as a local and moved out at the end, so a manifest that fails halfway leaves out
    // untouched.
    Manifest m;
    m.picture = picture->get<std::string>();
    m.width = width->get<int>();
    m.height = height->get<int>();
    // Load appends this name straight to kFolder, so it may not contain a folder part.
    if (m.picture.empty() || m.picture.find('/') != std::string::npos || m.width <= 0 || m.height <= 0) {
        error = "the picture must be a file name beside the manifest, of a positive size";
        return false;
    }
    // An empty object passes and gives an atlas in which every look-up fails.
    for (const auto& [name, record] : sprites->items()) {
        Entry e;
        // The const operator[] may only be used on a key that exists, hence contains() first. The
        // pointer stays null otherwise, and the chain below tests it before looking inside.
        const nlohmann::json* pivot =
            record.is_object() && record.contains("pivot") ? &record["pivot"] : nullptr;
        const bool ok = record.is_object() && Number(record, "x", e.rect.x) &&
                        Number(record, "y", e.rect.y) && Number(record, "width", e.rect.width) &&
                        Number(record, "height", e.rect.height) &&
                        Number(record, "pixelsPerUnit", e.pixelsPerUnit) && pivot && pivot->is_array() &&
                        pivot->size() == 2 && (*pivot)[0].is_number() && (*pivot)[1].is_number();
        if (!ok) {
            error = "sprite '" + name + "' needs x, y, width, height, pivot [x, y] and pixelsPerUnit";
            return false;
        }
        e.pivot = {(*pivot)[0].get<float>(), (*pivot)[1].get<float>()};
        // Touching the edge is allowed: in a picture 512 wide, x 448 with width 64 passes and x
        // 449 does not.
        if (e.rect.x < 0 || e.rect.y < 0 || e.rect.width <= 0 || e.rect.height <= 0 ||
            e.rect.x + e.rect.width > static_cast<float>(m.width) ||
            e.rect.y + e.rect.height > static_cast<float>(m.height) || !(e.pixelsPerUnit > 0)) {
            error = "sprite '" + name + "' does not lie inside the picture";
            return false;
        }
        m.sprites.emplace(name, e);
    }
    out = std::move(m);
    return true;
}

// Every early return hands back an atlas that has its name but no texture, so loaded() is false
// and Find answers none.
SceneAtlas SceneAtlas::Load(engine::AssetBundleLoader& loader, engine::TextureCache& textures,
                            std::string_view name) {
    SceneAtlas atlas;
    atlas.name_ = std::string(name);
    const std::string manifestPath = std::string(kFolder) + atlas.name_ + ".json";
    engine::AssetHandle manifest = loader.LoadAsset(manifestPath);
    if (!manifest) {
        // The loader has logged the error naming the file.
        engine::Debug::LogWarning("Atlas '" + manifestPath +
                                  "' is missing: the scene draws its shapes instead");
        return atlas;
    }
    std::string error;
    const bool parsed = ParseManifest(manifest.Text(), atlas.manifest_, error);
    // ParseManifest has copied what it needs, so the handle goes back before the result is tested
    // and both outcomes release it.
    loader.Release(manifest);
    if (!parsed) {
        engine::Debug::LogError("Atlas '" + manifestPath + "' cannot be used (" + error +
                                "): the scene draws its shapes instead");
        return atlas;
    }
    const std::string picturePath = std::string(kFolder) + atlas.manifest_.picture;
    engine::TextureRef picture = textures.Load(loader, picturePath);
    // The placeholder texture is not kept, since with it Find would hand out sprites and the scene
    // would not fall back to its shapes. A reference that came with it is returned here, as
    // Release() will not know of it.
    if (picture.placeholder) {
        if (picture.asset) loader.Release(picture.asset);
        return atlas; // the texture cache has named the picture
    }
    // The rectangles were checked against the manifest's size only, so they hold for the texture
    // only if the two sizes agree.
    if (picture.texture->width() != atlas.manifest_.width ||
        picture.texture->height() != atlas.manifest_.height) {
        engine::Debug::LogError(
            "Atlas '" + manifestPath + "' is for a picture of " + std::to_string(atlas.manifest_.width) +
            " x " + std::to_string(atlas.manifest_.height) + " but '" + picturePath + "' is " +
            std::to_string(picture.texture->width()) + " x " + std::to_string(picture.texture->height()) +
            ": the scene draws its shapes instead");
        loader.Release(picture.asset);
        return atlas;
    }
    atlas.texture_ = picture.texture;
    atlas.picture_ = picture.asset;
    return atlas;
}

std::shared_ptr<engine::Sprite> SceneAtlas::Find(std::string_view sprite) const {
    if (!texture_) return nullptr;
    // The maps compare with std::less<>, so a string_view is looked up without building a string.
    if (auto made = made_.find(sprite); made != made_.end()) return made->second;
    auto entry = manifest_.sprites.find(sprite);
    if (entry == manifest_.sprites.end()) {
        // emplace reports true only for a name not yet in the set, so a sprite asked for
        // repeatedly is logged once.
        if (reported_.emplace(sprite).second)
            engine::Debug::LogError("Atlas '" + name_ + "' has no sprite '" + std::string(sprite) +
                                    "': the scene draws a shape instead");
        return nullptr;
    }
    const Entry& e = entry->second;
    auto made =
        std::make_shared<engine::Sprite>(texture_, e.rect, e.pivot, e.pixelsPerUnit, std::string(sprite));
    made_.emplace(std::string(sprite), made);
    return made;
}

// The loader object must still exist, because it is asked whether it was destroyed; if it was, the
// handle is just dropped. Sprites already handed out live on through their own shared pointers,
// while later calls of Find answer none.
void SceneAtlas::Release(engine::AssetBundleLoader& loader) {
    if (picture_ && !loader.IsDestroyed()) loader.Release(picture_);
    picture_ = {};
    texture_ = nullptr;
    made_.clear();
}
