// The load window: a full-screen canvas above everything else, its background hiding the scene that loads
// and catching presses, with the loading picture and a progress bar on it. Its object is made from the built-in "LoadWindow"
// prefab (RegisterShellPrefabs) and kept across scene loads by the game centre.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class AssetBundleLoader;
class Image;
} // namespace engine

namespace Halvard::Main {

class LoadWindow : public engine::Component {
public:
    // The picture widget that shows the loading picture, centred on the window.
    engine::Ref<engine::Image> img_load;

    // Shows the picture at the local position (from the window's centre), at its native size. The picture
    // is loaded through `loader` (the game's asset loader) when the engine draws; without a loader or a
    // render system only the position is set.
    void SetImgae(const std::string& img, engine::Vector2 localPosition,
                  engine::AssetBundleLoader* loader = nullptr);
    const std::string& picture() const { return picture_; }
    void SetActive(bool active);

    // The bar's fill (a rounded picture in its track, anchored at the track's left).
    engine::Ref<engine::Image> progressFill;
    // How far the load has come, 0 to 1; it never goes back while the window is shown. The bar glides
    // towards it (shownProgress), so a jump of the load reads as movement.
    void SetProgress(float progress);
    float progress() const { return progress_; }
    float shownProgress() const { return shown_; }

protected:
    void OnEnable() override;
    void Update() override;

private:
    void ShowBar();
    std::string picture_;
    float progress_ = 0, shown_ = 0;
};

// A window for a video; only shows or hides itself. Nothing creates or uses it.
class VidoWindow : public engine::Component {
public:
    engine::Vector2 vido; // the rectangle's size
    void SetActive(bool active);

protected:
    void OnEnable() override {}
};

} // namespace Halvard::Main

namespace Halvard::Core {

// A component without behaviour.
class GameMainLua : public engine::Component {
protected:
    void Start() override {}
    void Update() override {}
};

} // namespace Halvard::Core
