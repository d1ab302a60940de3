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
#include "engine/core/RectTransform.h"
#include "engine/core/Transform.h"

namespace engine {

Engine* Engine::current_ = nullptr;

namespace {

[[gnu::cold, gnu::noinline]] void LogStepException(Component& c, const char* step, std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        Debug::LogException("GameObject '" + c.name() + "' " + step, e);
    } catch (...) {
        Debug::LogError("Exception in GameObject '" + c.name() + "' " + step + ": unknown exception");
    }
}

// Inlined into the frame's loops; the logging is out of line and cold.
template <typename F> [[gnu::always_inline]] inline void Guard(Component& c, const char* step, F&& f) {
    try {
        f();
    } catch (...) {
        LogStepException(c, step, std::current_exception());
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

GameObject& Engine::CreateObject(std::string name, bool rectTransform) {
    Scene& scene = buildingScene_ ? *buildingScene_ : *activeScene_;
    std::unique_ptr<GameObject> object(new GameObject(*this, scene, std::move(name)));
    GameObject& ref = *object;
    objects_.push_back(std::move(object));
    scene.roots_.push_back(&ref);
    std::unique_ptr<Transform> transform =
        rectTransform ? std::make_unique<RectTransform>() : std::make_unique<Transform>();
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
    object.ForgetLookups();
    if (c.isTransform_) return;
    components_.push_back(&c);
    if (freeRunSlots_.empty()) {
        c.runSlot_ = static_cast<uint32_t>(runnable_.size());
        runnable_.push_back(0);
    } else {
        c.runSlot_ = freeRunSlots_.back();
        freeRunSlots_.pop_back();
    }
    for (int s = 0; s < Component::kStepCount; ++s)
        if (StepCall call = ResolveStep(c, static_cast<Step>(s)))
            stepLists_[s].push_back({&c, call, c.runSlot_});
        else
            c.LeaveStep(static_cast<Step>(s));
    SyncComponent(c);
}

// The one place where Awake, OnEnable and OnDisable are decided: it compares what the component should be
// (enabled on an active, living object) with what it is, so it is safe to call again after user code has
// changed anything.
void Engine::SyncComponent(Component& c) {
    GameObject& o = *c.gameObject_;
    if (c.destroying_ || !c.life_->alive) return;
    bool objectActive = o.activeInHierarchy_ && !o.dying_;
    if (objectActive && !c.awoken_) {
        c.awoken_ = true;
        Guard(c, "Awake", [&] { c.Awake(); });
    }
    bool shouldBeEnabled = c.enabled_ && o.activeInHierarchy_ && !o.dying_ && !c.destroying_ && c.awoken_;
    if (shouldBeEnabled && !c.onEnableCalled_) {
        c.onEnableCalled_ = true;
        UpdateRunnable(c);
        Guard(c, "OnEnable", [&] { c.OnEnable(); });
        if (!c.started_ && !c.startQueued_) {
            c.startQueued_ = true;
            pendingStart_.push_back(&c);
        }
    } else if (!shouldBeEnabled && c.onEnableCalled_) {
        c.onEnableCalled_ = false;
        UpdateRunnable(c);
        Guard(c, "OnDisable", [&] { c.OnDisable(); });
    }
    // Routines live while their host's object is active.
    if (!o.activeInHierarchy_ || o.dying_ || c.destroying_) routines_.StopAll(c);
}

void Engine::SyncComponents(GameObject& object) {
    auto life = object.life_;
    for (size_t i = 0; i < object.components_.size() && life->alive; ++i) {
        Component& c = *object.components_[i];
        if (!c.isTransform_) SyncComponent(c);
    }
}

void Engine::SetComponentEnabled(Component& c, bool enabled) {
    c.enabled_ = enabled;
    SyncComponent(c);
}

void Engine::RefreshActive(GameObject& object) {
    auto lease = activeScratch_.Take(); // kept between calls: activating an object allocates nothing
    std::vector<Ref<GameObject>>& changed = *lease;
    auto refresh = [&](auto& self, GameObject& o, bool parentActive) -> void {
        bool now = parentActive && o.activeSelf_;
        if (now == o.activeInHierarchy_) return; // and so is everything below
        o.activeInHierarchy_ = now;
        changed.emplace_back(&o);
        for (Transform* child : o.transform_->children_)
            self(self, child->gameObject(), now);
    };
    Transform* parent = object.transform_->parent_;
    refresh(refresh, object, parent ? parent->gameObject().activeInHierarchy_ : true);
    // Top down, as the tree was; user code may change it meanwhile, so each object is synced with its
    // state at the moment it is reached.
    for (Ref<GameObject>& ref : changed)
        if (GameObject* o = ref.Get()) SyncComponents(*o);
}

void Engine::Reparent(GameObject& object, Transform* parent) {
    Transform& t = *object.transform_;
    if (t.parent_) {
        t.DetachFromParent();
    } else {
        std::erase(object.scene_->roots_, &object);
    }
    if (parent) {
        t.parent_ = parent;
        parent->children_.push_back(&t);
        SetSceneOfTree(object, *parent->gameObject().scene_);
    } else {
        object.scene_->roots_.push_back(&object);
    }
}

// Handles first, calls after: the notified code may change the tree.
void Engine::Notify(GameObject& object, bool withChildren, const char* step, void (Component::*method)()) {
    // A notified component may change the tree again; the lists are kept between calls, so a rectangle that
    // changes size every frame costs no allocation.
    auto lease = notifyScratch_.Take();
    std::vector<Ref<Component>>& notify = *lease;
    auto collect = [&](auto& self, GameObject& o) -> void {
        for (auto& c : o.components_)
            if (!c->isTransform_ && !c->destroying_) notify.emplace_back(c.get());
        if (withChildren)
            for (Transform* child : o.transform_->children_)
                self(self, child->gameObject());
    };
    collect(collect, object);
    for (Ref<Component>& ref : notify)
        if (Component* c = ref.Get(); c && c->isActiveAndEnabled()) Guard(*c, step, [&] { (c->*method)(); });
}

void Engine::AfterReparent(GameObject& object) {
    auto life = object.life_;
    RefreshActive(object);
    if (life->alive) Notify(object, true, "OnTransformParentChanged", &Component::OnTransformParentChanged);
}

void Engine::NotifyRectChanged(GameObject& object) {
    Notify(object, false, "OnRectTransformDimensionsChange", &Component::OnRectTransformDimensionsChange);
}

std::vector<GameObject*> Engine::RootObjects(const Scene& scene) const {
    std::vector<GameObject*> out;
    for (GameObject* o : scene.roots_)
        if (!o->IsDestroyed()) out.push_back(o);
    return out;
}

GameObject* Engine::FindObject(std::string_view name) const {
    for (const auto& o : objects_)
        if (o->name_ == name && o->activeInHierarchy_ && !o->IsDestroyed()) return o.get();
    return nullptr;
}

GameObject* Engine::Instantiate(const std::string& prefab, Transform* parent) {
    auto it = prefabs_.find(prefab);
    if (it == prefabs_.end()) {
        Debug::LogError("The prefab '" + prefab + "' you want to instantiate does not exist");
        return nullptr;
    }
    if (parent && parent->gameObject().dying_) {
        Debug::LogError("The prefab '" + prefab + "' cannot be instantiated under '" + parent->name() +
                        "', which is being destroyed; it is instantiated at the root instead");
        parent = nullptr;
    }
    // Copy: the builder may register further prefabs.
    PrefabBuilder builder = it->second;
    GameObject& object = builder(parent);
    if (parent && object.transform().parent() != parent) object.transform().SetParent(parent, false);
    return &object;
}

void Engine::MoveToScene(GameObject& root, Scene& scene) {
    if (root.scene_ == &scene) return;
    std::erase(root.scene_->roots_, &root);
    scene.roots_.push_back(&root);
    SetSceneOfTree(root, scene);
}

// An object's scene is its root's: the whole tree below it follows.
void Engine::SetSceneOfTree(GameObject& object, Scene& scene) {
    object.scene_ = &scene;
    for (Transform* child : object.transform_->children_) SetSceneOfTree(child->gameObject(), scene);
}

void Engine::DontDestroyOnLoad(GameObject& object) {
    GameObject& root = object.transform().root().gameObject();
    if (root.dying_) return;
    MoveToScene(root, *persistentScene_);
}

// ---- destruction ----
//
// Destroy only asks; at the end of the frame each asked object goes with the children it has then. A
// tree is taken down from the top: an object's OnDisable and OnDestroy run, then its children's as they
// are after those calls, so an OnDestroy may still move a child out to keep it (a trail kept after its
// ball dies). An object whose callbacks have begun is dying: it cannot move or gain children. Nothing is
// freed until every callback of the step has run and every list has dropped it.

void Engine::Destroy(GameObject& object) {
    if (object.destroyRequested_ || object.dying_ || !object.life_->alive) return;
    object.destroyRequested_ = true;
    destroyQueue_.emplace_back(&object);
}

void Engine::Destroy(Component& component) {
    if (component.isTransform_) {
        Debug::LogError("Can't destroy the Transform of '" + component.name() +
                        "'; to destroy the game object, call Destroy on the game object instead");
        return;
    }
    if (component.destroying_ || !component.life_->alive) return;
    component.destroying_ = true;
    UpdateRunnable(component);
    component.gameObject_->ForgetLookups();
    componentDestroyQueue_.emplace_back(&component);
}

void Engine::ProcessDestroyQueue() {
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        destroyBatch_.swap(destroyQueue_);
        for (Ref<GameObject>& ref : destroyBatch_) {
            GameObject* o = ref.Get();
            if (!o || o->dying_) continue;
            Transform* parent = o->transform_->parent_;
            DestroyTree(*o);
            if (parent) {
                o->transform_->DetachFromParent();
            } else {
                std::erase(o->scene_->roots_, o);
            }
        }
        destroyBatch_.clear();
        componentDestroyBatch_.swap(componentDestroyQueue_);
        for (Ref<Component>& ref : componentDestroyBatch_)
            if (Component* c = ref.Get()) DestroyComponentNow(*c);
        componentDestroyBatch_.clear();
    }
    FreeDestroyed();
}

void Engine::DestroyTree(GameObject& object) {
    auto life = object.life_;
    object.dying_ = true;
    destroyedSinceFree_ = true;
    SyncComponents(object); // OnDisable of the enabled ones; their routines stop
    for (size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        if (c.isTransform_ || !c.awoken_ || c.onDestroyCalled_ || !c.life_->alive) continue;
        c.onDestroyCalled_ = true;
        Guard(c, "OnDestroy", [&] { c.OnDestroy(); });
    }
    // The children as they are now; each loop turn re-reads the list, which the callbacks may change.
    for (;;) {
        Transform* next = nullptr;
        for (Transform* child : object.transform_->children_)
            if (!child->gameObject().dying_) {
                next = child;
                break;
            }
        if (!next) break;
        DestroyTree(next->gameObject());
    }
    for (auto& c : object.components_) {
        c->destroying_ = true;
        UpdateRunnable(*c);
        c->life_->alive = false;
    }
    object.ForgetLookups();
    life->alive = false;
}

void Engine::DestroyComponentNow(Component& component) {
    destroyedSinceFree_ = true;
    component.destroying_ = true;
    UpdateRunnable(component);
    component.gameObject_->ForgetLookups();
    if (component.onEnableCalled_) {
        component.onEnableCalled_ = false;
        Guard(component, "OnDisable", [&] { component.OnDisable(); });
    }
    routines_.StopAll(component);
    if (component.awoken_ && !component.onDestroyCalled_) {
        component.onDestroyCalled_ = true;
        Guard(component, "OnDestroy", [&] { component.OnDestroy(); });
    }
    component.life_->alive = false;
    auto& list = component.gameObject_->components_;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == &component) {
            deadComponents_.push_back(std::move(*it));
            list.erase(it);
            break;
        }
}

void Engine::FreeDestroyed() {
    if (!destroyedSinceFree_) return;
    destroyedSinceFree_ = false;
    auto dead = [](const Component* c) { return !c->life_->alive; };
    std::erase_if(components_, [&](const Component* c) {
        if (!dead(c)) return false;
        runnable_[c->runSlot_] = 0;
        freeRunSlots_.push_back(c->runSlot_);
        return true;
    });
    std::erase_if(pendingStart_, dead);
    for (auto& list : stepLists_)
        std::erase_if(list, [&](const StepEntry& e) { return dead(e.component); });
    for (auto& o : objects_)
        if (!o->life_->alive) {
            // A freed object's children are freed with it; unlink them so that no transform points at
            // freed memory while the batch goes.
            o->transform_->children_.clear();
            o->transform_->parent_ = nullptr;
            deadObjects_.push_back(std::move(o));
        }
    std::erase(objects_, nullptr);
    deadComponents_.clear();
    deadObjects_.clear();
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

void Engine::ClearScene(Scene& scene, Scene* overflow) {
    constexpr int kRounds = 16;
    for (int round = 0; !scene.roots_.empty(); ++round) {
        if (round > 0) {
            std::string names;
            for (GameObject* o : scene.roots_)
                names += (names.empty() ? "'" : ", '") + o->name() + "'";
            Debug::LogWarning("Some objects were created while the scene '" + scene.name() +
                              "' was being unloaded (from OnDestroy?) and are destroyed too: " + names);
        }
        if (round == kRounds) {
            Debug::LogError("The scene '" + scene.name() + "' keeps creating objects while it unloads; " +
                            std::to_string(scene.roots_.size()) +
                            (overflow ? " are moved to the next scene" : " are left to the engine's end"));
            if (overflow) {
                std::vector<GameObject*> left = scene.roots_;
                for (GameObject* o : left)
                    MoveToScene(*o, *overflow);
            }
            break;
        }
        std::vector<GameObject*> roots = scene.roots_;
        for (GameObject* root : roots)
            Destroy(*root);
        ProcessDestroyQueue();
    }
}

void Engine::PerformSceneLoad(const std::string& name) {
    auto next = std::make_unique<Scene>(name, nextSceneHandle_++);
    // Objects created while the old scene unloads go into the old scene, and so are unloaded with it.
    ClearScene(*activeScene_, next.get());
    activeScene_ = std::move(next);
    Scene& scene = *activeScene_;
    SceneBuilder builder = sceneBuilders_.at(name);
    buildingScene_ = &scene;
    GuardSystem("building scene", [&] { builder(scene); });
    buildingScene_ = nullptr;
    // An OnEnable that activates another object nests a refresh inside the first: room for a few levels
    // over every object there is, so that no activation in play grows a list.
    activeScratch_.Reserve(kReservedActivationLevels, objects_.size());
    scene.loaded_ = true;
    sceneLoaded_.InvokeGuarded("sceneLoaded", scene);
}

// ---- the frame ----

// By index, re-reading the list: a system installed by user code inside a step joins at the next step.
template <typename F> void Engine::ForEachSystem(const char* step, F&& f) {
    for (size_t i = 0; i < systems_.size(); ++i) {
        EngineSystem& system = *systems_[i];
        GuardSystem(step, [&] { f(system); });
    }
}

// Start runs before a component's first FixedUpdate or Update, whichever comes first, in creation order.
void Engine::RunStarts() {
    while (!pendingStart_.empty()) {
        startBatch_.swap(pendingStart_);
        std::sort(startBatch_.begin(), startBatch_.end(),
                  [](Component* a, Component* b) { return a->creationOrder_ < b->creationOrder_; });
        for (size_t i = 0; i < startBatch_.size(); ++i) {
            Component* c = startBatch_[i];
            c->startQueued_ = false;
            if (c->started_ || !c->isActiveAndEnabled()) continue;
            c->started_ = true;
            UpdateRunnable(*c);
            Guard(*c, "Start", [&] { c->Start(); });
        }
        startBatch_.clear();
    }
}

namespace {
template <void (Component::*Method)()> void CallStep(Component* c) {
    (c->*Method)();
}
} // namespace

// GCC reads the final overrider of a step out of the component's virtual table once (its bound member
// function extension), so the walk calls it without first touching the component, and a component that keeps
// the empty base step never joins that step. Elsewhere the call goes through the virtual table, and the base
// step leaves on its first call.
Engine::StepCall Engine::ResolveStep(Component& c, Step step) {
    [[maybe_unused]] static constexpr void (Component::*kMethods[Component::kStepCount])() = {
        &Component::FixedUpdate, &Component::Update, &Component::LateUpdate, &Component::OnGUI};
    [[maybe_unused]] static constexpr StepCall kVirtual[Component::kStepCount] = {
        &CallStep<&Component::FixedUpdate>, &CallStep<&Component::Update>, &CallStep<&Component::LateUpdate>,
        &CallStep<&Component::OnGUI>};
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpmf-conversions"
    StepCall own = (StepCall)(c.*kMethods[step]);
    StepCall base = nullptr;
    switch (step) {
        case Component::kFixedUpdate: base = (StepCall)(&Component::FixedUpdate); break;
        case Component::kUpdate: base = (StepCall)(&Component::Update); break;
        case Component::kLateUpdate: base = (StepCall)(&Component::LateUpdate); break;
        default: base = (StepCall)(&Component::OnGUI); break;
    }
#pragma GCC diagnostic pop
    return own == base ? nullptr : own;
#else
    (void)c;
    return kVirtual[step];
#endif
}

// A step walks its list as it was when the step began, in creation order: components created during the
// step get it from the next frame on. Nothing is freed during a step, so every entry stays readable; a
// component whose empty base step ran has left the step and is dropped from the list afterwards. A
// component takes part while it has started, OnEnable has run and OnDisable has not (SyncComponent keeps
// that flag equal to "enabled on an active, living object") and it is not being destroyed: its byte in
// runnable_, read when the walk reaches it. The components lie far apart (each beside its object and
// transform), so the walk reads only the dense list and table, and a component's memory only in its call.
void Engine::RunComponentStep(Step step, const char* name) {
    std::vector<StepEntry>& list = stepLists_[step];
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        // The list may grow during a call (new components join it), so it is indexed afresh each time.
        const StepEntry e = list[i];
        if (!runnable_[e.runSlot]) continue;
        Guard(*e.component, name, [&] { e.call(e.component); });
    }
    if (stepListsDirty_) CompactStepLists();
}

void Engine::CompactStepLists() {
    stepListsDirty_ = false;
    for (int s = 0; s < Component::kStepCount; ++s)
        std::erase_if(stepLists_[s],
                      [s](const StepEntry& e) { return !e.component->InStep(static_cast<Step>(s)); });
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
        RunStarts();
        RunComponentStep(Component::kFixedUpdate, "FixedUpdate");
        ForEachSystem("FixedStep", [&](EngineSystem& s) { s.FixedStep(GameClock::kFixedDeltaTime); });
    }

