/*
 * Computes a UI rectangle from its parent's rectangle and turns changes of anchors, pivot or size
 * into new local positions. The anchored position is not stored: it is the local position minus
 * the anchor reference, so changing a rect would silently shift it for that rect and those below.
 * The setters therefore go through KeepingAnchored, which saves these positions, applies the
 * change and writes them back. A real change is also reported to the layout pass through
 * NoteLayoutChange.
 */
#include "engine/ui/rect_transform.h"

#include "engine/core/runtime.h"

#include <utility>

namespace engine {

namespace {
// Parents come before their children in the list. A child with a plain Transform ends its branch:
// rects below it see no parent rect, so a change here cannot affect them.
void CollectRects(RectTransform* r, std::vector<RectTransform*>& out) {
    out.push_back(r);
    for (Transform* c : r->children())
        if (auto* cr = RectOf(c)) CollectRects(cr, out);
}
}  // namespace

// Positions must be read before the change, while the old references still hold. Example: a parent
// with pivot 0.5 grows from 200 to 300 wide; a child anchored at 1 with local x 90 has anchored x
// 90 - 100 = -10, and is put at 150 - 10 = 140.
template <class F>
void RectTransform::KeepingAnchored(F&& change) {
    const Vector2 amin = anchorMin_, amax = anchorMax_, pivot = pivot_, size = sizeDelta_;
    std::vector<RectTransform*> rects;
    CollectRects(this, rects);
    std::vector<Vector2> saved;
    saved.reserve(rects.size());
    for (RectTransform* r : rects) saved.push_back(r->anchoredPosition());
    change();
    // Parents first: a child's anchor reference depends only on its parent's rect.
    for (std::size_t i = 0; i < rects.size(); ++i) rects[i]->SetAnchoredPosition(saved[i]);
    // Comparing with the old values keeps a call that rewrites the same numbers from waking the
    // layout pass.
    if (amin != anchorMin_ || amax != anchorMax_ || pivot != pivot_ || size != sizeDelta_) NoteLayoutChange();
}

Rect RectTransform::ParentRect() const {
    if (auto* p = RectOf(parent())) return p->rect();
    return Rect();
}

// The pivot picks a point between the two anchors, in the parent's local units. Parent 200 wide
// with pivot 0.5, anchors 0 and 1, own pivot 0.25: -100 + 200 * 0.25 = -50.
Vector2 RectTransform::AnchorReference() const {
    Rect pr = ParentRect();
    Vector2 a = anchorMin_ + Vector2::Scale(anchorMax_ - anchorMin_, pivot_);
    return pr.min() + Vector2::Scale(pr.size(), a);
}

// Walks up the parent chain on each call; nothing is cached. Parent 200 wide, anchors 0.25 and
// 0.75, size delta 20: width 120, and with pivot 0.5 the rect starts at -60.
Rect RectTransform::rect() const {
    Rect pr = ParentRect();
    Vector2 size = Vector2::Scale(pr.size(), anchorMax_ - anchorMin_) + sizeDelta_;
    return Rect(Vector2(-pivot_.x * size.x, -pivot_.y * size.y), size);
}

// Writing the value a rect already has changes nothing (the layout pass rewrites what it placed).
void RectTransform::SetAnchorMin(Vector2 v) {
    if (v != anchorMin_) KeepingAnchored([&] { anchorMin_ = v; });
}
void RectTransform::SetAnchorMax(Vector2 v) {
    if (v != anchorMax_) KeepingAnchored([&] { anchorMax_ = v; });
}
void RectTransform::SetPivot(Vector2 v) {
    if (v != pivot_) KeepingAnchored([&] { pivot_ = v; });
}
void RectTransform::SetSizeDelta(Vector2 v) {
    if (v != sizeDelta_) KeepingAnchored([&] { sizeDelta_ = v; });
}

Vector2 RectTransform::anchoredPosition() const {
    Vector3 lp = localPosition();
    return Vector2(lp.x, lp.y) - AnchorReference();
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
    Vector2 p = AnchorReference() + v;
    Vector3 lp = localPosition();
    if (lp.x == p.x && lp.y == p.y) return;
    SetLocalPosition(Vector3(p.x, p.y, lp.z));
}

Vector2 RectTransform::offsetMin() const {
    return anchoredPosition() - Vector2::Scale(sizeDelta_, pivot_);
}
// Moves the lower-left corner and leaves the upper-right one in place. Size 100, pivot 0.5,
// anchored 0, new minimum -30: offset is 20, size becomes 80 and the pivot moves to 10, so the
// corners are at -30 and 50.
void RectTransform::SetOffsetMin(Vector2 v) {
    Vector2 offset = v - offsetMin();
    KeepingAnchored([&] { sizeDelta_ -= offset; });
    SetAnchoredPosition(anchoredPosition() + Vector2::Scale(offset, Vector2::one() - pivot_));
}
Vector2 RectTransform::offsetMax() const {
    return anchoredPosition() + Vector2::Scale(sizeDelta_, Vector2::one() - pivot_);
}
void RectTransform::SetOffsetMax(Vector2 v) {
    Vector2 offset = v - offsetMax();
    KeepingAnchored([&] { sizeDelta_ += offset; });
    SetAnchoredPosition(anchoredPosition() + Vector2::Scale(offset, pivot_));
}

// Solves the size formula of rect() for the size delta: 150 wanted in a 200 wide parent with
// anchors 0 and 1 gives -50.
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    int i = static_cast<int>(axis);
    Vector2 sd = sizeDelta_;
    sd[i] = size - ParentRect().size()[i] * (anchorMax_[i] - anchorMin_[i]);
    SetSizeDelta(sd);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    bool fromEnd = edge == Edge::Top || edge == Edge::Right;
    float a = fromEnd ? 1.f : 0.f;
    Vector2 amin = anchorMin_, amax = anchorMax_, sd = sizeDelta_;
    amin[axis] = a;
    amax[axis] = a;
    sd[axis] = size;
    // One pass for all three fields, so the subtree is saved and restored once.
    KeepingAnchored([&] {
        anchorMin_ = amin;
        anchorMax_ = amax;
        sizeDelta_ = sd;
    });
    Vector2 ap = anchoredPosition();
    // The distance runs from the edge to the pivot. Inset 10, size 50, pivot 0.5 gives 35 from the
    // left and -35 from the right.
    ap[axis] = fromEnd ? -inset - size * (1 - pivot_[axis]) : inset + size * pivot_[axis];
    SetAnchoredPosition(ap);
}

