// The layers a managed window sits on, and how the window manager builds each one under the root canvas's
// "Main": objects named after the value, in this order, each at its depth along the view axis; from
// SceneUI up each layer has a canvas of its own that draws at the value as its sorting order.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace NXBasic::UI {

enum class UIType : int32_t {
    HUDUI = 0,
    SceneBack = 1,
    SceneUI = 2,
    WindowUI = 100,
    WarningUI = 200,
    BannerUI = 300,
    LoadingUI = 400,
    DisplayUI = 500,
    TopUI = 600,
};

struct UILayerInfo {
    UIType type;
    std::string_view name;
    float depthOffset; // the layer's anchored position along the view axis
    bool ownCanvas;    // the layer draws at sortingOrder with a canvas of its own
    int sortingOrder;
};

inline constexpr std::array<UILayerInfo, 9> kUILayers{{
    {UIType::HUDUI, "HUDUI", 200, false, 0},
    {UIType::SceneBack, "SceneBack", 100, false, 0},
    {UIType::SceneUI, "SceneUI", 0, true, 0},
    {UIType::WindowUI, "WindowUI", -100, true, 100},
    {UIType::WarningUI, "WarningUI", -200, true, 200},
    {UIType::BannerUI, "BannerUI", -300, true, 300},
    {UIType::LoadingUI, "LoadingUI", -400, true, 400},
    {UIType::DisplayUI, "DisplayUI", -500, true, 500},
    {UIType::TopUI, "TopUI", -600, true, 600},
}};

} // namespace NXBasic::UI
