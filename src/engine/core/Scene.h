// Scenes: named sets of objects built by a registered builder function, and the scene manager that loads
// them. Loading a scene destroys the objects of the scene before (not those kept with DontDestroyOnLoad);
// the load itself happens at the end of a frame, so the new scene's first frame is the next one.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"

namespace engine {

class GameObject;

class Scene {
public:
    Scene(std::string name, int handle) : name_(std::move(name)), handle_(handle) {}
    const std::string& name() const { return name_; }
    int handle() const { return handle_; }
    bool isLoaded() const { return loaded_; }
    // The root objects in their order (sibling index), without those being destroyed.
    std::vector<GameObject*> GetRootGameObjects() const;
    int rootCount() const { return static_cast<int>(roots_.size()); }

private:
    friend class Engine;
    friend class Transform;
    std::string name_;
    int handle_;
    bool loaded_ = false;
    std::vector<GameObject*> roots_; // in sibling order
};

// The progress of an asynchronous load: done once the work has finished.
class AsyncOperation {
public:
    AsyncOperation() : state_(std::make_shared<State>()) {}
    bool IsDone() const { return state_->done; }
    float progress() const { return state_->progress; }

private:
    friend class Engine;
    struct State {
        bool done = false;
        float progress = 0.0f;
    };
    std::shared_ptr<State> state_;
};

using SceneBuilder = std::function<void(Scene&)>;

class SceneManager {
public:
    static void RegisterScene(const std::string& name, SceneBuilder builder);
    static bool HasScene(const std::string& name);
    // Loads at the end of this frame. An unknown name logs an error and changes nothing.
    static void LoadScene(const std::string& name);
    // Loads at the end of the next frame; the operation is done from then on.
    static AsyncOperation LoadSceneAsync(const std::string& name);
    static Scene& GetActiveScene();
    // Raised after a scene has been built.
    static Event<void(Scene&)>& sceneLoaded();
};

} // namespace engine
