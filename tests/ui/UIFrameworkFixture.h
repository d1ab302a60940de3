// A headless engine with tweens, the UI system and the real HTTP client, a temporary assets folder for
// window assets, a temporary data folder, and the root canvas ("Canvas" with its "Main") the window manager
// looks for.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "engine/assets/AssetBundleLoader.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/NullBackends.h"
#include "engine/core/Prefabs.h"
#include "engine/core/RectTransform.h"
#include "engine/input/Input.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/UISystem.h"
#include "engine/web/CurlWeb.h"
#include "logging/LogHelper.h"
#include "logging/XDebug.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace ui_framework_test {

inline engine::EngineBackends WebBackends() {
    engine::EngineBackends backends;
    backends.web = std::make_unique<engine::CurlWeb>();
    return backends;
}

class UIFrameworkTest : public ::testing::Test {
protected:
    UIFrameworkTest() : engine({}, WebBackends()) {
        NXBasic::Common::LogHelper::Init();
        engine.AddSystem<engine::InputSystem>();
        engine.AddSystem<engine::TweenManager>();
        engine.AddSystem<engine::UISystem>();
        engine::AssetDatabase::SetRoot(assetsFolder.Path());
        engine::Application::SetPersistentDataPath(dataFolder.Path());
        loader = engine::AssetBundleLoader::Create("Test");
    }
    ~UIFrameworkTest() override {
        engine.Shutdown();
        NXBasic::Common::XDebug::Reset();
    }

    engine::NullDisplay& display() { return static_cast<engine::NullDisplay&>(engine.display()); }

    // "Canvas" with a scaler and its child "Main" stretched over it.
    engine::GameObject& MakeRoot(bool withMain = true) {
        engine::GameObject& root = engine::GameObject::CreateUI("Canvas");
        root.AddComponent<engine::CanvasScaler>();
        root.AddComponent<engine::Canvas>();
        if (withMain) {
            engine::GameObject& main = engine::GameObject::CreateUI("Main");
            engine::RectTransform& rt = *main.rectTransform();
            rt.SetParent(&root.transform(), false);
            rt.SetAnchors({0, 0}, {1, 1});
            rt.SetSizeDelta({0, 0});
        }
        return root;
    }

    // Writes assets/<rest> and answers its logical path "Assets/<rest>".
    std::string WriteAsset(const std::string& rest, const std::string& text) {
        const std::filesystem::path file = assetsFolder.Path() / rest;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
        return "Assets/" + rest;
    }
    std::string WindowAsset(const std::string& name, const std::string& prefab) {
        return WriteAsset("UI/" + name + ".json", "{ \"prefab\": \"" + prefab + "\" }");
    }

    void Frames(int n = 1) {
        for (int i = 0; i < n; ++i)
            engine.RunFrame();
    }
    // Frames until the condition holds; false after 20 s of waiting (a failure, never the expected path).
    bool RunUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            engine.RunFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    test_support::TempFolder assetsFolder{"ui-assets"};
    test_support::TempFolder dataFolder{"ui-data"};
    test_support::LogCapture log;
    engine::Engine engine;
    std::unique_ptr<engine::AssetBundleLoader> loader;
};

} // namespace ui_framework_test
