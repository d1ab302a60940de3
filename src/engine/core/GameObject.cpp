/*
 * Implements the parts of a game object that need the full engine, component and transform types.
 * Creation, lookup, activation, attachment and destruction are handed to the engine, while
 * destruction state and the child walk are worked out here from the object's flags and the
 * transform tree.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Transform.h"

namespace engine {

GameObject::GameObject(Engine& engine, Scene& scene, std::string name)
    : engine_(&engine), scene_(&scene), name_(std::move(name)) {}

// Defined here because destroying components_ needs the complete Component type, which the header
// only declares.
GameObject::~GameObject() = default;

GameObject& GameObject::Create(std::string name) {
    return Engine::Require().CreateObject(std::move(name));
}

// With no current engine the answer is null.
GameObject* GameObject::Find(std::string_view name) {
    Engine* engine = Engine::Current();
    return engine ? engine->FindObject(name) : nullptr;
}

GameObject& GameObject::CreateUI(std::string name) {
    return Engine::Require().CreateObject(std::move(name), true);
}

RectTransform* GameObject::rectTransform() const {
    return transform_->isRect_ ? static_cast<RectTransform*>(transform_) : nullptr;
}

bool GameObject::IsDestroyed() const {
    if (!life_->alive) return true;
    // Starts at this object and climbs to the root, so a child with clear flags still counts as
    // destroyed once its grandparent is marked.
    for (const Transform* t = transform_; t; t = t->parent()) {
        const GameObject& o = t->gameObject();
        if (o.destroyRequested_ || o.dying_) return true;
    }
    return false;
}

void GameObject::SetActive(bool active) {
    if (active == activeSelf_) return;
    // Stored before the refresh, which is given only the object.
    activeSelf_ = active;
    engine_->RefreshActive(*this);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    engine_->Attach(*this, std::move(component));
}

bool GameObject::ComponentDestroyed(const Component& c) {
    return c.IsDestroyed();
}

bool GameObject::IsTransform(const Component& c) {
    return c.isTransform_;
}

void GameObject::VisitHierarchy(bool includeInactive,
                                const std::function<void(const GameObject&)>& visit) const {
    if (!includeInactive && !activeInHierarchy()) return;
    visit(*this);
    // An inactive child hides its whole subtree unless includeInactive is set.
    for (Transform* child : transform_->children())
        if (includeInactive || child->gameObject().activeSelf())
            child->gameObject().VisitHierarchy(includeInactive, visit);
}

// Null is ignored.
void Destroy(GameObject* object) {
    if (object) object->engine().Destroy(*object);
}

void Destroy(Component* component) {
    if (component) component->gameObject().engine().Destroy(*component);
}

void DontDestroyOnLoad(GameObject& object) {
    object.engine().DontDestroyOnLoad(object);
}

} // namespace engine
