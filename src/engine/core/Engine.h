// The engine: owns every object, component, routine and system of a run, and runs the frame loop.
//
// One frame, in this order:
//   1. work posted to the main-thread queue; platform events into the input state (the display backend,
//      then systems' PollEvents); finished web transfers marked done
//   2. fixed steps of 0.02 s, as many as the accumulated game time asks: FixedUpdate of every component,
//      then the systems' FixedStep (physics and its trigger contacts)
//   3. UI events (systems' UIEvents)
//   4. Start of components created since the last Update phase, then Update of every enabled component in
//      creation order (components created during this phase get their first Update next frame)
//   5. routines waiting for the next frame, for seconds or for a condition; systems' Animate (tweens);
//      LateUpdate
//   6. rendering (systems' Render), then OnGUI
//   7. routines waiting for the end of the frame; destroyed objects removed (OnDisable, OnDestroy, their
//      Refs turn empty); a requested scene load; systems' EndOfFrame
//   8. real clock: wait for the frame cap. The clocks advance when the next frame begins.
// An exception escaping any component step is caught and logged with the object's name and the step.
//
// Only one engine exists at a time; Engine::Current() is it. Process-wide instances of higher layers
// register a shutdown hook so that every engine (every test) starts from a clean slate.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/AudioBackend.h"
#include "engine/core/Component.h"
#include "engine/core/DisplayBackend.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Prefabs.h"
#include "engine/core/Random.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Scene.h"
#include "engine/core/ScratchStack.h"
#include "engine/core/Time.h"
#include "engine/core/WebBackend.h"

