/*
 * Stores a placement relative to a parent and derives the world matrix, its inverse and the world
 * rotation from it on demand. Writes go through a local setter that settles, compares, stores and
 * then marks the subtree stale; reads climb the parent chain and refresh only the cache they need.
 * World-space setters convert into the parent's space and hand over to the local ones. A single
 * watcher may attach and hold its writes back until they are asked for. Changes to parent or
 * sibling order edit the child list or the scene's root list and are then reported to the runtime.
 */
#include "engine/core/transform.h"

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"

#include <algorithm>

namespace engine {

// A transform marked and not looked at since (no cache of it rebuilt, no version read) has its
// whole subtree marked: reading a child's placement reads its parent's first, and a version read
// notes itself on the way up. Marking it again would change nothing anyone could see.
namespace {
// One refreshed cache is enough to make this false. Reading just the rotation clears
// rotationDirty, so the next write has to mark the subtree again. The same goes for a caller that
// resets hasChanged, which must be raised again.
bool MarkedUnseen(bool dirty, bool inverseDirty, bool rotationDirty, bool changed, bool seen) {
    return dirty && inverseDirty && rotationDirty && changed && !seen;
}
}  // namespace

// Several writes with no look in between raise worldVersion_ once, because the later ones return
// at the first test. The flags are set before the hook and the children, so a read made from the
// hook rebuilds from the new local values.
void Transform::MarkDirty() {
    if (MarkedUnseen(dirty_, inverseDirty_, rotationDirty_, hasChanged, seen_)) return;
    dirty_ = true;
    inverseDirty_ = true;
    rotationDirty_ = true;
    seen_ = false;
    ++worldVersion_;
    hasChanged = true;
    OnTransformChanged();
    // Children marked and unseen since are passed over here, without a call each.
    for (Transform* c : children_)
        if (!MarkedUnseen(c->dirty_, c->inverseDirty_, c->rotationDirty_, c->hasChanged, c->seen_)) c->MarkDirty();
}

const Matrix4x4& Transform::BuildLocalToWorld() const {
    Settle();
    Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    // The parent's matrix stands on the left, so a point passes through the local placement first.
    // The parent may rebuild its own matrix in turn, up to the first ancestor whose cache is
    // current.
    localToWorld_ = parent_ ? parent_->localToWorldMatrix() * local : local;
    dirty_ = false;
    return localToWorld_;
}

const Matrix4x4& Transform::worldToLocalMatrix() const {
    const Matrix4x4& toWorld = localToWorldMatrix();
    // The inverse has its own flag, as building the forward matrix clears only dirty_. Callers
    // that never ask for the inverse don't pay for it.
    if (inverseDirty_) {
        worldToLocal_ = toWorld.inverse();
        inverseDirty_ = false;
    }
    return worldToLocal_;
}

// Sends just the local position through the parent's matrix. This transform's own matrix is not
// built and dirty_ stays as it was.
Vector3 Transform::SettledPosition() const {
    Settle();
    return parent_ ? parent_->localToWorldMatrix().MultiplyPoint3x4(localPosition_) : localPosition_;
}

// With an unrotated, unscaled parent at x = 10, a world x of 14 is stored as local x = 4.
void Transform::SetPosition(const Vector3& p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

// Writing the value a transform already has changes nothing (an animator track rewriting a
// still pose must not wake the bodies resting on it).
void Transform::SetLocalPosition(const Vector3& p) {
    // Settling comes before the comparison, so p is tested against the settled value and not
    // against one that a held-back write would replace.
    Settle();
    if (p == localPosition_) return;
    localPosition_ = p;
    MarkDirty();
    OnLocalPositionChanged();
    LocalWritten();
}

// Multiplies rotations down the chain without touching any matrix, so scale plays no part. Clears
// only rotationDirty_.
Quaternion Transform::SettledRotation() const {
    Settle();
    rotation_ = parent_ ? parent_->rotation() * localRotation_ : localRotation_;
    rotationDirty_ = false;
    return rotation_;
}

// World rotation is parent * local, so the local one is the parent's inverse * q. The inverse must
// stay on the left, as quaternion products don't commute.
void Transform::SetRotation(const Quaternion& q) {
    SetLocalRotation(parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q);
}

void Transform::SetLocalRotation(const Quaternion& q) {
    Settle();
    // Normalized before the comparison, so (0, 0, 0, 2) counts as the stored (0, 0, 0, 1) and
    // changes nothing. The match is exact per component: q and -q differ here although they turn
    // alike.
    Quaternion n = q.normalized();
    if (n.x == localRotation_.x && n.y == localRotation_.y && n.z == localRotation_.z && n.w == localRotation_.w) return;
    localRotation_ = n;
    MarkDirty();
    LocalWritten();
}

void Transform::SetLocalScale(const Vector3& s) {
    Settle();
    if (s == localScale_) return;
    localScale_ = s;
    MarkDirty();
    LocalWritten();
}

// One watcher at a time: a second one is refused until the first is gone. Passing null does not
// release a watcher that is set.
bool Transform::Watch(TransformWatcher* w) {
    if (watcher_ && watcher_ != w) return false;
    watcher_ = w;
    return true;
}

// Holding writes back is allowed only while the transform is marked and unseen. Readers must then
// rebuild anyway, so no current cache can go stale behind their backs.
bool Transform::Defer(TransformWatcher* w) {
    if ((watcher_ && watcher_ != w) || !CanDefer()) return false;
    if (!MarkedUnseen(dirty_, inverseDirty_, rotationDirty_, hasChanged, seen_)) return false;
    watcher_ = w;
    deferred_ = true;
    return true;
}

// Still held back while the watcher is asked, so it lets go of this transform as of the others.
void Transform::AskForWrites() {
    if (watcher_) watcher_->OnWritesNeeded(*this);
    deferred_ = false;
}

Vector3 Transform::lossyScale() const {
    // The whole chain is settled first, because the products below read localScale_ directly.
    for (const Transform* p = this; p; p = p->parent_) p->Settle();
    Vector3 s = localScale_;
    // Multiplies axis by axis and ignores rotation: a local 2 under parents of 3 and 0.5 gives 3.
    for (Transform* p = parent_; p; p = p->parent_) s = Vector3::Scale(s, p->localScale_);
    return s;
}

void Transform::Translate(const Vector3& d, Space relativeTo) {
    SetPosition(position() + (relativeTo == Space::Self ? TransformDirection(d) : d));
}

void Transform::Rotate(const Vector3& eulerDegrees, Space relativeTo) {
    Quaternion q = Quaternion::Euler(eulerDegrees);
    Settle();
    // Multiplying on the right turns about the transform's own axes, on the left about the
    // world's.
    if (relativeTo == Space::Self) SetLocalRotation(localRotation_ * q);
    else SetRotation(q * rotation());
}

void Transform::Rotate(const Vector3& axis, float angleDegrees, Space relativeTo) {
    Quaternion q = Quaternion::AngleAxis(angleDegrees, axis);
    Settle();
    if (relativeTo == Space::Self) SetLocalRotation(localRotation_ * q);
    else SetRotation(q * rotation());
}

// Turns the offset from the point, then the transform itself by the same q. Half a turn about y
// around the origin takes (1, 0, 0) to (-1, 0, 0).
void Transform::RotateAround(const Vector3& point, const Vector3& axis, float angleDegrees) {
    Quaternion q = Quaternion::AngleAxis(angleDegrees, axis);
    SetPosition(point + q * (position() - point));
    SetRotation(q * rotation());
}

void Transform::LookAt(const Vector3& worldTarget, const Vector3& worldUp) {
    Vector3 dir = worldTarget - position();
    // A target closer than about 1e-6 units gives no usable direction, so the rotation is left
    // alone.
    if (dir.sqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(dir, worldUp));
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return const_cast<Transform*>(t);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[index];
}

// Walks the path one part at a time; an empty path returns this transform. Empty parts are
// skipped, so "/a//b/" finds the same as "a/b", and ".." above a root gives null. The first child
// with a matching name is taken without going back: if two are called "a" and only the second
// holds "b", "a/b" gives null.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty() && cur) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            cur = cur->parent_;
            continue;
        }
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->gameObject()->name() == part) {
                next = c;
                break;
            }
        cur = next;
    }
    return const_cast<Transform*>(cur);
}

