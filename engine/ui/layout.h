#pragma once
// Layout controllers: horizontal, vertical and grid groups place their active children; a
// ContentSizeFitter sizes its own rect to what its content wants. Masks clip what the pointer
// can hit below them. Layout runs from the canvas down (Canvas::ForceUpdateCanvases), before
// the event system hit-tests and before drawing, when something it reads has changed.
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {

struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }
    bool operator==(const RectOffset&) const = default;
    static void Reflect(ClassBuilder<RectOffset>& c);
};

// Every setting of a layout group that its arrangement and preferred size read, in one value,
// so the layout pass can tell when one changed (unused members stay at their defaults).
struct LayoutGroupSettings {
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    Vector2 spacing;   // horizontal and vertical groups use x
    Vector2 cellSize;  // grid
    bool forceExpand[2] = {false, false}, control[2] = {false, false}, reverse = false;
    int startCorner = 0, startAxis = 0, constraint = 0, constraintCount = 0;
    bool operator==(const LayoutGroupSettings&) const = default;
};

class LayoutGroup : public Component {
public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    RectTransform* rectTransform() const { return RectOf(this); }
    // Active children that take part (not ignored).
    std::vector<RectTransform*> LayoutChildren() const;
    // The size the group wants for its current children.
    virtual Vector2 PreferredSize() const = 0;
    virtual void Arrange() = 0;
    virtual LayoutGroupSettings Settings() const;
    static void Reflect(ClassBuilder<LayoutGroup>& c);

protected:
    // Places a child with its top-left corner at `pos` (from the group's top-left) and a size.
    static void SetChild(RectTransform* child, int axis, float pos, float size);
    float AlignmentOnAxis(int axis) const;  // 0 left/top, 0.5 centre, 1 right/bottom
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;
    bool childControlWidth = false;
    bool childControlHeight = false;
    bool reverseArrangement = false;

    Vector2 PreferredSize() const override;
    void Arrange() override;
    LayoutGroupSettings Settings() const override;
    static void Reflect(ClassBuilder<HorizontalOrVerticalLayoutGroup>& c);

protected:
    virtual int mainAxis() const = 0;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    static void Reflect(ClassBuilder<HorizontalLayoutGroup>& c);

protected:
    int mainAxis() const override { return 0; }
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    static void Reflect(ClassBuilder<VerticalLayoutGroup>& c);

protected:
    int mainAxis() const override { return 1; }
};

class GridLayoutGroup : public LayoutGroup {
public:
    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class StartAxis { Horizontal, Vertical };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    Vector2 cellSize{100, 100};
    Vector2 spacing;
    Corner startCorner = Corner::UpperLeft;
    StartAxis startAxis = StartAxis::Horizontal;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    Vector2 PreferredSize() const override;
    void Arrange() override;
    LayoutGroupSettings Settings() const override;
    static void Reflect(ClassBuilder<GridLayoutGroup>& c);

private:
    void CellCounts(int n, int& columns, int& rows) const;
};

// Excludes an object from its parent's layout group.
class LayoutElement : public Component {
public:
    bool ignoreLayout = false;
    float preferredWidth = -1;  // -1: not set
    float preferredHeight = -1;
    static void Reflect(ClassBuilder<LayoutElement>& c);
};

enum class FitMode { Unconstrained, MinSize, PreferredSize };

class ContentSizeFitter : public Component {
public:
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;
    void Fit();
    static void Reflect(ClassBuilder<ContentSizeFitter>& c);
};

// Clips the pointer (and drawing) of its descendants to its own rect.
class Mask : public Component {
public:
    bool showMaskGraphic = true;
    static void Reflect(ClassBuilder<Mask>& c);
};

class RectMask2D : public Component {
public:
    static void Reflect(ClassBuilder<RectMask2D>& c);
};

namespace ui {
// The size an object's content wants: its group's, its text's, its LayoutElement's or its size.
Vector2 PreferredSizeOf(RectTransform* r);
// The active rects of a tree in pre-order, through rect children only: what a layout pass walks.
void CollectActiveRects(RectTransform* root, std::vector<RectTransform*>& out);
// Runs fitters (children first) and groups (parents first) below and on `root`: a full pass.
// The frame's own pass (Canvas::ForceUpdateCanvases) runs the same steps only when something
// they read changed (canvas_cache.h).
void RunLayout(RectTransform* root);
// False when a Mask or RectMask2D above `go` clips the screen point away.
bool PassesMasks(const GameObject* go, Vector2 screenPoint);
}  // namespace ui

}  // namespace engine
