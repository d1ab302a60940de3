// A named object in a scene: an active flag, one Transform and any number of components.
//
// Objects are created with GameObject::Create (in the active scene) or by instantiating a prefab, and are
// owned by the engine; Destroy takes effect at the end of the frame, on the object and the children it
// has then. Keep Ref<GameObject> across frames.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

class Component;
class Engine;
class RectTransform;
class Scene;
class Transform;

class GameObject final {
public:
    static void* operator new(std::size_t size) { return BlockPool::Allocate(size); }
    static void operator delete(void* p, std::size_t size) noexcept { BlockPool::Free(p, size); }
    // A new object in the active scene (or, while a scene is being built, in that scene).
    static GameObject& Create(std::string name = "GameObject");
    // The same with a RectTransform as its transform: a UI object.
    static GameObject& CreateUI(std::string name = "GameObject");
    // The first active object with this name, or null.
    static GameObject* Find(std::string_view name);

    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    Transform& transform() const { return *transform_; }
    // The transform as a rectangle transform; null for an object that is not a UI object.
    RectTransform* rectTransform() const;

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Scene& scene() const { return *scene_; }
    Engine& engine() const { return *engine_; }
    // Destroyed, being destroyed, or asked to be (itself or an ancestor) at the end of this frame.
    bool IsDestroyed() const;

    template <typename T, typename... Args> T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        Attach(std::move(component));
        return ref;
    }

    template <typename T> T* GetComponent() const {
        // The last few answers are kept (misses too: the UI asks every object each frame whether it has
        // a mask, a group or a fitter); any change of the components forgets them.
        const std::type_info* type = &typeid(T);
        for (const Lookup& l : lookups_)
            if (l.type == type) return static_cast<T*>(l.found);
        T* found = FindComponent<T>();
        lookups_[nextLookup_] = {type, const_cast<std::remove_cv_t<T>*>(found)};
        nextLookup_ = static_cast<uint8_t>((nextLookup_ + 1) % kLookups);
        return found;
    }
    template <typename T> std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        GetComponents(out);
        return out;
    }
    // Appends them to `out`: a caller that keeps its list allocates nothing once it has grown.
    template <typename T> void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : components_)
            if (MayBe<T>(*c))
                if (auto* t = dynamic_cast<T*>(c.get()); t && !ComponentDestroyed(*c)) out.push_back(t);
    }
    // This object's components of the type, then its children's, depth first in sibling order.
    template <typename T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        VisitHierarchy(includeInactive, [&](const GameObject& o) {
            for (T* t : o.GetComponents<T>())
                out.push_back(t);
        });
        return out;
    }
    template <typename T> T* GetComponentInChildren(bool includeInactive = false) const {
        auto all = GetComponentsInChildren<T>(includeInactive);
        return all.empty() ? nullptr : all.front();
    }

    std::shared_ptr<ObjectLife> LifeOf() const { return life_; }
    Ref<GameObject> ref() { return Ref<GameObject>(this); }

    std::string tag;
    int layer = 0;

private:
    friend class Engine;
    friend class Transform;
    friend class Component;

    GameObject(Engine& engine, Scene& scene, std::string name);
    void Attach(std::unique_ptr<Component> component);
    static bool ComponentDestroyed(const Component& c);
    // Every object has a transform, and nothing else derives from Transform (RectTransform is final): a
    // look-up of any other type skips it without asking the type system, which compares names.
    template <typename T> static bool MayBe(const Component& c) {
        using U = std::remove_cv_t<T>;
        if constexpr (std::is_same_v<U, Component> || std::is_same_v<U, Transform> ||
                      std::is_same_v<U, RectTransform>)
            return true;
        else
            return !IsTransform(c);
    }
    static bool IsTransform(const Component& c);
    template <typename T> T* FindComponent() const {
        for (const auto& c : components_)
            if (MayBe<T>(*c))
                if (auto* t = dynamic_cast<T*>(c.get()); t && !ComponentDestroyed(*c)) return t;
        return nullptr;
    }
    // Called whenever a component arrives, starts being destroyed or leaves.
    void ForgetLookups() const { lookups_ = {}; }
    void VisitHierarchy(bool includeInactive, const std::function<void(const GameObject&)>& visit) const;

    Engine* engine_;
    Scene* scene_;
    std::string name_;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    std::shared_ptr<ObjectLife> life_ = ObjectLife::Make();
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true; // kept up to date on activation and re-parenting
    bool destroyRequested_ = false; // Destroy was called; the object goes at the end of the frame
    bool dying_ = false; // its OnDisable/OnDestroy have begun: it can no longer move or gain children
    struct Lookup {
        const std::type_info* type = nullptr;
        void* found = nullptr;
    };
    static constexpr uint8_t kLookups = 8;
    mutable std::array<Lookup, kLookups> lookups_{};
    mutable uint8_t nextLookup_ = 0;
};

// Destroys the object (with its children) or the component at the end of the frame.
void Destroy(GameObject* object);
void Destroy(Component* component);
// Keeps the object (a root; a child moves its root) alive across scene loads.
void DontDestroyOnLoad(GameObject& object);

} // namespace engine