// Searches the list in order. A root without a scene reports 0.
int Transform::GetSiblingIndex() const {
    if (parent_) {
        auto& list = parent_->children_;
        return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
    }
    Scene* s = gameObject()->scene();
    if (!s) return 0;
    auto& roots = s->roots_;
    return static_cast<int>(std::find(roots.begin(), roots.end(), gameObject()) - roots.begin());
}

namespace {
// The index counts places after the item is taken out, so it is the final place: moving A to 2 in
// A B C D gives B C A D. Out-of-range values are clamped to the ends.
template <class T>
void MoveTo(std::vector<T>& list, T item, int index) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) return;
    list.erase(it);
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, item);
}
}  // namespace

void Transform::SetSiblingIndex(int index) {
    if (parent_) {
        MoveTo(parent_->children_, this, index);
    } else if (Scene* s = gameObject()->scene()) {
        MoveTo(s->roots_, gameObject(), index);
    }
    // Sibling order doesn't affect placement, so no transform is marked dirty, but caches of the
    // tree's shape must hear of it.
    Runtime::Get().MarkCallListsDirty(gameObject());
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

// A transform counts as its own child here; SetParent relies on that to refuse itself as parent.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

void Transform::DetachChildren() {
    // SetParent removes each child from children_, so the loop needs a copy.
    auto copy = children_;
    for (Transform* c : copy) c->SetParent(nullptr, true);
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // A cycle would make every walk up to the root endless. The refusal comes before anything is
    // changed.
    if (newParent && newParent->IsChildOf(this)) {
        Log::Error("Transform.SetParent: '{}' cannot become a child of its own descendant '{}'",
                   gameObject()->name(), newParent->gameObject()->name());
        return;
    }
    Settle();
    GameObject* go = gameObject();
    bool activeBefore = go->activeInHierarchy();
    // World values and the active state must be read while the old parent is still linked.
    Vector3 worldPos = position();
    Quaternion worldRot = rotation();
    Vector3 worldScale = lossyScale();
    Transform* oldParent = parent_;

    if (parent_) {
        auto& list = parent_->children_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    } else if (Scene* s = go->scene()) {
        auto& roots = s->roots_;
        roots.erase(std::remove(roots.begin(), roots.end(), go), roots.end());
    }
    parent_ = newParent;
    // Detaching keeps the object in its scene; a new parent brings its own scene, which the
    // objects below must take over too.
    Scene* scene = newParent ? newParent->gameObject()->scene() : go->scene();
    if (newParent) newParent->children_.push_back(this);
    else if (scene) scene->roots_.push_back(go);
    if (scene != go->scene()) {
        std::vector<GameObject*> all;
        go->CollectPreOrder(all, true);
        for (GameObject* g : all) g->scene_ = scene;
    }

    if (worldPositionStays) {
        // The fields are written directly, so one MarkDirty and one LocalWritten serve all three.
        localPosition_ = parent_ ? parent_->InverseTransformPoint(worldPos) : worldPos;
        localRotation_ = parent_ ? (Quaternion::Inverse(parent_->rotation()) * worldRot).normalized() : worldRot;
        Vector3 ps = parent_ ? parent_->lossyScale() : Vector3::one();
        // A world scale of 6 under a parent of 2 becomes 3. On an axis where the parent's scale is
        // practically zero, the world value is kept to avoid dividing by it.
        auto div = [](float a, float b) { return std::abs(b) < 1e-12f ? a : a / b; };
        localScale_ = Vector3(div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z));
    }
    MarkDirty();
    if (worldPositionStays) LocalWritten();
    // Told last, when lists, scene and placement already agree, since this reaches code that may
    // look at the tree.
    Runtime::Get().OnHierarchyChanged(go, activeBefore, oldParent);
}

