/*
 * Forwards the static scene and prefab calls to the running engine, which holds the registrations
 * and does the loading and instantiating. Nothing is stored here, so what is registered belongs to
 * the engine that is current at the time of the call.
 */
#include "engine/core/Scene.h"

#include "engine/core/Engine.h"

namespace engine {

// Goes through Engine::Current() rather than Require(), and returns an empty list when there is no
// engine. The result is a separate list, so objects may be added or removed while walking it.
std::vector<GameObject*> Scene::GetRootGameObjects() const {
    Engine* engine = Engine::Current();
    return engine ? engine->RootObjects(*this) : std::vector<GameObject*>{};
}

void SceneManager::RegisterScene(const std::string& name, SceneBuilder builder) {
    Engine::Require().RegisterScene(name, std::move(builder));
}
bool SceneManager::HasScene(const std::string& name) {
    return Engine::Require().HasScene(name);
}
void SceneManager::LoadScene(const std::string& name) {
    Engine::Require().LoadScene(name);
}
AsyncOperation SceneManager::LoadSceneAsync(const std::string& name) {
    return Engine::Require().LoadSceneAsync(name);
}
Scene& SceneManager::GetActiveScene() {
    return Engine::Require().activeScene();
}
Event<void(Scene&)>& SceneManager::sceneLoaded() {
    return Engine::Require().sceneLoaded();
}

void Prefabs::Register(const std::string& name, PrefabBuilder builder) {
    Engine::Require().RegisterPrefab(name, std::move(builder));
}
bool Prefabs::Has(const std::string& name) {
    return Engine::Require().HasPrefab(name);
}
GameObject* Prefabs::Instantiate(const std::string& name, Transform* parent) {
    return Engine::Require().Instantiate(name, parent);
}

} // namespace engine
