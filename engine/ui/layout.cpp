/*
 * Measures what UI rects want, sizes and places them, and tests screen points against masks.
 * RunLayout drives a full pass over the active rects: fitters first resize their own rects from
 * PreferredSizeOf, then each group's Arrange positions its children through SetChild.
 * PreferredSizeOf and the groups' PreferredSize call each other, so a measurement descends through
 * nested groups to texts and explicit sizes. The rects themselves carry the sizes from the fitting
 * step to the placing step.
 */
#include "engine/ui/layout.h"

#include <algorithm>
#include <cmath>

namespace engine {

void RectOffset::Reflect(ClassBuilder<RectOffset>& c) {
    c.field("left", &RectOffset::left).field("right", &RectOffset::right).field("top", &RectOffset::top).field("bottom", &RectOffset::bottom);
}

// A child without a rect, or inactive in the hierarchy, takes no slot. ignoreLayout counts only
// while its LayoutElement is enabled.
std::vector<RectTransform*> LayoutGroup::LayoutChildren() const {
    std::vector<RectTransform*> out;
    RectTransform* r = rectTransform();
    if (!r) return out;
    for (Transform* t : r->children()) {
        auto* cr = RectOf(t);
        if (!cr || !cr->gameObject()->activeInHierarchy()) continue;
        if (auto* le = cr->GetComponent<LayoutElement>(); le && le->enabled() && le->ignoreLayout) continue;
        out.push_back(cr);
    }
    return out;
}

void LayoutGroup::SetChild(RectTransform* child, int axis, float pos, float size) {
    Vector2 amin = child->anchorMin(), amax = child->anchorMax();
    // Anchored to the group's top-left corner, so positions read from there.
    amin[axis] = amax[axis] = axis == 0 ? 0.f : 1.f;
    child->SetAnchorMin(amin);
    child->SetAnchorMax(amax);
    Vector2 sd = child->sizeDelta();
    sd[axis] = size;
    child->SetSizeDelta(sd);
    Vector2 ap = child->anchoredPosition();
    // anchoredPosition locates the pivot, and y grows upward while pos grows downward. For pos 10,
    // size 40 and pivot 0.5 this gives x = 10 + 20 = 30, or y = -10 - 20 = -30.
    ap[axis] = axis == 0 ? pos + size * child->pivot()[axis] : -pos - size * (1 - child->pivot()[axis]);
    child->SetAnchoredPosition(ap);
}

// Relies on TextAnchor listing its values row by row, three to a row: MiddleRight is 5, so 5 % 3 =
// 2 gives 1 across and 5 / 3 = 1 gives 0.5 down.
float LayoutGroup::AlignmentOnAxis(int axis) const {
    int a = static_cast<int>(childAlignment);
    return axis == 0 ? (a % 3) * 0.5f : (a / 3) * 0.5f;
}

// Overrides start from this value and add their own. A new setting that arranging reads must be
// copied too, or changing it leaves the compared values equal.
LayoutGroupSettings LayoutGroup::Settings() const {
    LayoutGroupSettings s;
    s.padding = padding;
    s.childAlignment = childAlignment;
    return s;
}

void LayoutGroup::Reflect(ClassBuilder<LayoutGroup>& c) {
    c.base<Component>().field("padding", &LayoutGroup::padding).field("childAlignment", &LayoutGroup::childAlignment);
}

// ---- horizontal and vertical ---------------------------------------------------------------

Vector2 HorizontalOrVerticalLayoutGroup::PreferredSize() const {
    auto kids = LayoutChildren();
    int main = mainAxis(), cross = 1 - main;
    float along = 0, across = 0;
    for (RectTransform* k : kids) {
        Vector2 s = ui::PreferredSizeOf(k);
        along += s[main];
        across = Mathf::Max(across, s[cross]);
    }
    // Spacing lies only between children: three of 50 with spacing 10 and padding 5 at both ends
    // want 150 + 20 + 10 = 180. The empty check matters because size() is unsigned and 0 - 1 would
    // wrap.
    if (!kids.empty()) along += spacing * (kids.size() - 1);
    Vector2 pad(static_cast<float>(padding.horizontal()), static_cast<float>(padding.vertical()));
    Vector2 out;
    out[main] = along + pad[main];
    out[cross] = across + pad[cross];
    return out;
}

void HorizontalOrVerticalLayoutGroup::Arrange() {
    RectTransform* r = rectTransform();
    if (!r) return;
    auto kids = LayoutChildren();
    if (reverseArrangement) std::reverse(kids.begin(), kids.end());
    int main = mainAxis(), cross = 1 - main;
    Vector2 size = r->rect().size();
    float padStart[2] = {static_cast<float>(padding.left), static_cast<float>(padding.top)};
    float inner[2] = {size.x - padding.horizontal(), size.y - padding.vertical()};
    bool control[2] = {childControlWidth, childControlHeight};
    bool expand[2] = {childForceExpandWidth, childForceExpandHeight};
    int n = static_cast<int>(kids.size());
    if (n == 0) return;

    // Main axis: natural sizes, then the space left over goes to expanding children.
    std::vector<float> sizes(n);
    float total = spacing * (n - 1);
    for (int i = 0; i < n; ++i) {
        sizes[i] = control[main] ? ui::PreferredSizeOf(kids[i])[main] : kids[i]->rect().size()[main];
        total += sizes[i];
    }
    float extra = inner[main] - total;
    // With 300 inside and three children of 50 without spacing, 150 is left and each slot grows to
    // 100. A controlled child fills its slot; an uncontrolled one keeps 50 and is aligned in it.
    // On overflow extra is negative: nothing shrinks, and the children start at the padding edge.
    float slotExtra = expand[main] && extra > 0 ? extra / n : 0.f;
    float pos = padStart[main];
    if (slotExtra == 0 && extra > 0) pos += extra * AlignmentOnAxis(main);
    for (int i = 0; i < n; ++i) {
        RectTransform* k = kids[i];
        float slot = sizes[i] + slotExtra;
        float childSize = control[main] ? slot : sizes[i];
        float childPos = pos + (slot - childSize) * AlignmentOnAxis(main);
        SetChild(k, main, childPos, childSize);

        float natural = control[cross] ? ui::PreferredSizeOf(k)[cross] : k->rect().size()[cross];
        // A controlled child fills the cross axis when expanding, otherwise it takes its wanted
        // size capped at the inner size. An uncontrolled child keeps its size even if that is
        // larger, and a centred or far-side alignment then gives a negative offset.
        float crossSize = control[cross] && expand[cross] ? inner[cross] : (control[cross] ? Mathf::Min(natural, inner[cross]) : natural);
        float crossPos = padStart[cross] + (inner[cross] - crossSize) * AlignmentOnAxis(cross);
        SetChild(k, cross, crossPos, crossSize);
        pos += slot + spacing;
    }
}

LayoutGroupSettings HorizontalOrVerticalLayoutGroup::Settings() const {
    LayoutGroupSettings s = LayoutGroup::Settings();
    s.spacing.x = spacing;
    s.forceExpand[0] = childForceExpandWidth;
    s.forceExpand[1] = childForceExpandHeight;
    s.control[0] = childControlWidth;
    s.control[1] = childControlHeight;
    s.reverse = reverseArrangement;
    return s;
}

void HorizontalOrVerticalLayoutGroup::Reflect(ClassBuilder<HorizontalOrVerticalLayoutGroup>& c) {
    c.base<LayoutGroup>()
        .field("spacing", &HorizontalOrVerticalLayoutGroup::spacing)
        .field("childForceExpandWidth", &HorizontalOrVerticalLayoutGroup::childForceExpandWidth)
        .field("childForceExpandHeight", &HorizontalOrVerticalLayoutGroup::childForceExpandHeight)
        .field("childControlWidth", &HorizontalOrVerticalLayoutGroup::childControlWidth)
        .field("childControlHeight", &HorizontalOrVerticalLayoutGroup::childControlHeight)
        .field("reverseArrangement", &HorizontalOrVerticalLayoutGroup::reverseArrangement);
}
void HorizontalLayoutGroup::Reflect(ClassBuilder<HorizontalLayoutGroup>& c) { c.base<HorizontalOrVerticalLayoutGroup>(); }
void VerticalLayoutGroup::Reflect(ClassBuilder<VerticalLayoutGroup>& c) { c.base<HorizontalOrVerticalLayoutGroup>(); }

// ---- grid ---------------------------------------------------------------------------------

void GridLayoutGroup::CellCounts(int n, int& columns, int& rows) const {
    RectTransform* r = rectTransform();
    Vector2 size = r ? r->rect().size() : Vector2::zero();
    if (constraint == Constraint::FixedColumnCount) {
        columns = Mathf::Max(1, constraintCount);
        rows = (n + columns - 1) / columns;
    } else if (constraint == Constraint::FixedRowCount) {
        rows = Mathf::Max(1, constraintCount);
        columns = (n + rows - 1) / rows;
    } else {
        float w = size.x - padding.horizontal();
        // A row has one gap fewer than cells, so one gap is added to the width first: 320 with
        // cells of 100 and gaps of 10 gives 330 / 110 = 3. The 0.001 keeps an exact fit from
        // losing a column to rounding.
        columns = Mathf::Max(1, static_cast<int>(std::floor((w + spacing.x + 0.001f) / (cellSize.x + spacing.x))));
        rows = (n + columns - 1) / columns;
    }
    // When filling down first, the height decides, and these counts replace the ones derived from
    // the width.
    if (startAxis == StartAxis::Vertical && constraint == Constraint::Flexible) {
        float h = size.y - padding.vertical();
        rows = Mathf::Max(1, static_cast<int>(std::floor((h + spacing.y + 0.001f) / (cellSize.y + spacing.y))));
        columns = (n + rows - 1) / rows;
    }
    rows = Mathf::Max(rows, 1);
    columns = Mathf::Max(columns, 1);
}

// A flexible grid measures with its present size, so filling by rows, its wanted height follows
// from the columns that fit now. An empty grid still asks for at least one cell plus padding.
Vector2 GridLayoutGroup::PreferredSize() const {
    int n = static_cast<int>(LayoutChildren().size());
    int columns = 1, rows = 1;
    CellCounts(Mathf::Max(n, 1), columns, rows);
    return Vector2(padding.horizontal() + columns * cellSize.x + (columns - 1) * spacing.x,
                   padding.vertical() + rows * cellSize.y + (rows - 1) * spacing.y);
}

void GridLayoutGroup::Arrange() {
    RectTransform* r = rectTransform();
    auto kids = LayoutChildren();
    int n = static_cast<int>(kids.size());
    if (!r || n == 0) return;
    int columns = 1, rows = 1;
    CellCounts(n, columns, rows);
    // The used block is aligned inside the padded area.
    int usedCols = startAxis == StartAxis::Horizontal ? Mathf::Min(columns, n) : columns;
    // Capping the filling direction at n aligns a short line by what it holds: two children in
    // three columns form a block two cells wide.
    int usedRows = startAxis == StartAxis::Horizontal ? rows : Mathf::Min(rows, n);
    Vector2 size = r->rect().size();
    Vector2 block(usedCols * cellSize.x + (usedCols - 1) * spacing.x, usedRows * cellSize.y + (usedRows - 1) * spacing.y);
    float startX = padding.left + (size.x - padding.horizontal() - block.x) * AlignmentOnAxis(0);
    float startY = padding.top + (size.y - padding.vertical() - block.y) * AlignmentOnAxis(1);
    bool flipX = startCorner == Corner::UpperRight || startCorner == Corner::LowerRight;
    bool flipY = startCorner == Corner::LowerLeft || startCorner == Corner::LowerRight;
    for (int i = 0; i < n; ++i) {
        int col = startAxis == StartAxis::Horizontal ? i % usedCols : i / usedRows;
        int row = startAxis == StartAxis::Horizontal ? i / usedCols : i % usedRows;
        // Mirrors inside the used block: with 3 columns the first child moves to column 2, and a
        // short last row hugs the right edge.
        if (flipX) col = usedCols - 1 - col;
        if (flipY) row = usedRows - 1 - row;
        SetChild(kids[i], 0, startX + col * (cellSize.x + spacing.x), cellSize.x);
        SetChild(kids[i], 1, startY + row * (cellSize.y + spacing.y), cellSize.y);
    }
}

LayoutGroupSettings GridLayoutGroup::Settings() const {
    LayoutGroupSettings s = LayoutGroup::Settings();
    s.spacing = spacing;
    s.cellSize = cellSize;
    s.startCorner = static_cast<int>(startCorner);
    s.startAxis = static_cast<int>(startAxis);
    s.constraint = static_cast<int>(constraint);
    s.constraintCount = constraintCount;
    return s;
}

void GridLayoutGroup::Reflect(ClassBuilder<GridLayoutGroup>& c) {
    c.base<LayoutGroup>()
        .field("cellSize", &GridLayoutGroup::cellSize)
        .field("spacing", &GridLayoutGroup::spacing)
        .field("startCorner", &GridLayoutGroup::startCorner)
        .field("startAxis", &GridLayoutGroup::startAxis)
        .field("constraint", &GridLayoutGroup::constraint)
        .field("constraintCount", &GridLayoutGroup::constraintCount);
}

void LayoutElement::Reflect(ClassBuilder<LayoutElement>& c) {
    c.base<Component>()
        .field("ignoreLayout", &LayoutElement::ignoreLayout)
        .field("preferredWidth", &LayoutElement::preferredWidth)
        .field("preferredHeight", &LayoutElement::preferredHeight);
}

// ---- fitter and masks ----------------------------------------------------------------------

void ContentSizeFitter::Fit() {
    RectTransform* r = RectOf(this);
    if (!r) return;
    // Measured once, before either axis changes. A rect without an enabled group, text or
    // LayoutElement wants its current size, so PreferredSize leaves it alone.
    Vector2 want = ui::PreferredSizeOf(r);
    FitMode fits[2] = {horizontalFit, verticalFit};
    for (int axis = 0; axis < 2; ++axis) {
        if (fits[axis] == FitMode::Unconstrained) continue;
        float size = fits[axis] == FitMode::MinSize ? 0.f : want[axis];
        if (std::fabs(r->rect().size()[axis] - size) > 1e-4f)
            r->SetSizeWithCurrentAnchors(axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical, size);
    }
}

void ContentSizeFitter::Reflect(ClassBuilder<ContentSizeFitter>& c) {
    c.base<Component>().field("horizontalFit", &ContentSizeFitter::horizontalFit).field("verticalFit", &ContentSizeFitter::verticalFit);
}

void Mask::Reflect(ClassBuilder<Mask>& c) { c.base<Component>().field("showMaskGraphic", &Mask::showMaskGraphic); }
void RectMask2D::Reflect(ClassBuilder<RectMask2D>& c) { c.base<Component>(); }

namespace ui {

// The current size is the fallback. An enabled group takes precedence over a text on the same
// object, and an enabled LayoutElement then overrides each axis it sets: a text wanting 80 x 14
// with preferredWidth 120 yields 120 x 14.
Vector2 PreferredSizeOf(RectTransform* r) {
    Vector2 out = r->rect().size();
    if (auto* g = r->GetComponent<LayoutGroup>(); g && g->enabled()) out = g->PreferredSize();
    else if (auto* t = r->GetComponent<Text>(); t && t->enabled()) out = Vector2(t->preferredWidth(), t->preferredHeight());
    if (auto* le = r->GetComponent<LayoutElement>(); le && le->enabled()) {
        if (le->preferredWidth >= 0) out.x = le->preferredWidth;
        if (le->preferredHeight >= 0) out.y = le->preferredHeight;
    }
    return out;
}

// An inactive rect drops its whole subtree, and a child without a rect cuts off everything beneath
// it. Parents precede their descendants in the output, which RunLayout depends on in both
// directions.
void CollectActiveRects(RectTransform* r, std::vector<RectTransform*>& out) {
    if (!r->gameObject()->activeInHierarchy()) return;
    out.push_back(r);
    for (Transform* t : r->children())
        if (auto* c = RectOf(t)) CollectActiveRects(c, out);
}

// Walking the list backwards reaches descendants before ancestors, so a fitter measures content
// that is already fitted. Walking it forwards lets a parent group set its children's sizes before
// their own groups divide that space.
void RunLayout(RectTransform* root) {
    std::vector<RectTransform*> order;
    CollectActiveRects(root, order);
    // Sizes bottom-up (a fitted list holds fitted rows), then placement top-down.
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        if (auto* f = (*it)->GetComponent<ContentSizeFitter>(); f && f->enabled()) f->Fit();
    for (RectTransform* r : order)
        if (auto* g = r->GetComponent<LayoutGroup>(); g && g->enabled()) g->Arrange();
}

bool PassesMasks(const GameObject* go, Vector2 p) {
    // The walk starts at the object itself, so its own mask counts too. Each clipping rect up to
    // the root must contain the point; a null object, or a mask without a rect, rejects nothing.
    for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) {
        GameObject* g = t->gameObject();
        bool clips = false;
        if (auto* m = g->GetComponent<Mask>(); m && m->enabled()) clips = true;
        if (auto* m = g->GetComponent<RectMask2D>(); m && m->enabled()) clips = true;
        if (!clips) continue;
        auto* r = RectOf(t);
        if (r && !r->ContainsWorldPoint(p)) return false;
    }
    return true;
}

}  // namespace ui
}  // namespace engine
