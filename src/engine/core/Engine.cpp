#include "engine/core/Engine.h"

#include <cxxabi.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>
#include <unordered_set>

#include "engine/core/Component.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/NullBackends.h"
#include "engine/core/Transform.h"

namespace engine {

Engine* Engine::current_ = nullptr;

namespace {

template <typename F> void Guard(Component& c, const char* step, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Debug::LogException("GameObject '" + c.name() + "' " + step, e);
    } catch (...) {
        Debug::LogError("Exception in GameObject '" + c.name() + "' " + step + ": unknown exception");
    }
}

template <typename F> void GuardSystem(const char* step, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Debug::LogException(std::string("engine ") + step, e);
    } catch (...) {
        Debug::LogError(std::string("Exception in engine ") + step + ": unknown exception");
    }
}

double SteadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

Engine::Engine(EngineOptions options, EngineBackends backends)
    : options_(options), clock_(options.clock), random_(options.seed), backends_(std::move(backends)) {
    if (current_)
        throw std::logic_error("an engine is already running; shut it down before starting another");
    if (!backends_.display) backends_.display = std::make_unique<NullDisplay>();
    if (!backends_.audio) backends_.audio = std::make_unique<NullAudio>();
    if (!backends_.web) backends_.web = std::make_unique<NullWeb>();
    current_ = this;
    Time::Bind(&clock_);
    Random::Bind(&random_);
    persistentScene_ = std::make_unique<Scene>("DontDestroyOnLoad", nextSceneHandle_++);
    persistentScene_->loaded_ = true;
    activeScene_ = std::make_unique<Scene>("Untitled", nextSceneHandle_++);
    activeScene_->loaded_ = true;
}

Engine::~Engine() {
    Shutdown();
    Time::Bind(nullptr);
    Random::Bind(nullptr);
    current_ = nullptr;
}

std::string Engine::SystemName(std::type_index type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && demangled ? demangled.get() : type.name();
}

std::string Engine::MissingSystemMessage(std::type_index type) {
    std::string name = SystemName(type);
    return "the engine has no " + name + ": install it with engine.AddSystem<" + name +
           ">() where the engine is set up (the program's main or the test fixture)";
}

Engine& Engine::Require() {
    if (!current_) throw std::logic_error("no engine is running: create an engine::Engine first");
    return *current_;
}

// ---- objects and components ----

GameObject& Engine::CreateObject(std::string name) {
    Scene& scene = buildingScene_ ? *buildingScene_ : *activeScene_;
    std::unique_ptr<GameObject> object(new GameObject(*this, scene, std::move(name)));
    GameObject& ref = *object;
    objects_.push_back(std::move(object));
    auto transform = std::make_unique<Transform>();
    transform->isTransform_ = true;
    ref.transform_ = transform.get();
    Attach(ref, std::move(transform));
    return ref;
}

void Engine::Attach(GameObject& object, std::unique_ptr<Component> component) {
    Component& c = *component;
    c.gameObject_ = &object;
    c.creationOrder_ = nextCreationOrder_++;
    object.components_.push_back(std::move(component));
    if (c.isTransform_) return;
    components_.push_back(&c);
    if (object.activeInHierarchy() && !object.destroyPending_) ActivateComponent(c);
}

void Engine::ActivateComponent(Component& c) {
    if (c.destroying_ || !c.life_->alive) return;
    if (!c.awoken_) {
        c.awoken_ = true;
        Guard(c, "Awake", [&] { c.Awake(); });
    }
    if (c.enabled_ && !c.onEnableCalled_ && !c.destroying_ && c.gameObject().activeInHierarchy()) {
        c.onEnableCalled_ = true;
        Guard(c, "OnEnable", [&] { c.OnEnable(); });
        if (!c.started_ && !c.startQueued_) {
            c.startQueued_ = true;
            pendingStart_.push_back(&c);
        }
    }
}

void Engine::DeactivateComponent(Component& c) {
    if (c.onEnableCalled_) {
        c.onEnableCalled_ = false;
        Guard(c, "OnDisable", [&] { c.OnDisable(); });
    }
    routines_.StopAll(c);
}

void Engine::SetComponentEnabled(Component& c, bool enabled) {
    c.enabled_ = enabled;
    if (!c.gameObject().activeInHierarchy()) return;
    if (enabled) {
        ActivateComponent(c);
    } else if (c.onEnableCalled_) {
        c.onEnableCalled_ = false;
        Guard(c, "OnDisable", [&] { c.OnDisable(); });
    }
}

