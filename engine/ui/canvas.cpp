/*
 * Fits root canvases to the screen and answers questions that depend on an object's ancestors.
 * Canvases register with the shared ui::Canvases() cache when enabled and leave it when disabled;
 * layout updates and the list of roots come from that cache. A root is fitted when its canvas or
 * its scaler is enabled, and the scaler turns the screen size into the scale used. The group
 * functions walk up the parent chain to combine alpha or find a group that blocks input.
 */
#include "engine/ui/canvas.h"

#include <algorithm>

#include "engine/core/runtime.h"
#include "engine/ui/canvas_cache.h"
#include "engine/ui/layout.h"
#include "engine/view/screen.h"

#include <cmath>

namespace engine {

namespace ui {
// The scale shrinks the layout size and enlarges the transform by the same factor, so the canvas
// still covers the screen: 1920 by 1080 at scale 2 becomes 960 by 540 units with a local scale of
// 2. World space canvases keep their own size and place.
void SizeRootToScreen(Canvas* canvas, const CanvasScaler* scaler) {
    RectTransform* r = RectOf(canvas);
    if (!r || canvas->renderMode == RenderMode::WorldSpace) return;
    float w = static_cast<float>(UIScreen::width()), h = static_cast<float>(UIScreen::height());
    float s = scaler && scaler->enabled() ? scaler->ComputeScaleFactor(w, h) : 1.f;
    // The scale divides the screen size below, so zero and negative values are replaced by 1.
    if (s <= 0) s = 1;
    canvas->scaleFactor = s;
    // Each setter is called only when the value differs, so a root that already fits receives no
    // writes.
    if (r->anchorMin() != Vector2::zero()) r->SetAnchorMin(Vector2::zero());
    if (r->anchorMax() != Vector2::zero()) r->SetAnchorMax(Vector2::zero());
    if (r->pivot() != Vector2(0.5f, 0.5f)) r->SetPivot(Vector2(0.5f, 0.5f));
    Vector2 size(w / s, h / s);
    if (r->sizeDelta() != size) r->SetSizeDelta(size);
    if (r->localScale() != Vector3(s, s, s)) r->SetLocalScale(Vector3(s, s, s));
    if (r->rotation() != Quaternion::identity()) r->SetRotation(Quaternion::identity());
    Vector3 centre(w * 0.5f, h * 0.5f, 0);
    if (r->position() != centre) r->SetPosition(centre);
}
}  // namespace ui

namespace {
void UpdateRoot(Canvas* canvas) { ui::SizeRootToScreen(canvas, canvas->GetComponent<CanvasScaler>()); }
}  // namespace

int UIScreen::width() { return Screen::width(); }
int UIScreen::height() { return Screen::height(); }
void UIScreen::SetSize(int width, int height) { Screen::SetResolution(width, height); }

// Only enabled canvases above count, so a canvas under a disabled one can still be a root.
bool Canvas::isRootCanvas() const {
    for (Transform* t = transform()->parent(); t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>(); c && c->enabled()) return false;
    return true;
}

// Does not stop at the first match: with enabled canvases A over B over C, calling it on C returns
// A.
Canvas* Canvas::rootCanvas() {
    Canvas* root = this;
    for (Transform* t = transform()->parent(); t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>(); c && c->enabled()) root = c;
    return root;
}

int Canvas::effectiveSortingOrder() {
    // A nested canvas without an override takes the order of the topmost canvas, not of the
    // nearest one.
    if (overrideSorting || isRootCanvas()) return sortingOrder;
    return rootCanvas()->sortingOrder;
}

std::vector<Ref<Canvas>> Canvas::EnabledRoots() {
    std::vector<Ref<Canvas>> roots;
    if (!Runtime::Current()) return roots;
    for (const ui::CanvasCache::Root& root : ui::Canvases().roots()) roots.push_back(root.canvas);
    return roots;
}

void Canvas::ForceUpdateCanvases() {
    if (Runtime::Current()) ui::Canvases().UpdateLayout();
}

void Canvas::OnEnable() {
    ui::Canvases().AddCanvas(this);
    // Nested canvases are not fitted to the screen, only roots are.
    if (isRootCanvas()) UpdateRoot(this);
}

void Canvas::OnDisable() { ui::Canvases().RemoveCanvas(this); }

void Canvas::Reflect(ClassBuilder<Canvas>& c) {
    // scaleFactor is exposed with a getter only, because SizeRootToScreen overwrites it.
    c.base<Component>()
        .field("renderMode", &Canvas::renderMode)
        .field("sortingOrder", &Canvas::sortingOrder)
        .field("overrideSorting", &Canvas::overrideSorting)
        .field("planeDistance", &Canvas::planeDistance)
        .property("scaleFactor", +[](Canvas& x) { return x.scaleFactor; })
        .property("isRootCanvas", &Canvas::isRootCanvas)
        .staticMethod("ForceUpdateCanvases", &Canvas::ForceUpdateCanvases);
}

// Gives the number of screen pixels per canvas unit. Both constant modes return the configured
// factor and ignore the screen size.
float CanvasScaler::ComputeScaleFactor(float w, float h) const {
    switch (uiScaleMode) {
        case ScaleMode::ConstantPixelSize: return scaleFactor;
        case ScaleMode::ConstantPhysicalSize: return scaleFactor;
        case ScaleMode::ScaleWithScreenSize: break;
    }
    // Avoids dividing by zero or taking the logarithm of a negative ratio.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
    float sx = w / referenceResolution.x, sy = h / referenceResolution.y;
    // For a reference of 800 by 600 on a 1600 by 600 screen the ratios are 2 and 1: Expand picks
    // 1, so the whole reference area fits, and Shrink picks 2.
    switch (screenMatchMode) {
        case ScreenMatchMode::Expand: return Mathf::Min(sx, sy);
        case ScreenMatchMode::Shrink: return Mathf::Max(sx, sy);
        case ScreenMatchMode::MatchWidthOrHeight: break;
    }
    // Interpolated on a log scale so that matching halfway between a doubled width and a halved
    // height gives 1.
    float lw = std::log2(sx), lh = std::log2(sy);
    // Match 0 follows the width and 1 the height. Ratios of 2 and 1 matched at 0.5 give about
    // 1.41.
    return std::exp2(Mathf::Lerp(lw, lh, Mathf::Clamp01(matchWidthOrHeight)));
}

// Covers a scaler enabled after its canvas, whose own OnEnable has already fitted the root without
// it.
void CanvasScaler::OnEnable() {
    if (auto* c = GetComponent<Canvas>(); c && c->isActiveAndEnabled() && c->isRootCanvas()) UpdateRoot(c);
}
void CanvasScaler::OnDisable() {
    if (auto* c = GetComponent<Canvas>(); c && c->isActiveAndEnabled() && c->isRootCanvas()) UpdateRoot(c);
}

void CanvasScaler::Reflect(ClassBuilder<CanvasScaler>& c) {
    c.base<Component>()
        .field("uiScaleMode", &CanvasScaler::uiScaleMode)
        .field("scaleFactor", &CanvasScaler::scaleFactor)
        .field("referenceResolution", &CanvasScaler::referenceResolution)
        .field("screenMatchMode", &CanvasScaler::screenMatchMode)
        .field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
        .field("referencePixelsPerUnit", &CanvasScaler::referencePixelsPerUnit);
}

void CanvasGroup::Reflect(ClassBuilder<CanvasGroup>& c) {
    c.base<Component>()
        .field("alpha", &CanvasGroup::alpha)
        .field("interactable", &CanvasGroup::interactable)
        .field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

namespace ui {

// Visits enabled groups from the object upward and returns false as soon as visit does.
// ignoreParentGroups is read after the visit, so that group's own values still count and only
// those beyond it are cut off. A null object has no groups and gives true.
template <class F>
static bool WalkGroups(const GameObject* go, F&& visit) {
    for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) {
        for (auto* g : t->gameObject()->GetComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            if (!visit(*g)) return false;
            if (g->ignoreParentGroups) return true;
        }
    }
    return true;
}

bool GroupsAllowInteraction(const GameObject* go) {
    // One enabled group with interactable off is enough to block the object.
    return WalkGroups(go, [](CanvasGroup& g) { return g.interactable; });
}
bool GroupsAllowRaycast(const GameObject* go) {
    return WalkGroups(go, [](CanvasGroup& g) { return g.blocksRaycasts; });
}
float GroupAlpha(const GameObject* go) {
    float a = 1;
    WalkGroups(go, [&](CanvasGroup& g) {
        // Alphas multiply up the chain: two nested groups at 0.5 give 0.25, and no groups give 1.
        a *= g.alpha;
        return true;
    });
    return a;
}
// Finds the nearest enabled canvas, starting with the object itself, or null when there is none.
Canvas* CanvasOf(const GameObject* go) {
    for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>(); c && c->enabled()) return c;
    return nullptr;
}

}  // namespace ui
}  // namespace engine
