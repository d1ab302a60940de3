// A singleton that is a scene component. Instance() finds the component of type T that already sits in the
// scene, or, when there is none, makes a scene object named after T with a new T on it and calls its Init()
// (Init runs only for an instance that Instance() created itself).
//
//   class CoolDownMgr : public MonoSingletion<CoolDownMgr> { ... };
//   CoolDownMgr::Instance()->Add(...);
//
// After the component is destroyed, Instance() answers none until a new T component is created. A subclass
// that overrides OnDestroy calls MonoSingletion<T>::OnDestroy(). The statics are cleared when the engine
// shuts down, so every engine (every test) starts without an instance.
#pragma once

#include <string>
#include <typeinfo>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace NXBasic::Common {

namespace detail {
// The unqualified class name of a type ("CoolDownMgr").
std::string ShortTypeName(const std::type_info& type);
} // namespace detail

template <typename T> class MonoSingletion : public engine::Component {
public:
    // The instance, or none once it has been destroyed (or when no engine runs).
    static T* Instance() {
        if (IsOnDestroy) return nullptr;
        if (!m_instance) {
            engine::Engine* running = engine::Engine::Current();
            if (!running) return nullptr;
            WatchShutdown(*running);
            if (T* found = engine::FindObjectOfType<T>()) {
                m_instance = engine::Ref<T>(found);
            } else {
                engine::GameObject& object = engine::GameObject::Create(detail::ShortTypeName(typeid(T)));
                T& created = object.AddComponent<T>();
                m_instance = engine::Ref<T>(&created);
                created.Init();
            }
        }
        return m_instance.Get();
    }
    static bool IsDestroyed() { return IsOnDestroy; }

    virtual void Init() {}

protected:
    MonoSingletion() { IsOnDestroy = false; }

    // Marks the singleton gone and stops the routines it runs.
    void OnDestroy() override {
        IsOnDestroy = true;
        StopAllCoroutines();
    }

private:
    static void WatchShutdown(engine::Engine& running) {
        if (watched_ == &running) return;
        watched_ = &running;
        running.AddShutdownHook([] {
            m_instance.Reset();
            IsOnDestroy = false;
            watched_ = nullptr;
        });
    }

    static inline engine::Ref<T> m_instance;
    static inline bool IsOnDestroy = false;
    static inline engine::Engine* watched_ = nullptr;
};

} // namespace NXBasic::Common