void Engine::OnHierarchyActiveChanged(GameObject& object, bool wasActiveInHierarchy) {
    bool now = object.activeInHierarchy();
    if (now == wasActiveInHierarchy || object.destroyPending_) return;
    std::function<void(GameObject&)> apply = [&](GameObject& o) {
        std::vector<Component*> list;
        for (auto& c : o.components_)
            if (!c->isTransform_) list.push_back(c.get());
        for (Component* c : list)
            now ? ActivateComponent(*c) : DeactivateComponent(*c);
        std::vector<Transform*> children = o.transform().children();
        for (Transform* child : children)
            if (child->gameObject().activeSelf_) apply(child->gameObject());
    };
    apply(object);
}

void Engine::OnReparented(GameObject& object, Transform* newParent) {
    if (!newParent) return;
    Scene* scene = newParent->gameObject().scene_;
    std::function<void(GameObject&)> move = [&](GameObject& o) {
        o.scene_ = scene;
        for (Transform* child : o.transform().children())
            move(child->gameObject());
    };
    move(object);
}

std::vector<GameObject*> Engine::RootObjects(const Scene& scene) const {
    std::vector<GameObject*> out;
    for (const auto& o : objects_)
        if (o->scene_ == &scene && !o->transform_->parent() && !o->destroyPending_) out.push_back(o.get());
    return out;
}

int Engine::RootSiblingIndex(const GameObject& object) const {
    auto roots = RootObjects(*object.scene_);
    return static_cast<int>(std::find(roots.begin(), roots.end(), &object) - roots.begin());
}

GameObject* Engine::FindObject(std::string_view name) const {
    for (const auto& o : objects_)
        if (o->name_ == name && !o->destroyPending_ && o->activeInHierarchy()) return o.get();
    return nullptr;
}

GameObject* Engine::Instantiate(const std::string& prefab, Transform* parent) {
    auto it = prefabs_.find(prefab);
    if (it == prefabs_.end()) {
        Debug::LogError("The prefab '" + prefab + "' you want to instantiate does not exist");
        return nullptr;
    }
    // Copy: the builder may register further prefabs.
    PrefabBuilder builder = it->second;
    GameObject& object = builder(parent);
    if (parent && object.transform().parent() != parent) object.transform().SetParent(parent, false);
    return &object;
}

// ---- destruction ----

void Engine::Destroy(GameObject& object) {
    if (object.destroyPending_) return;
    std::function<void(GameObject&)> mark = [&](GameObject& o) {
        o.destroyPending_ = true;
        for (Transform* child : o.transform().children())
            mark(child->gameObject());
    };
    mark(object);
    destroyQueue_.push_back(&object);
}

void Engine::Destroy(Component& component) {
    if (component.isTransform_) {
        Debug::LogError("Can't destroy the Transform of '" + component.name() +
                        "'; to destroy the game object, call Destroy on the game object instead");
        return;
    }
    if (component.destroying_) return;
    component.destroying_ = true;
    componentDestroyQueue_.push_back(&component);
}

void Engine::ProcessDestroyQueue() {
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        auto objects = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (GameObject* o : objects)
            if (o->life_->alive) DestroyNow(*o);
        auto components = std::move(componentDestroyQueue_);
        componentDestroyQueue_.clear();
        for (Component* c : components)
            if (c->life_->alive) DestroyComponentNow(*c);
    }
}

void Engine::DestroyNow(GameObject& object) {
    std::vector<GameObject*> hierarchy;
    std::function<void(GameObject&)> collect = [&](GameObject& o) {
        o.destroyPending_ = true;
        hierarchy.push_back(&o);
        for (Transform* child : o.transform().children())
            collect(child->gameObject());
    };
    collect(object);
    for (GameObject* o : hierarchy)
        for (auto& c : o->components_)
            if (!c->isTransform_) DeactivateComponent(*c);
    for (GameObject* o : hierarchy) {
        for (auto& c : o->components_) {
            if (!c->isTransform_ && c->awoken_ && c->life_->alive)
                Guard(*c, "OnDestroy", [&] { c->OnDestroy(); });
            c->destroying_ = true;
            c->life_->alive = false;
        }
        o->life_->alive = false;
    }
    CompactComponents();
    object.transform().DetachFromParent();
    std::unordered_set<GameObject*> doomed(hierarchy.begin(), hierarchy.end());
    std::erase_if(destroyQueue_, [&](GameObject* o) { return doomed.count(o) > 0; });
    std::erase_if(componentDestroyQueue_, [&](Component* c) { return doomed.count(&c->gameObject()) > 0; });
    // Unlink before freeing so that no transform is left pointing at a freed child.
    for (GameObject* o : hierarchy)
        o->transform().children_.clear();
    std::erase_if(objects_, [&](const std::unique_ptr<GameObject>& o) { return doomed.count(o.get()) > 0; });
}

