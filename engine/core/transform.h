#pragma once
// Transform: position, rotation and scale of an object relative to its parent, and the
// hierarchy. World values are computed from the parent chain and cached until something moves.
#include "engine/core/component.h"
#include "engine/core/math/math.h"

#include <string_view>
#include <typeinfo>
#include <vector>

namespace engine {

enum class Space { World, Self };

class Transform;

// Told when someone writes a watched transform's local position, rotation or scale (an animator
// holding a still pose stops stepping until then). A watcher unwatches before it goes.
// A watcher may also hold back its own writes to a transform (Transform::Defer): it is asked for
// them (OnWritesNeeded) before anything reads that transform's placement, anything below it
// reads its world placement, or anyone writes it.
class TransformWatcher {
public:
    virtual void OnLocalWritten(Transform& t) = 0;
    // Write what is held back for `t` now; it clears the deferral of each transform it writes.
    virtual void OnWritesNeeded(Transform& t) {}

protected:
    ~TransformWatcher() = default;
};

class Transform : public Component {
public:
    Transform() = default;
    ~Transform() override = default;

    // Inline while nothing is held back: a parentless transform's own value, else the
    // translation of a cached world matrix (its own or its parent's times the local position),
    // the same arithmetic as a fresh one to the bit.
    Vector3 position() const {
        if (!deferred_) {
            if (!parent_) return localPosition_;
            if (!dirty_) return {localToWorld_(0, 3), localToWorld_(1, 3), localToWorld_(2, 3)};
            if (!parent_->dirty_) return parent_->localToWorld_.MultiplyPoint3x4(localPosition_);
        }
        return SettledPosition();
    }
    void SetPosition(const Vector3& p);
    Vector3 localPosition() const {
        Settle();
        return localPosition_;
    }
    void SetLocalPosition(const Vector3& p);
    Quaternion rotation() const { return rotationDirty_ ? SettledRotation() : rotation_; }
    void SetRotation(const Quaternion& q);
    Quaternion localRotation() const {
        Settle();
        return localRotation_;
    }
    void SetLocalRotation(const Quaternion& q);
    // Euler degrees (z, then x, then y), each read back in [0, 360).
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(const Vector3& e) { SetRotation(Quaternion::Euler(e)); }
    Vector3 localEulerAngles() const { return localRotation().eulerAngles(); }
    void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(Quaternion::Euler(e)); }
    Vector3 localScale() const {
        Settle();
        return localScale_;
    }
    void SetLocalScale(const Vector3& s);
    Vector3 lossyScale() const;

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    void SetForward(const Vector3& f) { SetRotation(Quaternion::LookRotation(f)); }

    void Translate(const Vector3& d, Space relativeTo = Space::Self);
    void Rotate(const Vector3& eulerDegrees, Space relativeTo = Space::Self);
    void Rotate(const Vector3& axis, float angleDegrees, Space relativeTo = Space::Self);
    void RotateAround(const Vector3& point, const Vector3& axis, float angleDegrees);
    void LookAt(const Vector3& worldTarget, const Vector3& worldUp = Vector3::up());
    void LookAt(const Transform& target, const Vector3& worldUp = Vector3::up()) {
        LookAt(target.position(), worldUp);
    }

    Vector3 TransformPoint(const Vector3& p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
    Vector3 InverseTransformPoint(const Vector3& p) const { return worldToLocalMatrix().MultiplyPoint3x4(p); }
    Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(const Vector3& d) const { return Quaternion::Inverse(rotation()) * d; }
    Vector3 TransformVector(const Vector3& v) const { return localToWorldMatrix().MultiplyVector(v); }
    Vector3 InverseTransformVector(const Vector3& v) const { return worldToLocalMatrix().MultiplyVector(v); }
    const Matrix4x4& localToWorldMatrix() const { return dirty_ ? BuildLocalToWorld() : localToWorld_; }
    // The inverse of localToWorldMatrix, cached with it.
    const Matrix4x4& worldToLocalMatrix() const;

    Transform* parent() const { return parent_; }
    // worldPositionStays keeps the world position, rotation and scale; otherwise the local values.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* root() const;
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    // "a/b/c" below this transform; inactive children count. Null when missing.
    Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform* other) const;
    void DetachChildren();

    // One watcher at a time: false when another watches already.
    bool Watch(TransformWatcher* w);
    void Unwatch(TransformWatcher* w) {
        if (watcher_ == w) watcher_ = nullptr;
    }
    // The watcher's writes to this transform are held back until they are needed (above). Only
    // while nobody has looked at its placement since it last moved (it and its subtree are marked,
    // so the held writes would mark nothing new), and only for a plain transform (a subclass may
    // react to each write): false otherwise, and when another watches it.
    bool Defer(TransformWatcher* w);
    // Of the kind that may hold writes back (a plain transform).
    bool CanDefer() const { return typeid(*this) == typeid(Transform); }
    // Ends a deferral without asking for the writes (the watcher makes them itself).
    void EndDefer() { deferred_ = false; }
    bool DeferredTo(const TransformWatcher* w) const { return deferred_ && watcher_ == w; }
    bool deferred() const { return deferred_; }

    // Increases whenever this transform's world placement may have changed (at least once between
    // two reads that see a change).
    uint64_t worldVersion() const {
        NoteSeen();
        return worldVersion_;
    }
    // Set whenever the world placement may have changed. A reader that clears it reads the
    // placement (a position, rotation or matrix) before the next change, so that change sets it
    // again: a change below a placement nobody has read since it moved marks nothing new.
    bool hasChanged = false;

    static void Reflect(ClassBuilder<Transform>& c);

protected:
    // RectTransform and other subclasses react to placement changes: any change of the world
    // placement (also one inherited from a parent; once until the placement or version is read
    // again), and a change of the local position.
    virtual void OnTransformChanged() {}
    virtual void OnLocalPositionChanged() {}

private:
    friend class GameObject;
    friend class Runtime;
    // The slow paths of the inline reads above: held writes made first, caches rebuilt.
    Vector3 SettledPosition() const;
    Quaternion SettledRotation() const;
    const Matrix4x4& BuildLocalToWorld() const;
    void MarkDirty();
    // Its world version, or one below it, has been read since it was last marked.
    void NoteSeen() const {
        // Held writes first: made after the mark they would mark nothing new.
        for (const Transform* t = this; t && !t->seen_; t = t->parent_) t->Settle();
        for (const Transform* t = this; t && !t->seen_; t = t->parent_) t->seen_ = true;
    }
    // Asks for writes held back on this transform before its values are used.
    void Settle() const {
        if (deferred_) const_cast<Transform*>(this)->AskForWrites();
    }
    void AskForWrites();
    void LocalWritten() {
        if (watcher_) watcher_->OnLocalWritten(*this);
    }

    Vector3 localPosition_ = Vector3::zero();
    Quaternion localRotation_ = Quaternion::identity();
    Vector3 localScale_ = Vector3::one();
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    mutable Matrix4x4 localToWorld_;
    mutable Matrix4x4 worldToLocal_;
    mutable bool dirty_ = true;
    mutable bool inverseDirty_ = true;
    mutable Quaternion rotation_;  // world rotation, while rotationDirty_ is off
    mutable bool rotationDirty_ = true;
    mutable bool seen_ = false;
    bool deferred_ = false;  // the watcher holds writes back
    uint64_t worldVersion_ = 1;
    TransformWatcher* watcher_ = nullptr;
};

}  // namespace engine
