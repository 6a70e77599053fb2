#pragma once
// RectTransform: the Transform of a UI object. Its rectangle is laid out inside the parent's
// rectangle by anchors (fractions of the parent), a pivot (fraction of its own size), an
// anchored position (pivot offset from the anchor reference point) and a size delta (size
// beyond the anchors' span). In an overlay canvas, world units are screen pixels.
#include "engine/core/game_object.h"
#include "engine/core/transform.h"

#include <string>
#include <vector>

namespace engine {

namespace ui {
class CanvasCache;

// The rect changes the incremental layout pass (canvas_cache.h) must see. The pass stamps the
// rects it reads with the current `generation`; a change to a stamped rect increases `changes`.
// A pass that finds `changes` as it left it, and the layout components' settings as they were,
// has nothing to do.
struct LayoutWatch {
    static inline uint64_t changes = 0;
    static inline uint32_t generation = 1;  // rects start unstamped (0)
};
}  // namespace ui

class RectTransform : public Transform {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Edge { Left, Right, Top, Bottom };

    Vector2 anchorMin() const { return anchorMin_; }
    void SetAnchorMin(Vector2 v);
    Vector2 anchorMax() const { return anchorMax_; }
    void SetAnchorMax(Vector2 v);
    Vector2 pivot() const { return pivot_; }
    void SetPivot(Vector2 v);
    Vector2 sizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(Vector2 v);
    // Offset of the pivot from the anchor reference point, in parent units. Kept when the
    // parent resizes; moving the transform (SetLocalPosition, SetPosition) changes it.
    Vector2 anchoredPosition() const;
    void SetAnchoredPosition(Vector2 v);
    // Lower-left and upper-right corners relative to the anchors.
    Vector2 offsetMin() const;
    void SetOffsetMin(Vector2 v);
    Vector2 offsetMax() const;
    void SetOffsetMax(Vector2 v);

    // The rectangle in local units, relative to the pivot (computed from the parent chain).
    Rect rect() const;
    // Sets the size along one axis keeping the anchors (sizeDelta adapts).
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    void SetSizeAlongAxis(Axis axis, float size) { SetSizeWithCurrentAnchors(axis, size); }
    // Anchors to one parent edge, at `inset` from it, with the given size.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    // Corners in world space: bottom left, top left, top right, bottom right.
    void GetWorldCorners(Vector3 out[4]) const;
    void GetLocalCorners(Vector3 out[4]) const;
    // The rectangle in world space (x/y extent of the world corners); screen pixels in an
    // overlay canvas.
    Rect WorldRect() const;
    // True when the world point lies inside the rectangle (min edges in, max edges out).
    bool ContainsWorldPoint(Vector2 p) const;
    // Local point (relative to the pivot) of a world point.
    Vector2 WorldToLocal(Vector2 p) const;

    static void Reflect(ClassBuilder<RectTransform>& c);

protected:
    // A rect that a layout group places must be put back when something moves it.
    void OnLocalPositionChanged() override {
        if (placeWatch_ == ui::LayoutWatch::generation) ++ui::LayoutWatch::changes;
    }

private:
    friend class ui::CanvasCache;
    void NoteLayoutChange() const {
        if (sizeWatch_ == ui::LayoutWatch::generation) ++ui::LayoutWatch::changes;
    }
    // Runs `change` keeping the anchored positions of this rect and its whole subtree.
    template <class F> void KeepingAnchored(F&& change);
    Rect ParentRect() const;
    Vector2 AnchorReference() const;

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 sizeDelta_{100, 100};
    uint32_t sizeWatch_ = 0;   // the layout pass reads this rect's size (a watch generation)
    uint32_t placeWatch_ = 0;  // a layout group places this rect
};

// A new active UI object (with a RectTransform) under parent, or at the root of the active scene.
GameObject* CreateUIObject(std::string name, Transform* parent = nullptr);
// The RectTransform of an object (null when it has a plain Transform).
RectTransform* RectOf(const GameObject* go);
RectTransform* RectOf(const Component* c);
// The transform itself when it is a RectTransform (else null).
inline RectTransform* RectOf(Transform* t) { return detail::ComponentCast<RectTransform>(t); }

}  // namespace engine