void Engine::DestroyComponentNow(Component& component) {
    DeactivateComponent(component);
    if (component.awoken_) Guard(component, "OnDestroy", [&] { component.OnDestroy(); });
    component.life_->alive = false;
    CompactComponents();
    auto& list = component.gameObject().components_;
    std::erase_if(list, [&](const std::unique_ptr<Component>& c) { return c.get() == &component; });
}

void Engine::CompactComponents() {
    std::erase_if(components_, [](Component* c) { return !c->life_->alive; });
    std::erase_if(pendingStart_, [](Component* c) { return !c->life_->alive; });
}

void Engine::DontDestroyOnLoad(GameObject& object) {
    GameObject& root = object.transform().root().gameObject();
    std::function<void(GameObject&)> move = [&](GameObject& o) {
        o.scene_ = persistentScene_.get();
        for (Transform* child : o.transform().children())
            move(child->gameObject());
    };
    move(root);
}

// ---- scenes ----

int Engine::CurrentFrameForRequests() const {
    // Between frames, a request belongs to the frame that runs next.
    return phase_ == 0 ? clock_.FrameCount() + 1 : clock_.FrameCount();
}

void Engine::LoadScene(const std::string& name) {
    if (!HasScene(name)) {
        Debug::LogError("Scene '" + name + "' couldn't be loaded because it has not been registered");
        return;
    }
    pendingLoads_.push_back(PendingLoad{name, CurrentFrameForRequests(), {}});
}

AsyncOperation Engine::LoadSceneAsync(const std::string& name) {
    AsyncOperation operation;
    if (!HasScene(name)) {
        Debug::LogError("Scene '" + name + "' couldn't be loaded because it has not been registered");
        operation.state_->done = true;
        return operation;
    }
    operation.state_->progress = 0.1f;
    pendingLoads_.push_back(PendingLoad{name, CurrentFrameForRequests() + 1, {operation.state_}});
    return operation;
}

void Engine::PerformSceneLoad(const std::string& name) {
    for (GameObject* root : RootObjects(*activeScene_))
        Destroy(*root);
    ProcessDestroyQueue();
    activeScene_ = std::make_unique<Scene>(name, nextSceneHandle_++);
    Scene& scene = *activeScene_;
    SceneBuilder builder = sceneBuilders_.at(name);
    buildingScene_ = &scene;
    try {
        builder(scene);
    } catch (const std::exception& e) {
        Debug::LogException("building scene '" + name + "'", e);
    }
    buildingScene_ = nullptr;
    scene.loaded_ = true;
    sceneLoaded_.Invoke(scene);
}

// ---- the frame ----

// By index, re-reading the list: a system installed by user code inside a step joins at the next step.
template <typename F> void Engine::ForEachSystem(const char* step, F&& f) {
    for (size_t i = 0; i < systems_.size(); ++i) {
        EngineSystem& system = *systems_[i];
        GuardSystem(step, [&] { f(system); });
    }
}

void Engine::RunStarts() {
    while (!pendingStart_.empty()) {
        auto batch = std::move(pendingStart_);
        pendingStart_.clear();
        std::sort(batch.begin(), batch.end(),
                  [](Component* a, Component* b) { return a->creationOrder_ < b->creationOrder_; });
        for (Component* c : batch) {
            c->startQueued_ = false;
            if (c->started_ || !c->life_->alive || !c->isActiveAndEnabled()) continue;
            c->started_ = true;
            Guard(*c, "Start", [&] { c->Start(); });
        }
    }
}

// Component steps run over the components that existed when the step began, in creation order; components
// created during the step get it from the next frame on.
void Engine::RunComponentStep(const char* step, void (Component::*method)()) {
    size_t n = components_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (c->started_ && c->isActiveAndEnabled()) Guard(*c, step, [&] { (c->*method)(); });
    }
}