void RectTransform::GetLocalCorners(Vector3 out[4]) const {
    Rect r = rect();
    out[0] = Vector3(r.xMin(), r.yMin(), 0);
    out[1] = Vector3(r.xMin(), r.yMax(), 0);
    out[2] = Vector3(r.xMax(), r.yMax(), 0);
    out[3] = Vector3(r.xMax(), r.yMin(), 0);
}

void RectTransform::GetWorldCorners(Vector3 out[4]) const {
    GetLocalCorners(out);
    for (int i = 0; i < 4; ++i) out[i] = TransformPoint(out[i]);
}

// Rotation can make any corner the extreme one, so all four are compared; a rotated rect yields
// its enclosing box.
Rect RectTransform::WorldRect() const {
    Vector3 c[4];
    GetWorldCorners(c);
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (int i = 1; i < 4; ++i) {
        x0 = Mathf::Min(x0, c[i].x);
        x1 = Mathf::Max(x1, c[i].x);
        y0 = Mathf::Min(y0, c[i].y);
        y1 = Mathf::Max(y1, c[i].y);
    }
    return Rect::MinMaxRect(x0, y0, x1, y1);
}

Vector2 RectTransform::WorldToLocal(Vector2 p) const {
    Vector3 l = InverseTransformPoint(Vector3(p.x, p.y, position().z));
    return Vector2(l.x, l.y);
}

// Tested in local space, so a rotated rect is matched by its own shape and not by the larger
// WorldRect box.
bool RectTransform::ContainsWorldPoint(Vector2 p) const { return rect().Contains(WorldToLocal(p)); }

void RectTransform::Reflect(ClassBuilder<RectTransform>& c) {
    c.base<Transform>()
        .property("anchorMin", &RectTransform::anchorMin, &RectTransform::SetAnchorMin)
        .property("anchorMax", &RectTransform::anchorMax, &RectTransform::SetAnchorMax)
        .property("pivot", &RectTransform::pivot, &RectTransform::SetPivot)
        .property("sizeDelta", &RectTransform::sizeDelta, &RectTransform::SetSizeDelta)
        .property("anchoredPosition", &RectTransform::anchoredPosition, &RectTransform::SetAnchoredPosition)
        .property("offsetMin", &RectTransform::offsetMin, &RectTransform::SetOffsetMin)
        .property("offsetMax", &RectTransform::offsetMax, &RectTransform::SetOffsetMax)
        .property("rect", +[](RectTransform& r) {
            Rect x = r.rect();
            return Vector4(x.x, x.y, x.width, x.height);
        })
        .method("SetSizeWithCurrentAnchors", +[](RectTransform* r, int axis, float size) {
            // Any value other than 1 selects the horizontal axis.
            r->SetSizeWithCurrentAnchors(axis == 1 ? Axis::Vertical : Axis::Horizontal, size);
        });
}

GameObject* CreateUIObject(std::string name, Transform* parent) {
    Runtime& rt = Runtime::Get();
    // The plain Transform is swapped before the object wakes up.
    rt.BeginBuild();
    GameObject* go = rt.CreateObject(std::move(name), parent);
    go->ReplaceTransform(std::make_unique<RectTransform>());
    rt.EndBuild({go});
    return go;
}

RectTransform* RectOf(const GameObject* go) { return go ? RectOf(go->transform()) : nullptr; }
RectTransform* RectOf(const Component* c) { return c ? RectOf(c->gameObject()) : nullptr; }

}  // namespace engine
