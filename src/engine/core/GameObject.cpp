#include "engine/core/GameObject.h"

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"

namespace engine {

GameObject::GameObject(Engine& engine, Scene& scene, std::string name)
    : engine_(&engine), scene_(&scene), name_(std::move(name)) {}

GameObject::~GameObject() = default;

GameObject& GameObject::Create(std::string name) { return Engine::Require().CreateObject(std::move(name)); }

GameObject* GameObject::Find(std::string_view name) {
    Engine* engine = Engine::Current();
    return engine ? engine->FindObject(name) : nullptr;
}

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = transform_; t; t = t->parent())
        if (!t->gameObject().activeSelf_) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (active == activeSelf_) return;
    bool was = activeInHierarchy();
    activeSelf_ = active;
    engine_->OnHierarchyActiveChanged(*this, was);
}

void GameObject::Attach(std::unique_ptr<Component> component) { engine_->Attach(*this, std::move(component)); }

bool GameObject::ComponentDestroyed(const Component& c) { return c.destroying_ || !c.life_->alive; }

void GameObject::VisitHierarchy(bool includeInactive, const std::function<void(const GameObject&)>& visit) const {
    if (!includeInactive && !activeInHierarchy()) return;
    visit(*this);
    for (Transform* child : transform_->children())
        if (includeInactive || child->gameObject().activeSelf()) child->gameObject().VisitHierarchy(includeInactive, visit);
}

void Destroy(GameObject* object) {
    if (object && !object->IsDestroyed()) object->engine().Destroy(*object);
}

void Destroy(Component* component) {
    if (component) component->gameObject().engine().Destroy(*component);
}

void DontDestroyOnLoad(GameObject& object) { object.engine().DontDestroyOnLoad(object); }

}  // namespace engine
