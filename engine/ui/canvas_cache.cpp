#include "engine/ui/canvas_cache.h"

#include "engine/core/runtime.h"
#include "engine/ui/graphic.h"

#include <algorithm>

namespace engine::ui {

CanvasCache& Canvases() { return Runtime::Get().Service<CanvasCache>(); }

// ---- the enabled canvases -----------------------------------------------------------------

void CanvasCache::AddCanvas(Canvas* c) {
    enabled_.erase(std::remove_if(enabled_.begin(), enabled_.end(), [](const Ref<Canvas>& r) { return !r; }), enabled_.end());
    enabled_.emplace_back(c);
}

void CanvasCache::RemoveCanvas(Canvas* c) {
    enabled_.erase(std::remove_if(enabled_.begin(), enabled_.end(), [c](const Ref<Canvas>& r) { return !r || r.get() == c; }),
                   enabled_.end());
}

// ---- the shape ----------------------------------------------------------------------------

const std::vector<CanvasCache::Root>& CanvasCache::roots() {
    Refresh();
    return roots_;
}
const std::vector<CanvasCache::CanvasNode>& CanvasCache::nodes() {
    Refresh();
    return nodes_;
}
const std::vector<CanvasCache::Target>& CanvasCache::targets() {
    Refresh();
    return targets_;
}

// The cached pointers stay valid while the version holds: every way a component or object goes
// away moves it first.
void CanvasCache::Refresh() {
    Runtime& rt = Runtime::Get();
    if (rt.structureVersion() != builtAt_) Rebuild(rt);
}

void CanvasCache::Rebuild(Runtime& rt) {
    builtAt_ = rt.structureVersion();
    generation_ = ++LayoutWatch::generation;
    dirty_ = true;
    roots_.clear();
    nodes_.clear();
    targets_.clear();
    watched_.clear();
    std::vector<Canvas*> live;
    for (const Ref<Canvas>& ref : enabled_)
        if (Canvas* c = ref.get(); c && c->isActiveAndEnabled() && c->isRootCanvas()) live.push_back(c);
    // Creation order of their objects, which is the scene's object order.
    std::sort(live.begin(), live.end(), [](const Canvas* a, const Canvas* b) {
        return a->gameObject()->GetInstanceID() < b->gameObject()->GetInstanceID();
    });
    for (Canvas* c : live) {
        Root root;
        root.canvas = c;
        root.scaler = c->GetComponent<CanvasScaler>();
        if (RectTransform* r = RectOf(c)) CollectLayout(r, root);
        root.nodeBegin = nodes_.size();
        root.targetBegin = targets_.size();
        CollectTargets(c->gameObject(), -1);
        root.nodeEnd = nodes_.size();
        root.targetEnd = targets_.size();
        roots_.push_back(std::move(root));
    }
}

void CanvasCache::CollectLayout(RectTransform* rootRect, Root& root) {
    std::vector<RectTransform*> order;
    CollectActiveRects(rootRect, order);
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        if (auto* f = (*it)->GetComponent<ContentSizeFitter>()) {
            root.fitters.push_back(f);
            Watch(*it);
        }
    for (RectTransform* r : order) {
        auto* g = r->GetComponent<LayoutGroup>();
        if (!g) continue;
        root.groups.push_back(g);
        Watch(r);
        for (Transform* t : r->children()) {
            auto* child = RectOf(t);
            if (!child || !child->gameObject()->activeInHierarchy()) continue;
            Watch(child);
            child->placeWatch_ = generation_;
        }
    }
}

// A rect's size depends on its parents' sizes, so they are stamped too (up to the first one
// already stamped, whose parents are).
void CanvasCache::Watch(RectTransform* r) {
    Watched w;
    GameObject* go = r->gameObject();
    w.group = go->GetComponent<LayoutGroup>();
    w.element = go->GetComponent<LayoutElement>();
    w.fitter = go->GetComponent<ContentSizeFitter>();
    w.text = go->GetComponent<Text>();
    w.Record();
    watched_.push_back(std::move(w));
    for (RectTransform* p = r; p && p->sizeWatch_ != generation_; p = RectOf(p->parent()))
        p->sizeWatch_ = generation_;
}

// Every graphic counts for the draw order, enabled or not; inactive subtrees do not.
void CanvasCache::CollectTargets(GameObject* go, int node) {
    if (!go->activeInHierarchy()) return;
    if (auto* c = go->GetComponent<Canvas>()) {
        nodes_.push_back({c, node});
        node = static_cast<int>(nodes_.size()) - 1;
    }
    for (const auto& c : go->components())
        if (auto* g = detail::ComponentCast<Graphic>(c.get())) targets_.push_back({g, go, node});
    for (Transform* t : go->transform()->children()) CollectTargets(t->gameObject(), node);
}

// ---- what a pass read ---------------------------------------------------------------------

bool CanvasCache::Watched::Unchanged() const {
    if ((group && group->enabled()) != seen.groupOn || (element && element->enabled()) != seen.elementOn ||
        (fitter && fitter->enabled()) != seen.fitterOn || (text && text->enabled()) != seen.textOn)
        return false;
    if (seen.groupOn && !(group->Settings() == seen.group)) return false;
    if (seen.elementOn && (element->ignoreLayout != seen.ignoreLayout || element->preferredWidth != seen.preferredWidth ||
                           element->preferredHeight != seen.preferredHeight))
        return false;
    if (seen.fitterOn && (fitter->horizontalFit != seen.horizontalFit || fitter->verticalFit != seen.verticalFit)) return false;
    if (seen.textOn && (text->fontSize != seen.fontSize || text->lineSpacing != seen.lineSpacing ||
                        text->supportRichText != seen.richText || text->text != seen.text))
        return false;
    return true;
}

void CanvasCache::Watched::Record() {
    seen.groupOn = group && group->enabled();
    seen.elementOn = element && element->enabled();
    seen.fitterOn = fitter && fitter->enabled();
    seen.textOn = text && text->enabled();
    if (seen.groupOn) seen.group = group->Settings();
    if (seen.elementOn) {
        seen.ignoreLayout = element->ignoreLayout;
        seen.preferredWidth = element->preferredWidth;
        seen.preferredHeight = element->preferredHeight;
    }
    if (seen.fitterOn) {
        seen.horizontalFit = fitter->horizontalFit;
        seen.verticalFit = fitter->verticalFit;
    }
    if (seen.textOn) {
        seen.text = text->text;
        seen.fontSize = text->fontSize;
        seen.lineSpacing = text->lineSpacing;
        seen.richText = text->supportRichText;
    }
}

bool CanvasCache::InputsUnchanged() const {
    return std::all_of(watched_.begin(), watched_.end(), [](const Watched& w) { return w.Unchanged(); });
}

// ---- the pass -----------------------------------------------------------------------------

CanvasCache::RootFit CanvasCache::FitOf(Canvas* c, const CanvasScaler* scaler) {
    RootFit f;
    f.screenWidth = UIScreen::width();
    f.screenHeight = UIScreen::height();
    f.renderMode = c->renderMode;
    f.canvasFactor = c->scaleFactor;
    f.scalerOn = scaler && scaler->enabled();
    if (f.scalerOn) {
        f.scaleMode = scaler->uiScaleMode;
        f.scalerFactor = scaler->scaleFactor;
        f.referenceResolution = scaler->referenceResolution;
        f.matchMode = scaler->screenMatchMode;
        f.matchWidthOrHeight = scaler->matchWidthOrHeight;
    }
    if (RectTransform* r = RectOf(c)) {
        f.anchorMin = r->anchorMin();
        f.anchorMax = r->anchorMax();
        f.pivot = r->pivot();
        f.sizeDelta = r->sizeDelta();
        f.worldVersion = r->worldVersion();
    }
    return f;
}

void CanvasCache::SizeToScreen(Root& root) {
    Canvas* c = root.canvas.get();
    if (!c) return;
    if (root.fitted && FitOf(c, root.scaler) == root.fit) return;
    SizeRootToScreen(c, root.scaler);
    root.fit = FitOf(c, root.scaler);
    root.fitted = true;
}

void CanvasCache::UpdateLayout() {
    Refresh();
    for (Root& root : roots_) SizeToScreen(root);
    if (!dirty_ && LayoutWatch::changes == seenChanges_ && InputsUnchanged()) return;
    dirty_ = false;
    // Taken before the pass: what the pass itself moves makes the next call look again.
    seenChanges_ = LayoutWatch::changes;
    for (Watched& w : watched_) w.Record();
    for (Root& root : roots_) {
        if (!root.canvas) continue;
        for (ContentSizeFitter* f : root.fitters)
            if (f->enabled()) f->Fit();
        for (LayoutGroup* g : root.groups)
            if (g->enabled()) g->Arrange();
    }
}

}  // namespace engine::ui
