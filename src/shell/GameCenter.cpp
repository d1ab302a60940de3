#include "shell/GameCenter.h"

#include "engine/core/Engine.h"
#include "engine/core/Format.h"
#include "engine/core/Prefabs.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "logging/LogHelper.h"
#include "logging/XDebug.h"
#include "shell/Const.h"
#include "shell/HVMain.h"

namespace Halvard::Core {

using NXBasic::Common::LogHelper;
using NXBasic::Common::XDebug;

void RegisterShellPrefabs() {
    engine::Prefabs::Register("LoadWindow", [](engine::Transform*) -> engine::GameObject& {
        engine::GameObject& window = engine::GameObject::Create("LoadWindow");
        window.AddComponent<Halvard::Main::LoadWindow>();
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
                window->SetImgae(*curSetting_->LoadingImge, portrait ? engine::Vector2{0, 132} : engine::Vector2{0, 0});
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
    co_await engine::WaitForSeconds(0.5f);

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
        co_await engine::WaitForSeconds(0.5f);
        // 5. Until the scene has loaded.
        while (!operation.IsDone()) co_await engine::NextFrame();
        co_await engine::WaitForEndOfFrame();
    }
    // 6. A frame later: the scene requested above is built at the end of the frame, after the routines
    // that wait for it, so the window goes only once the scene is there.
    co_await engine::NextFrame();
    LoadGameOver();
}

}  // namespace Halvard::Core