    phase_ = 3;
    ForEachSystem("UIEvents", [&](EngineSystem& s) { s.UIEvents(); });

    phase_ = 4;
    RunStarts();
    RunComponentStep(Component::kUpdate, "Update");

    phase_ = 5;
    routines_.ResumeFrameWaits();
    ForEachSystem("Animate", [&](EngineSystem& s) { s.Animate(); });
    RunComponentStep(Component::kLateUpdate, "LateUpdate");

    phase_ = 6;
    ForEachSystem("Render", [&](EngineSystem& s) { s.Render(); });
    RunComponentStep(Component::kOnGUI, "OnGUI");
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
        // What the new scene's builder and its sceneLoaded handlers destroyed goes before the frame ends.
        ProcessDestroyQueue();
    }
    ForEachSystem("EndOfFrame", [&](EngineSystem& s) { s.EndOfFrame(); });

    phase_ = 8;
    PaceFrame();
    ++framesRun_;
    phase_ = 0;
}

// Frames end on a grid of the period, so a late wake-up is not carried into the next frame: the sleep
// stops a millisecond short (sleeps overshoot) and the rest is given back in yields. A frame later than a
// whole period starts the grid again.
void Engine::PaceFrame() {
    if (clock_.Mode() != ClockMode::Real) return;
    double period = clock_.FramePeriod();
    double now = SteadySeconds();
    if (period <= 0.0 || lastFrameEnd_ <= 0.0 || now - lastFrameEnd_ >= 2 * period) {
        lastFrameEnd_ = now;
        return;
    }
    double deadline = lastFrameEnd_ + period;
    if (deadline - now > 0.001) std::this_thread::sleep_for(std::chrono::duration<double>(deadline - now - 0.001));
    while (SteadySeconds() < deadline) std::this_thread::yield();
    lastFrameEnd_ = now > deadline ? now : deadline;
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

// Over the components as they were at the call; entries stay readable, since nothing is freed meanwhile.
void Engine::SetApplicationPaused(bool paused) {
    const size_t n = components_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (c->life_->alive && c->awoken_)
            Guard(*c, "OnApplicationPause", [&] { c->OnApplicationPause(paused); });
    }
}

void Engine::Shutdown() {
    if (shutDown_) return;
    shutDown_ = true;
    const size_t n = components_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (c->life_->alive && c->awoken_) Guard(*c, "OnApplicationQuit", [&] { c->OnApplicationQuit(); });
    }
    ClearScene(*activeScene_, nullptr);
    ClearScene(*persistentScene_, nullptr);
    routines_.Clear();
    ForEachSystem("Shutdown", [&](EngineSystem& s) { s.Shutdown(); });
    mainThreadQueue_->Close();
    GuardSystem("web Shutdown", [&] { backends_.web->Shutdown(); });
    GuardSystem("display Close", [&] { backends_.display->Close(); });
    // Newest first; a hook may add another, which runs after.
    while (!shutdownHooks_.empty()) {
        auto hooks = std::move(shutdownHooks_);
        shutdownHooks_.clear();
        for (auto it = hooks.rbegin(); it != hooks.rend(); ++it)
            GuardSystem("shutdown hook", *it);
    }
    systems_.clear();
    systemIndex_.clear();
}

} // namespace engine
