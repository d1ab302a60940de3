#include "shell/GameCenter.h"

#include "engine/core/Engine.h"
#include "engine/core/Format.h"
#include "engine/core/Prefabs.h"
#include "engine/core/Scene.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "logging/LogHelper.h"
#include "logging/XDebug.h"
#include "shell/Const.h"
#include "shell/HVMain.h"

namespace Halvard::Core {

using NXBasic::Common::LogHelper;
using NXBasic::Common::XDebug;

namespace {
// The window's background: the night sky of the game, so the load reads as part of it.
constexpr engine::Color kLoadBackground{0x14 / 255.0f, 0x1B / 255.0f, 0x3A / 255.0f, 1.0f};
constexpr int kLoadWindowOrder = 1000;  // above every screen
// The progress bar: a track a shade over the background, the fill the game's warm orange.
constexpr engine::Color kProgressTrack{0x3A / 255.0f, 0x41 / 255.0f, 0x80 / 255.0f, 1.0f};
constexpr engine::Color kProgressFill{0xFF / 255.0f, 0x8A / 255.0f, 0x3D / 255.0f, 1.0f};
} // namespace

void RegisterShellPrefabs() {
    engine::Prefabs::Register("LoadWindow", [](engine::Transform*) -> engine::GameObject& {
        engine::GameObject& window = engine::GameObject::CreateUI("LoadWindow");
        window.AddComponent<engine::CanvasScaler>();
        window.AddComponent<engine::Canvas>().sortingOrder = kLoadWindowOrder;
        engine::Image& background = window.AddComponent<engine::Image>();
        background.SetColor(kLoadBackground);
        engine::GameObject& picture = engine::GameObject::CreateUI("img_load");
        picture.transform().SetParent(&window.transform(), false);
        engine::Image& image = picture.AddComponent<engine::Image>();
        image.raycastTarget = false;
        picture.rectTransform()->SetSizeDelta({0, 0});
        // The progress bar under the picture: a rounded track and its fill.
        engine::GameObject& track = engine::GameObject::CreateUI("Progress");
        track.transform().SetParent(&window.transform(), false);
        track.rectTransform()->SetAnchoredPosition({0, -180});
        track.rectTransform()->SetSizeDelta({360, 18});
        engine::Image& trackImage = track.AddComponent<engine::Image>();
        trackImage.SetColor(kProgressTrack);
        trackImage.SetCornerRadius(9);
        trackImage.raycastTarget = false;
        engine::GameObject& fill = engine::GameObject::CreateUI("Fill");
        fill.transform().SetParent(&track.transform(), false);
        fill.rectTransform()->SetAnchors({0, 0.5f}, {0, 0.5f});
        fill.rectTransform()->SetPivot({0, 0.5f});
        engine::Image& fillImage = fill.AddComponent<engine::Image>();
        fillImage.SetColor(kProgressFill);
        fillImage.SetCornerRadius(9);
        fillImage.raycastTarget = false;
        auto& load = window.AddComponent<Halvard::Main::LoadWindow>();
        load.img_load = &image;
        load.progressFill = &fillImage;
        return window;
    });
}

GameCenter::GameCenter() {
    engine::GameObject* window = engine::Prefabs::Instantiate("LoadWindow");
    if (!window) return;
    engine::DontDestroyOnLoad(*window);
    loadWin_ = window->GetComponent<Halvard::Main::LoadWindow>();
    window->SetActive(false);
}

GameCenter::~GameCenter() = default;

void GameCenter::SwitchGame(const std::string& game) {
    if (curSetting_ && curSetting_->GameName == game) return;
    Halvard::Main::HVMain::Instance()->StartCoroutine(IESwitchGame(game));
}

void GameCenter::LoadGameOver() {
    if (auto* window = loadWin_.Get()) window->SetActive(false);
}

engine::Routine GameCenter::IESwitchGame(std::string game) {
    // 1. The new loader and the setting it loads.
    if (setasset_) {
        if (assets_) assets_->Release(setasset_);
        setasset_ = {};
    }
    std::string settingPath = engine::Format(Const::SettingPathFormat, game);
    std::unique_ptr<engine::AssetBundleLoader> loader = engine::AssetBundleLoader::Create(game);
    loader->SetPersistent(true);
    setasset_ = loader->LoadAsset(settingPath);
    if (!setasset_) {
        XDebug::LogError("NO GameSetting:" + game, LogHelper::SYS);
    } else {
        std::string error;
        std::optional<GameSetting> setting = GameSetting::Parse(setasset_.Text(), error);
        // A setting asset that is not a setting is a packaging fault: the switch stops here.
        if (!setting) {
            XDebug::LogError(engine::Format("{0} is not a game setting: {1}", settingPath, error), LogHelper::SYS);
            loader->Destroy();
            setasset_ = {};
            co_return;
        }
        curSetting_ = std::move(*setting);
        curSetting_->GameName = game;
        curSetting_->Do();
        if (curSetting_->LoadingImge) {
            if (auto* window = loadWin_.Get()) {
                window->SetActive(true);
                bool portrait = curSetting_->ScreenOrientation == GameSetting::ScreenOrientationEx::Portrait;
                window->SetImgae(*curSetting_->LoadingImge, portrait ? engine::Vector2{0, 132} : engine::Vector2{0, 0},
                                 loader.get());
                window->SetProgress(0.1f);
            }
        }
    }
    co_await engine::NextFrame();

    // 2. The old loader goes; the scene's bundle is asked for.
    if (assets_) {
        assets_->ReleaseAll();
        assets_->Destroy();
    }
    assets_ = std::move(loader);
    if (!curSetting_) co_return;
    engine::BundleRequest bundle =
        assets_->LoadBundleAsync(engine::Format(Const::ScenePathFormat, curSetting_->GameName));
    // Half a second for the bundle, the bar moving on meanwhile.
    for (const float from = engine::Time::time(); engine::Time::time() - from < 0.5f;) {
        Progress(0.25f + 0.3f * (engine::Time::time() - from) / 0.5f);
        co_await engine::NextFrame();
    }

    // 3. Without a bundle the scene is loaded by name at once.
    std::string sceneName = engine::Format(Const::SceneNameFormat, curSetting_->GameName);
    if (bundle.IsDone() && !bundle.Bundle()) {
        engine::SceneManager::LoadScene(sceneName);
        co_await engine::WaitForEndOfFrame();
    } else {
        // 4. From the next frame on, checked once a frame: once the bundle has loaded, the scene loads
        // asynchronously.
        do {
            co_await engine::NextFrame();
        } while (!bundle.IsDone());
        engine::AsyncOperation operation = engine::SceneManager::LoadSceneAsync(sceneName);
        Progress(0.75f);
        co_await engine::WaitForSeconds(0.5f);
        // 5. Until the scene has loaded.
        while (!operation.IsDone()) {
            Progress(0.75f + 0.15f * operation.progress());
            co_await engine::NextFrame();
        }
        Progress(0.9f);
        co_await engine::WaitForEndOfFrame();
    }
    // 6. A frame later: the scene requested above is built at the end of the frame, after the routines
    // that wait for it, so the window goes only once the scene is there.
    Progress(1.0f);
    co_await engine::NextFrame();
    LoadGameOver();
}

void GameCenter::Progress(float progress) {
    if (auto* window = loadWin_.Get()) window->SetProgress(progress);
}

}  // namespace Halvard::Core
