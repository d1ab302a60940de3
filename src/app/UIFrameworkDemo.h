// The UI framework's demonstration page: windows opened by path and reused, floating messages, rolling
// digits, a progress bar, HUD labels following moving objects, head pictures from the local service (read
// back from the cache on the second load) and a recycling grid of 10,000 items scrolling by itself.
//
//   tetherorb-services --pictures services/pictures &       (the head pictures; without it: default heads)
//   tetherorb --demo uiframework                            (windowed)
//   tetherorb --demo uiframework --screenshot f.png --frames 240
//
// The head pictures come from the setting "PictureServiceUrl" followed by "/pictures/head1.png" ... .
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class AssetBundleLoader;
class GameObject;
class Image;
class RectTransform;
class Text;
class Transform;
} // namespace engine

namespace NXBasic::UI {
class CircularList;
class HeadTool;
class ProgressBar;
class UIMgr;
class UINumGun;
class UINumberX;
class UISimpleMsg;
} // namespace NXBasic::UI

namespace app {

class UIFrameworkDemo : public engine::Component {
public:
    static constexpr std::string_view kScene = "UIFrameworkDemo";
    static constexpr std::string_view kPanelWindow = "Assets/Tetherorb/UI/DemoPanel.json";
    static constexpr std::string_view kMessageWindow = "Assets/Tetherorb/UI/SimpleMsg.json";
    static constexpr int kItems = 10000;
    static constexpr int kColumns = 4;

    // The loader gives the window assets; it outlives the scene (the program's game loader).
    static void RegisterScene(engine::AssetBundleLoader* loader);
    static UIFrameworkDemo& Build(engine::AssetBundleLoader* loader);

    engine::AssetBundleLoader* loader = nullptr;
    std::unique_ptr<NXBasic::UI::UIMgr> ui;
    std::unique_ptr<NXBasic::UI::HeadTool> heads;
    engine::Ref<NXBasic::UI::CircularList> list;
    engine::Ref<NXBasic::UI::UINumGun> gun;
    engine::Ref<NXBasic::UI::UINumberX> frameNumber;
    engine::Ref<NXBasic::UI::ProgressBar> bar;
    engine::Ref<engine::Text> windowStatus, headStatus, listStatus;
    std::vector<engine::Ref<engine::Image>> headImages;
    std::vector<engine::Ref<engine::Transform>> orbs;
    std::vector<engine::Ref<engine::Image>> cells;
    engine::Ref<engine::RectTransform> hudArea;
    int opens = 0, downloaded = 0, fromCache = 0;

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OpenPanel();
    void LoadHeads();
    int frame_ = 0;
    int headRound_ = 0;
};

} // namespace app