namespace engine {

class Component;
class GameObject;
class Transform;

struct EngineOptions {
    ClockMode clock = ClockMode::Fixed; // headless runs and tests: fixed steps per frame
    uint32_t seed = 0;                  // the random generator's seed
    bool headless = true;               // no window, no GPU, no sound device
};

// The platform behind the engine. An empty slot gets its null backend (NullBackends.h): headless mode is
// these null backends, chosen where the engine is set up, not a flag that code reads.
struct EngineBackends {
    std::unique_ptr<DisplayBackend> display;
    std::unique_ptr<AudioBackend> audio;
    std::unique_ptr<WebBackend> web;
};

class Engine {
public:
    explicit Engine(EngineOptions options = {}, EngineBackends backends = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* Current() { return current_; }
    static Engine& Require();

    const EngineOptions& options() const { return options_; }
    bool headless() const { return options_.headless; }
    GameClock& clock() { return clock_; }
    RandomGenerator& random() { return random_; }
    RoutineScheduler& routines() { return routines_; }
    DisplayBackend& display() { return *backends_.display; }
    AudioBackend& audio() { return *backends_.audio; }
    WebBackend& web() { return *backends_.web; }
    // Workers post main-thread work here; it runs at the start of the next frame. Keep the shared pointer.
    const std::shared_ptr<MainThreadQueue>& mainThreadQueue() const { return mainThreadQueue_; }

    void RunFrame();
    // Runs frames until Quit() or until the count is reached (a negative count: until Quit()).
    int Run(int frames);
    void Quit(int exitCode = 0);
    bool quitRequested() const { return quitRequested_; }
    int exitCode() const { return exitCode_; }
    int framesRun() const { return framesRun_; }
    // Which step of the frame is running (1 to 8), 0 between frames.
    int framePhase() const { return phase_; }

    // Application pause and quit notifications to every component.
    void SetApplicationPaused(bool paused);
    // OnApplicationQuit, systems' Shutdown, every object destroyed, shutdown hooks. Run by the destructor.
    void Shutdown();

    // Installs a system: systems are wired in when the engine is set up (the program's main, a test
    // fixture). A system installed during a frame joins from its next step on.
    template <typename S, typename... Args> S& AddSystem(Args&&... args) {
        if (FindSystem<S>()) throw std::logic_error("the engine already has a " + SystemName(typeid(S)));
        auto system = std::make_unique<S>(std::forward<Args>(args)...);
        S& ref = *system;
        systemIndex_[typeid(S)] = systems_.size();
        systems_.push_back(std::move(system));
        return ref;
    }
    // An installed system; a missing one is a set-up fault, reported with the fix. Never creates.
    template <typename S> S& System() {
        if (S* system = FindSystem<S>()) return *system;
        throw std::logic_error(MissingSystemMessage(typeid(S)));
    }
    template <typename S> S* FindSystem() {
        auto it = systemIndex_.find(typeid(S));
        return it == systemIndex_.end() ? nullptr : static_cast<S*>(systems_[it->second].get());
    }

    // Called when the engine shuts down, newest first; higher layers clear their process-wide instances.
    void AddShutdownHook(std::function<void()> hook) { shutdownHooks_.push_back(std::move(hook)); }

    // Scenes and prefabs.
    void RegisterScene(const std::string& name, SceneBuilder builder) {
        sceneBuilders_[name] = std::move(builder);
    }
    bool HasScene(const std::string& name) const { return sceneBuilders_.count(name) > 0; }
    void LoadScene(const std::string& name);
    AsyncOperation LoadSceneAsync(const std::string& name);
    Scene& activeScene() { return *activeScene_; }
    Scene& persistentScene() { return *persistentScene_; }
    Event<void(Scene&)>& sceneLoaded() { return sceneLoaded_; }
    void RegisterPrefab(const std::string& name, PrefabBuilder builder) {
        prefabs_[name] = std::move(builder);
    }
    bool HasPrefab(const std::string& name) const { return prefabs_.count(name) > 0; }
    GameObject* Instantiate(const std::string& prefab, Transform* parent = nullptr);

    // Objects and components, for look-ups.
    GameObject& CreateObject(std::string name, bool rectTransform = false);
    GameObject* FindObject(std::string_view name) const;
    // Components in creation order; entries of destroyed ones stay (not alive, not active) until the
    // frame's destruction step has finished, so a walk over the list never meets freed memory.
    const std::vector<Component*>& components() const { return components_; }
    std::vector<GameObject*> RootObjects(const Scene& scene) const;
    size_t objectCount() const { return objects_.size(); }

    void Destroy(GameObject& object);
    void Destroy(Component& component);
    void DontDestroyOnLoad(GameObject& object);

private:
    friend class GameObject;
    friend class Transform;
    friend class RectTransform;
    friend class Component;
    friend class Screen;

    using Step = Component::Step;

    void Attach(GameObject& object, std::unique_ptr<Component> component);
    // Brings a component's enabled state in line with its object: Awake, OnEnable, OnDisable as needed.
    void SyncComponent(Component& c);
    void SyncComponents(GameObject& object);
    void SetComponentEnabled(Component& c, bool enabled);
    // Recomputes the cached active-in-hierarchy flags below `object` and syncs the components of every
    // object whose flag changed.
    void RefreshActive(GameObject& object);
    // The hierarchy side of SetParent: child lists, the scene's roots, the scene of the moved objects.
    void Reparent(GameObject& object, Transform* parent);
    // After SetParent: active flags, then OnTransformParentChanged to the moved objects.
    void AfterReparent(GameObject& object);
    void NotifyRectChanged(GameObject& object);
    void Notify(GameObject& object, bool withChildren, const char* step, void (Component::*method)());
    void MoveToScene(GameObject& root, Scene& scene);
    void SetSceneOfTree(GameObject& object, Scene& scene);

    template <typename F> void ForEachSystem(const char* step, F&& f);
    // A step calls a component while it has started, OnEnable has run and OnDisable has not, and it is not
    // being destroyed: every change of those flags goes through here.
    void UpdateRunnable(Component& c) {
        if (!c.isTransform_) runnable_[c.runSlot_] = c.started_ && c.onEnableCalled_ && !c.destroying_;
    }
    void RunStarts();
    void RunComponentStep(Step step, const char* name);
    void CompactStepLists();
    void ProcessDestroyQueue();
    void DestroyTree(GameObject& object);
    void DestroyComponentNow(Component& component);
    void FreeDestroyed();
    // Destroys every root of the scene, again for objects created meanwhile (OnDestroy may spawn).
    // Objects still appearing after many rounds go to `overflow` (when given) with an error.
    void ClearScene(Scene& scene, Scene* overflow);
    void PerformSceneLoad(const std::string& name);
    int CurrentFrameForRequests() const;
    void PaceFrame();

    static std::string SystemName(std::type_index type);
    static std::string MissingSystemMessage(std::type_index type);

    static Engine* current_;

    EngineOptions options_;
    GameClock clock_;
    RandomGenerator random_;
    RoutineScheduler routines_;
    EngineBackends backends_;
    std::shared_ptr<MainThreadQueue> mainThreadQueue_ = std::make_shared<MainThreadQueue>();

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> components_;
    // What a step's walk reads of a component sits in dense tables: its entry in the step's list (creation
    // order) and its byte in runnable_, so the walk touches the component itself only to call it.
    using StepCall = void (*)(Component*);
    struct StepEntry {
        Component* component;
        StepCall call; // the component's own step, resolved when it was attached
        uint32_t runSlot;
    };
    static StepCall ResolveStep(Component& c, Step step);
    std::vector<StepEntry> stepLists_[Component::kStepCount];
    std::vector<uint8_t> runnable_;       // by runSlot_; freed slots are reused
    std::vector<uint32_t> freeRunSlots_;
    bool stepListsDirty_ = false;
    std::vector<Component*> pendingStart_;
    std::vector<Component*> startBatch_;
    std::vector<Ref<GameObject>> destroyQueue_;
    std::vector<Ref<GameObject>> destroyBatch_;
    std::vector<Ref<Component>> componentDestroyQueue_;
    std::vector<Ref<Component>> componentDestroyBatch_;
    // Objects and components that have been destroyed, freed once no list can still point at them.
    std::vector<std::unique_ptr<GameObject>> deadObjects_;
    std::vector<std::unique_ptr<Component>> deadComponents_;
    bool destroyedSinceFree_ = false;
    int nextCreationOrder_ = 0;

    std::unique_ptr<Scene> persistentScene_;
    std::unique_ptr<Scene> activeScene_;
    Scene* buildingScene_ = nullptr;
    int nextSceneHandle_ = 1;
    std::map<std::string, SceneBuilder> sceneBuilders_;
    std::map<std::string, PrefabBuilder> prefabs_;
    Event<void(Scene&)> sceneLoaded_;
    struct PendingLoad {
        std::string name;
        int frame = 0; // the load runs at the end of this frame
        std::vector<std::shared_ptr<AsyncOperation::State>> operations;
    };
    std::vector<PendingLoad> pendingLoads_;

    std::vector<std::unique_ptr<EngineSystem>> systems_;
    std::map<std::type_index, size_t> systemIndex_;
    std::vector<std::function<void()>> shutdownHooks_;

    ScreenOrientation screenOrientation_ = ScreenOrientation::Portrait;
    ScratchStack<Ref<Component>> notifyScratch_;
    ScratchStack<Ref<GameObject>> activeScratch_;
    static constexpr size_t kReservedActivationLevels = 3;
    bool quitRequested_ = false;
    bool shutDown_ = false;
    int exitCode_ = 0;
    int framesRun_ = 0;
    int phase_ = 0;
    double lastFrameEnd_ = 0.0;
};

// Look-ups over every live component of the running engine, in creation order.
template <typename T> T* FindObjectOfType() {
    Engine* engine = Engine::Current();
    if (!engine) return nullptr;
    for (Component* c : engine->components())
        if (auto* t = dynamic_cast<T*>(c); t && t->isActiveAndEnabled()) return t;
    return nullptr;
}
template <typename T> std::vector<T*> FindObjectsOfType() {
    std::vector<T*> out;
    if (Engine* engine = Engine::Current())
        for (Component* c : engine->components())
            if (auto* t = dynamic_cast<T*>(c); t && t->isActiveAndEnabled()) out.push_back(t);
    return out;
}

} // namespace engine

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
