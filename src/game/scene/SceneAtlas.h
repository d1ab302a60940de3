// One atlas of the game scene's pictures: a PNG and its manifest next to it, both made by
// tools/pictures/make_pictures.js. The manifest is a JSON object
//
//   { "picture": "GameSprites.png", "width": 512, "height": 184,
//     "sprites": { "Ball/Solid": { "x": 2, "y": 2, "width": 64, "height": 64,
//                                  "pivot": [0.5, 0.5], "pixelsPerUnit": 53.33 }, ... } }
//
// with rectangles in pixels from the picture's top left and pivots as fractions from the rectangle's bottom
// left. A manifest or picture that is missing, a manifest that cannot be read or is for a picture of
// another size, gives an empty atlas and one logged error naming the file (the loader's or the texture
// cache's for a missing file); a sprite name the atlas lacks gives none and one logged error naming it. The
// scene then draws its shapes there.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "engine/assets/AssetHandle.h"
#include "engine/render/Sprite.h"

namespace engine {
class AssetBundleLoader;
class TextureCache;
} // namespace engine

class SceneAtlas {
public:
    static constexpr std::string_view kFolder = "Assets/Tetherorb/Res/Textures/";

    struct Entry {
        engine::TextureRect rect;
        engine::Vector2 pivot{0.5f, 0.5f};
        float pixelsPerUnit = 100;
    };
    struct Manifest {
        std::string picture;
        int width = 0, height = 0;
        std::map<std::string, Entry, std::less<>> sprites;
    };
    // Reads a manifest's text; false with the reason in `error` when it is not one. Entries whose rectangle
    // leaves the picture, or whose pivot or scale is not a number, make the whole manifest wrong: the tool
    // that wrote it and the scene have drifted apart.
    static bool ParseManifest(std::string_view text, Manifest& out, std::string& error);

    SceneAtlas() = default;
    // Loads kFolder + name + ".json" and the picture it names through the loader into the texture cache.
    // The picture's asset reference is kept until Release().
    static SceneAtlas Load(engine::AssetBundleLoader& loader, engine::TextureCache& textures,
                           std::string_view name);

    const std::string& name() const { return name_; }
    bool loaded() const { return texture_ != nullptr; }
    // The sprite of that name, made once; none when the atlas did not load (silently: its error was logged)
    // or lacks it.
    std::shared_ptr<engine::Sprite> Find(std::string_view sprite) const;
    // Gives the picture's reference back to the loader it came from.
    void Release(engine::AssetBundleLoader& loader);

private:
    std::string name_;
    Manifest manifest_;
    std::shared_ptr<engine::Texture> texture_;
    engine::AssetHandle picture_;
    mutable std::map<std::string, std::shared_ptr<engine::Sprite>, std::less<>> made_;
    mutable std::set<std::string, std::less<>> reported_;
};
