/*
 * Edits the transform hierarchy and keeps world poses up to date lazily. A local change stamps the
 * transform and pushes a dirty flag down to its children; a later read pulls fresh poses down from
 * the root through RebuildWorld. Sibling operations work on the parent's child list or, for a
 * root, on the scene's root list. SetParent leaves the list changes to the engine, then recomputes
 * the local values and marks the subtree dirty.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Scene.h"

namespace engine {

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_)
        t = t->parent_;
    return *t;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

// A linear search; an object missing from its list gets the list's size, not -1.
int Transform::GetSiblingIndex() const {
    if (!parent_) {
        const auto& roots = gameObject().scene().roots_;
        return static_cast<int>(std::find(roots.begin(), roots.end(), &gameObject()) - roots.begin());
    }
    const auto& siblings = parent_->children_;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

namespace {
template <typename T> void MoveWithin(std::vector<T*>& list, T* item, int index) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) return;
    list.erase(it);
    // The clamp follows the erase, so the index counts positions without the item: moving A to 1
    // in [A, B, C] gives [B, A, C]. A huge index such as the one from SetAsLastSibling ends up at
    // the back.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, item);
}
} // namespace

void Transform::SetSiblingIndex(int index) {
    if (parent_) {
        MoveWithin(parent_->children_, this, index);
    } else {
        MoveWithin(gameObject().scene_->roots_, &gameObject(), index);
    }
}

// An empty path gives this transform itself. With children of equal name the first live one is
// followed, with no return to try the others.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty() && current) {
        size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* child : current->children_)
            if (child->gameObject().name() == name && !child->gameObject().IsDestroyed()) {
                next = child;
                break;
            }
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(current);
}

// A transform counts as its own child here, which also lets SetParent refuse a transform as its
// own parent.
bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

void Transform::DetachFromParent() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    GameObject& object = gameObject();
    if (object.dying_) {
        Debug::LogError("Transform.SetParent: '" + name() +
                        "' is being destroyed and cannot change its parent; to keep it, move it out before "
                        "its parent is destroyed (for example right before calling Destroy)");
        return;
    }
    if (parent && parent->gameObject().dying_) {
        Debug::LogError("Transform.SetParent: '" + name() + "' cannot become a child of '" + parent->name() +
                        "', which is being destroyed");
        return;
    }
    if (parent && parent->IsChildOf(*this)) {
        Debug::LogError("Transform.SetParent: '" + name() +
                        "' cannot become a child of its own descendant '" + parent->name() + "'");
        return;
    }
    // Read before Reparent, because these getters go through the current parent.
    Vector3 worldPos = position();
    Quaternion worldRot = rotation();
    Vector3 worldScale = lossyScale();
    object.engine().Reparent(object, parent);
    if (worldPositionStays) {
        localPosition_ = parent ? parent->InverseTransformPoint(worldPos) : worldPos;
        localRotation_ = parent ? Quaternion::Inverse(parent->rotation()) * worldRot : worldRot;
        Vector3 ps = parent ? parent->lossyScale() : Vector3::one();
        // Per axis: a world scale of 6 under a parent scale of 2 gives 3. A parent axis of 0 gives
        // 0, so that axis loses its scale.
        localScale_ = {ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                       ps.z != 0 ? worldScale.z / ps.z : 0};
    }
    // Needed even when the local values stay as they were: the new parent changes the world pose,
    // and the cached one would still be served.
    Touch();
    if (worldPositionStays && isRect_) static_cast<RectTransform*>(this)->KeepPlacementUnderNewParent();
    else OnParentLayoutChanged();
    object.engine().AfterReparent(object);
}

void Transform::SetPosition(Vector3 world) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(world) : world);
}

void Transform::SetRotation(Quaternion world) {
    SetLocalRotation(parent_ ? Quaternion::Inverse(parent_->rotation()) * world : world);
}

// Level by level rather than through the inverse matrix, so that an axis scaled to 0 gives 0 on that
// axis and leaves the others exact.
Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    // The ancestors are undone first, then this level's position, rotation and scale. Unrotated at
    // position 10 with scale 2, 14 becomes (14 - 10) / 2 = 2.
    Vector3 l = parent_ ? parent_->InverseTransformPoint(world) : world;
    Vector3 r = Quaternion::Inverse(localRotation_) * (l - localPosition_);
    return {localScale_.x != 0 ? r.x / localScale_.x : 0, localScale_.y != 0 ? r.y / localScale_.y : 0,
            localScale_.z != 0 ? r.z / localScale_.z : 0};
}

void Transform::SetChangeFeed(std::vector<Transform*>* feed) {
    if (feed == changeFeed_) return;
    // The old list is touched only while an entry is pending on it, so it must outlive that entry.
    if (changeFeed_ && onFeed_) std::erase(*changeFeed_, this);
    changeFeed_ = feed;
    onFeed_ = feed != nullptr;
    if (feed) feed->push_back(this);
}

void Transform::MarkDirtyFromClean() {
    worldDirty_ = true;
    // Reports come on the step from clean to dirty. After TakeChange, the list's owner must read
    // the world pose, or the next move goes unreported.
    if (changeFeed_ && !onFeed_) {
        onFeed_ = true;
        changeFeed_->push_back(this);
    }
    for (Transform* child : children_)
        child->MarkDirty();
}

void Transform::RebuildWorld() const {
    Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    if (parent_) {
        // World() first rebuilds a dirty parent, so a clean transform never sits below a dirty
        // one; MarkDirty relies on that to stop early.
        const WorldCache& p = parent_->World();
        world_.matrix = p.matrix * local;
        world_.rotation = p.rotation * localRotation_;
        world_.scale = Vector3::Scale(p.scale, localScale_);
        // The newer stamp wins: parent 9 and local 5 give 9, and a local change stamped 10 then
        // gives 10.
        world_.stamp = std::max(p.stamp, localStamp_);
    } else {
        world_.matrix = local;
        world_.rotation = localRotation_;
        world_.scale = localScale_;
        world_.stamp = localStamp_;
    }
    worldDirty_ = false;
}

} // namespace engine
