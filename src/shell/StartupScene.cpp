/*
 * Registers the shell's prefabs, then a start-up scene whose callback creates a single object
 * carrying the application root component.
 */
#include "shell/StartupScene.h"

#include "engine/core/Engine.h"
#include "shell/GameCenter.h"
#include "shell/HVMain.h"

namespace Halvard::Core {

void RegisterStartupScene() {
    RegisterShellPrefabs();
    engine::SceneManager::RegisterScene(std::string(kStartupScene), [](engine::Scene&) {
        engine::GameObject::Create("HVMain").AddComponent<Halvard::Main::HVMain>();
    });
}

}  // namespace Halvard::Core