// Assigning "parent" keeps the world placement, while the SetParent method lets the caller choose.
// Properties given no setter are derived values.
void Transform::Reflect(ClassBuilder<Transform>& c) {
    c.base<Component>()
        .property("position", &Transform::position, &Transform::SetPosition)
        .property("localPosition", &Transform::localPosition, &Transform::SetLocalPosition)
        .property("rotation", &Transform::rotation, &Transform::SetRotation)
        .property("localRotation", &Transform::localRotation, &Transform::SetLocalRotation)
        .property("eulerAngles", &Transform::eulerAngles, &Transform::SetEulerAngles)
        .property("localEulerAngles", &Transform::localEulerAngles, &Transform::SetLocalEulerAngles)
        .property("localScale", &Transform::localScale, &Transform::SetLocalScale)
        .property("lossyScale", &Transform::lossyScale)
        .property("forward", &Transform::forward, &Transform::SetForward)
        .property("right", &Transform::right)
        .property("up", &Transform::up)
        .property("childCount", &Transform::childCount)
        .property("parent", [](Transform& t) { return Ref<Transform>(t.parent()); },
                  [](Transform& t, Ref<Transform> p) { t.SetParent(p.get(), true); })
        .method("SetParent", +[](Transform* t, Ref<Transform> p, bool stays) { t->SetParent(p.get(), stays); })
        .method("GetChild", +[](Transform* t, int i) { return Ref<Transform>(t->GetChild(i)); })
        .method("Find", +[](Transform* t, std::string path) { return Ref<Transform>(t->Find(path)); })
        .method("GetSiblingIndex", &Transform::GetSiblingIndex)
        .method("SetSiblingIndex", &Transform::SetSiblingIndex)
        .method("SetAsFirstSibling", &Transform::SetAsFirstSibling)
        .method("SetAsLastSibling", &Transform::SetAsLastSibling)
        .method("Translate", +[](Transform* t, Vector3 d) { t->Translate(d); })
        .method("Rotate", +[](Transform* t, Vector3 e) { t->Rotate(e); })
        .method("LookAt", +[](Transform* t, Vector3 p) { t->LookAt(p); })
        .method("TransformPoint", +[](Transform* t, Vector3 p) { return t->TransformPoint(p); })
        .method("InverseTransformPoint", +[](Transform* t, Vector3 p) { return t->InverseTransformPoint(p); })
        .method("TransformDirection", +[](Transform* t, Vector3 p) { return t->TransformDirection(p); });
}

}  // namespace engine
