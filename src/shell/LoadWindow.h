// The load window: a full-screen picture shown while a game's scene loads. Its object is made from the
// built-in "LoadWindow" prefab (RegisterShellPrefabs) and kept across scene loads by the game centre.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Halvard::Main {

// The picture widget's state. The renderer draws it once the UI layer exists; until then it is data.
struct LoadPicture {
    std::string sprite;             // asset path of the picture
    engine::Vector2 localPosition;  // relative to the window's centre
    engine::Vector2 size;           // the picture's native size, once known (0 until the renderer reads it)
};

class LoadWindow : public engine::Component {
public:
    LoadPicture img_load;

    // Shows the picture at the local position, at its native size.
    void SetImgae(const std::string& img, engine::Vector2 localPosition);
    void SetActive(bool active);
};

// A window for a video; only shows or hides itself. Nothing creates or uses it.
class VidoWindow : public engine::Component {
public:
    engine::Vector2 vido;  // the rectangle's size
    void SetActive(bool active);

protected:
    void OnEnable() override {}
};

}  // namespace Halvard::Main

namespace Halvard::Core {

// A component without behaviour.
class GameMainLua : public engine::Component {
protected:
    void Start() override {}
    void Update() override {}
};

}  // namespace Halvard::Core