void Engine::RunFrame() {
    if (shutDown_) return;
    phase_ = 1;
    clock_.BeginFrame();
    mainThreadQueue_->Drain();
    GuardSystem("display PollEvents", [&] { backends_.display->PollEvents(); });
    ForEachSystem("PollEvents", [&](EngineSystem& s) { s.PollEvents(); });
    GuardSystem("web PollFinished", [&] { backends_.web->PollFinished(); });

    phase_ = 2;
    int steps = clock_.TakeFixedSteps();
    for (int k = 0; k < steps; ++k) {
        RunComponentStep("FixedUpdate", &Component::FixedUpdate);
        ForEachSystem("FixedStep", [&](EngineSystem& s) { s.FixedStep(GameClock::kFixedDeltaTime); });
    }

    phase_ = 3;
    ForEachSystem("UIEvents", [&](EngineSystem& s) { s.UIEvents(); });

    phase_ = 4;
    RunStarts();
    RunComponentStep("Update", &Component::Update);

    phase_ = 5;
    routines_.ResumeFrameWaits();
    ForEachSystem("Animate", [&](EngineSystem& s) { s.Animate(); });
    RunComponentStep("LateUpdate", &Component::LateUpdate);

    phase_ = 6;
    ForEachSystem("Render", [&](EngineSystem& s) { s.Render(); });
    RunComponentStep("OnGUI", &Component::OnGUI);
    GuardSystem("display Present", [&] { backends_.display->Present(); });

    phase_ = 7;
    routines_.ResumeEndOfFrame();
    ProcessDestroyQueue();
    if (!pendingLoads_.empty()) {
        int frame = clock_.FrameCount();
        std::vector<PendingLoad> due;
        std::erase_if(pendingLoads_, [&](PendingLoad& load) {
            if (load.frame > frame) return false;
            due.push_back(std::move(load));
            return true;
        });
        for (PendingLoad& load : due) {
            PerformSceneLoad(load.name);
            for (auto& op : load.operations) {
                op->progress = 1.0f;
                op->done = true;
            }
        }
        for (PendingLoad& load : pendingLoads_)
            for (auto& op : load.operations)
                op->progress = std::max(op->progress, 0.9f);
    }
    ForEachSystem("EndOfFrame", [&](EngineSystem& s) { s.EndOfFrame(); });

    phase_ = 8;
    PaceFrame();
    ++framesRun_;
    phase_ = 0;
}

void Engine::PaceFrame() {
    if (clock_.Mode() != ClockMode::Real) return;
    double period = clock_.FramePeriod();
    double now = SteadySeconds();
    if (period > 0.0 && lastFrameEnd_ > 0.0) {
        double wait = lastFrameEnd_ + period - now;
        if (wait > 0.0) {
            std::this_thread::sleep_for(std::chrono::duration<double>(wait));
            now = SteadySeconds();
        }
    }
    lastFrameEnd_ = now;
}

int Engine::Run(int frames) {
    for (int i = 0; (frames < 0 || i < frames) && !quitRequested_; ++i)
        RunFrame();
    return exitCode_;
}

void Engine::Quit(int exitCode) {
    quitRequested_ = true;
    exitCode_ = exitCode;
}

void Engine::SetApplicationPaused(bool paused) {
    std::vector<Component*> list = components_;
    for (Component* c : list)
        if (c->life_->alive && c->awoken_)
            Guard(*c, "OnApplicationPause", [&] { c->OnApplicationPause(paused); });
}

void Engine::Shutdown() {
    if (shutDown_) return;
    shutDown_ = true;
    std::vector<Component*> list = components_;
    for (Component* c : list)
        if (c->life_->alive && c->awoken_) Guard(*c, "OnApplicationQuit", [&] { c->OnApplicationQuit(); });
    for (auto& o : objects_)
        if (!o->transform_->parent() && o->life_->alive) Destroy(*o);
    ProcessDestroyQueue();
    routines_.Clear();
    ForEachSystem("Shutdown", [&](EngineSystem& s) { s.Shutdown(); });
    mainThreadQueue_->Close();
    GuardSystem("web Shutdown", [&] { backends_.web->Shutdown(); });
    GuardSystem("display Close", [&] { backends_.display->Close(); });
    for (auto it = shutdownHooks_.rbegin(); it != shutdownHooks_.rend(); ++it)
        GuardSystem("shutdown hook", *it);
    shutdownHooks_.clear();
    systems_.clear();
    systemIndex_.clear();
}

} // namespace engine
