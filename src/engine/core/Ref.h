// Handles to scene objects that turn empty when the object is destroyed.
//
// Objects (game objects and components) are owned by the engine; code that keeps one across frames keeps a
// Ref, never a raw pointer. A late callback that finds its Ref empty does nothing.
#pragma once

#include <memory>
#include <type_traits>

#include "engine/core/BlockPool.h"

namespace engine {

// Shared by an object and every Ref to it; cleared when the object is destroyed.
struct ObjectLife {
    bool alive = true;

    static std::shared_ptr<ObjectLife> Make() { return BlockPool::MakeShared<ObjectLife>(); }
};

template <typename T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    // From a live object (anything with LifeOf()).
    Ref(T* object) : object_(object), life_(object ? object->LifeOf() : nullptr) {}
    Ref(T& object) : Ref(&object) {}
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : object_(other.object_), life_(other.life_) {}

    T* Get() const { return life_ && life_->alive ? object_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    void Reset() {
        object_ = nullptr;
        life_.reset();
    }

    template <typename U> friend bool operator==(const Ref& a, const Ref<U>& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }

private:
    template <typename U> friend class Ref;
    T* object_ = nullptr;
    std::shared_ptr<ObjectLife> life_;
};

} // namespace engine
