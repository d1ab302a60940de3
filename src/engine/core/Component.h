// The base of every behaviour attached to a game object, with the steps the engine calls.
//
// Order of the steps (the frame order is documented in Engine.h):
//   Awake, OnEnable      when the component is created on an active object (or when its object first
//                        becomes active); OnEnable again whenever it is re-enabled
//   Start                once, at the beginning of the next Update phase, before any Update of it
//   FixedUpdate          every fixed step (0.02 s), before the physics step
//   Update, LateUpdate   every frame while enabled and active, in the order components were created
//   OnDisable            when disabled, deactivated or destroyed
//   OnDestroy            when destroyed (at the end of the frame that asked for it)
// The engine calls FixedUpdate, Update, LateUpdate and OnGUI only on components that override them: a
// component that keeps an empty base version is left out of that step, at the latest once that version has
// run and told the engine so (so never call Component::Update() from an override).
// Notifications (to enabled components of active objects, after the change is complete):
//   OnTransformParentChanged         the object, or an ancestor, got a new parent
//   OnRectTransformDimensionsChange  the object's rectangle changed size (UI objects)
// An exception that escapes a step is caught, logged with the object's name and the step, and the frame
// goes on.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {

class Collider;
class Engine;
class GameObject;
class Transform;

class Component {
public:
    Component() = default;
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    // Components are made and destroyed all through play: their memory is recycled.
    static void* operator new(std::size_t size) { return BlockPool::Allocate(size); }
    static void operator delete(void* p, std::size_t size) noexcept { BlockPool::Free(p, size); }

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    // Destroy was asked for (it goes at the end of the frame) or it is gone: look-ups no longer find it.
    bool IsDestroyed() const { return destroying_ || !life_->alive; }

    template <typename T> T* GetComponent() const;

    // Routines hosted by this component: they run until they finish, are stopped, or the host is destroyed
    // or its object deactivated. The routine runs at once up to its first wait.
    Coroutine StartCoroutine(Routine routine);
    void StopCoroutine(Coroutine routine);
    void StopAllCoroutines();

    std::shared_ptr<ObjectLife> LifeOf() const { return life_; }
    Ref<Component> ref() { return Ref<Component>(this); }

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate();
    virtual void Update();
    virtual void LateUpdate();
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& other) { (void)other; }
    virtual void OnApplicationPause(bool paused) { (void)paused; }
    virtual void OnApplicationQuit() {}
    virtual void OnGUI();
    virtual void OnTransformParentChanged() {}
    virtual void OnRectTransformDimensionsChange() {}

private:
    friend class Engine;
    friend class GameObject;
    friend class ComponentSteps;
    friend class Transform;

    // The per-frame steps, each with its own list of the components that take part in it.
    enum Step : uint8_t { kFixedUpdate, kUpdate, kLateUpdate, kOnGUI, kStepCount };
    void LeaveStep(Step step) { steps_ &= static_cast<uint8_t>(~(1u << step)); }
    void LeaveBaseStep(Step step);
    bool InStep(Step step) const { return (steps_ >> step) & 1u; }

    // The frame's steps read none of these: the engine keeps what they need in its own dense tables.
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool onEnableCalled_ = false; // OnEnable ran and OnDisable has not yet
    bool onDestroyCalled_ = false;
    bool destroying_ = false;
    bool isTransform_ = false;
    uint8_t steps_ = (1u << kStepCount) - 1;
    int creationOrder_ = 0;
    uint32_t runSlot_ = 0; // its byte in the engine's table of which components the steps call
    GameObject* gameObject_ = nullptr;
    std::shared_ptr<ObjectLife> life_ = ObjectLife::Make();
};

} // namespace engine

#include "engine/core/GameObject.h"

namespace engine {
template <typename T> T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
// In line: components ask for their transform all through every frame's steps.
inline Transform& Component::transform() const {
    return gameObject_->transform();
}
inline bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroying_ && gameObject_->activeInHierarchy_ && !gameObject_->dying_;
}
} // namespace engine
