// Position, rotation and scale of a game object, and its place in the hierarchy.
//
// Children are ordered (sibling index); root objects are ordered within their scene. The local-to-world
// matrix is cached: a change marks the transform and its descendants dirty, and the next read rebuilds
// what is dirty from the root down. version() is a stamp that only grows and changes whenever the world
// pose may have changed (a change of the transform, of an ancestor, or of its parent), so systems that
// mirror transforms (physics, rendering) compare it with the stamp they saw last.
//
// A UI object's transform is a RectTransform (RectTransform.h), which derives from this class.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Transform : public Component {
public:
    Transform* parent() const { return parent_; }
    // Re-parents; by default keeps the world position, rotation and (approximately) scale. Refused, with an
    // error naming the fix, for an object that is being destroyed or a parent that is.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform& root();

    int childCount() const { return static_cast<int>(children_.size()); }
    // Room for this many children, so that re-parenting up to that many here during play costs no allocation.
    void ReserveChildren(int count) { children_.reserve(static_cast<size_t>(std::max(count, 0))); }
    size_t childCapacity() const { return children_.capacity(); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    // Among the parent's children, or among the scene's root objects for a root.
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
    // A direct child by name, or a path of names separated by '/'.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& other) const;

    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 p) { AssignLocalPosition(p); }
    Quaternion localRotation() const { return localRotation_; }
    void SetLocalRotation(Quaternion q) {
        localRotation_ = q;
        Touch();
    }
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(Vector3 s) {
        localScale_ = s;
        Touch();
    }

    Vector3 position() const { return World().matrix.position(); }
    void SetPosition(Vector3 world);
    Quaternion rotation() const { return World().rotation; }
    void SetRotation(Quaternion world);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
    Vector3 lossyScale() const { return World().scale; }
    const Matrix4x4& localToWorldMatrix() const { return World().matrix; }
    Matrix4x4 worldToLocalMatrix() const { return World().matrix.inverseAffine(); }

    Vector3 TransformPoint(Vector3 local) const { return World().matrix.MultiplyPoint3x4(local); }
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }
    Vector3 InverseTransformDirection(Vector3 world) const { return Quaternion::Inverse(rotation()) * world; }

    Vector3 up() const { return rotation() * Vector3::up(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 forward() const { return rotation() * Vector3::forward(); }

    void Translate(Vector3 delta) { SetPosition(position() + delta); }
    void Rotate(Vector3 eulerDegrees) { SetLocalRotation(localRotation_ * Quaternion::Euler(eulerDegrees)); }

    uint64_t version() const { return World().stamp; }

    // A list this transform appends itself to when its world pose may have changed (a change of its own,
    // of an ancestor or of its parent), so that a system mirroring a few of many transforms visits only
    // those that moved. It is on the list at most once: the list's owner calls TakeChange() for each entry
    // it takes off, and only then may the transform report again (however often it moves and is read in
    // between, say while no step runs). Given a list, the transform reports once at once; it leaves the
    // list when it is destroyed or given another one; null stops the reports.
    void SetChangeFeed(std::vector<Transform*>* feed);
    void TakeChange() { onFeed_ = false; }
    ~Transform() override { SetChangeFeed(nullptr); }

protected:
    // A rectangle transform lays itself out again when its parent changes or its parent's rectangle does.
    virtual void OnParentLayoutChanged() {}
    // Sets the local position without telling a rectangle transform to lay out (its own layout uses it).
    void AssignLocalPosition(Vector3 p) {
        localPosition_ = p;
        Touch();
    }

private:
    friend class GameObject;
    friend class Engine;
    friend class RectTransform;

    struct WorldCache {
        Matrix4x4 matrix;
        Quaternion rotation;
        Vector3 scale{1, 1, 1};
        uint64_t stamp = 0;
    };
    const WorldCache& World() const {
        if (worldDirty_) RebuildWorld();
        return world_;
    }
    void RebuildWorld() const;
    // A local change: a new stamp, and this transform and everything below it dirty. In line, with the test
    // of an already dirty transform: tweens and components set local values all through every frame.
    void Touch() {
        localStamp_ = ++lastStamp_;
        MarkDirty();
    }
    void MarkDirty() {
        if (!worldDirty_) MarkDirtyFromClean(); // everything below a dirty transform is dirty already
    }
    void MarkDirtyFromClean();
    // Stamps of every transform of the process come from one counter, so a stamp taken from any of them is
    // newer than every stamp handed out before it.
    static inline uint64_t lastStamp_ = 0;
    void DetachFromParent();

    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_{};
    Quaternion localRotation_{};
    Vector3 localScale_{1, 1, 1};
    uint64_t localStamp_ = 0;
    mutable WorldCache world_;
    mutable bool worldDirty_ = true; // when set, every descendant's is set too
    bool isRect_ = false;
    std::vector<Transform*>* changeFeed_ = nullptr;
    bool onFeed_ = false; // on changeFeed_, not yet taken
};

} // namespace engine
