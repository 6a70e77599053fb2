#include "engine/ui/canvas_cache.h"

#include "engine/core/runtime.h"
#include "engine/ui/graphic.h"

#include <algorithm>

namespace engine::ui {

namespace {
// The last runtime asked and its cache: asked several times a frame, a service lookup each time.
// Cleared when that cache goes, so a runtime made later at the same address looks up its own.
Runtime* g_runtime = nullptr;
CanvasCache* g_cache = nullptr;

// Out of line: inlined, the service lookup's register saves fall on every call.
[[gnu::noinline]] CanvasCache& LookUpCanvases(Runtime& rt) {
    g_cache = &rt.Service<CanvasCache>();
    g_runtime = &rt;
    return *g_cache;
}
}  // namespace

CanvasCache& Canvases() {
    Runtime& rt = Runtime::Get();
    return &rt == g_runtime ? *g_cache : LookUpCanvases(rt);
}

// ---- the enabled canvases -----------------------------------------------------------------

void CanvasCache::AddCanvas(Canvas* c) {
    enabled_.erase(std::remove_if(enabled_.begin(), enabled_.end(), [](const Ref<Canvas>& r) { return !r; }), enabled_.end());
    enabled_.emplace_back(c);
    CanvasesChanged();
}

void CanvasCache::RemoveCanvas(Canvas* c) {
    enabled_.erase(std::remove_if(enabled_.begin(), enabled_.end(), [c](const Ref<Canvas>& r) { return !r || r.get() == c; }),
                   enabled_.end());
    CanvasesChanged();
}

namespace {
// One of 64 bits for an object's address: most objects on a way up share none with a canvas's.
uint64_t BitOf(const GameObject* go) { return uint64_t{1} << ((reinterpret_cast<std::uintptr_t>(go) >> 4) & 63); }
}  // namespace

void CanvasCache::CanvasesChanged() {
    treeDirty_ = true;
    canvasObjects_.clear();
    canvasObjectBits_ = 0;
    for (const Ref<Canvas>& r : enabled_)
        if (const Canvas* c = r.get()) {
            canvasObjects_.push_back(c->gameObject());
            canvasObjectBits_ |= BitOf(c->gameObject());
        }
}

CanvasCache::~CanvasCache() {
    if (watching_) watching_->UnwatchStructure(this);
    if (g_cache == this) g_runtime = nullptr, g_cache = nullptr;
}

// A root canvas is enabled and so listed: a change in its subtree meets it on the way up. Above
// a canvas a change reaches the shape only by (de)activating it, which its OnEnable/OnDisable
// tell, or by moving it under or out of another canvas, which is told at the old parent and at
// the moved object.
void CanvasCache::TreeChanged(void* self, GameObject* at) {
    auto* cache = static_cast<CanvasCache*>(self);
    if (cache->treeDirty_ || !at) return;
    for (const Transform* t = at->transform(); t; t = t->parent()) {
        const GameObject* go = t->gameObject();
        if (!(cache->canvasObjectBits_ & BitOf(go))) continue;
        for (const GameObject* c : cache->canvasObjects_)
            if (c == go) {
                cache->treeDirty_ = true;
                return;
            }
    }
}

// ---- the shape ----------------------------------------------------------------------------

const std::vector<CanvasCache::Root>& CanvasCache::roots() {
    Refresh();
    return shape_.roots;
}
const std::vector<CanvasCache::CanvasNode>& CanvasCache::nodes() {
    Refresh();
    return shape_.nodes;
}
const std::vector<CanvasCache::Target>& CanvasCache::targets() {
    Refresh();
    return shape_.targets;
}

namespace {
enum Kind : uint8_t {
    kGraphic = 1, kCanvas = 2, kScaler = 4, kFitter = 8, kGroup = 16, kElement = 32, kText = 64, kRect = 128
};
int32_t IdOf(const Object* o) { return o ? o->GetInstanceID() : 0; }
}  // namespace

// The engine's per-type cast lists hold every class any lookup ever tested; the cache asks
// about its few kinds at once, once per class.
uint8_t CanvasCache::KindOf(const Component* c) {
    const std::type_info* type = &typeid(*c);
    std::size_t i = (reinterpret_cast<std::uintptr_t>(type) >> 4) % kKindSlots;
    for (; kinds_[i].type; i = (i + 1) % kKindSlots)
        if (kinds_[i].type == type) return kinds_[i].kind;
    return NewKind(c, type, i);
}

// Out of line: inlined, the casts' register saves fell on every answer from the table.
[[gnu::noinline]] uint8_t CanvasCache::NewKind(const Component* c, const std::type_info* type, std::size_t i) {
    auto* m = const_cast<Component*>(c);
    const uint8_t kind = (dynamic_cast<Graphic*>(m) ? kGraphic : 0) | (dynamic_cast<Canvas*>(m) ? kCanvas : 0) |
                         (dynamic_cast<CanvasScaler*>(m) ? kScaler : 0) |
                         (dynamic_cast<ContentSizeFitter*>(m) ? kFitter : 0) | (dynamic_cast<LayoutGroup*>(m) ? kGroup : 0) |
                         (dynamic_cast<LayoutElement*>(m) ? kElement : 0) | (dynamic_cast<Text*>(m) ? kText : 0) |
                         (dynamic_cast<RectTransform*>(m) ? kRect : 0);
    // Kept while the table stays sparse; past that every further class is asked each time.
    if (kindsUsed_ < kKindSlots / 2) {
        kinds_[i] = {type, kind};
        ++kindsUsed_;
    }
    return kind;
}

uint8_t CanvasCache::KindsOn(const GameObject* go) {
    uint8_t kinds = 0;
    for (const auto& c : go->components()) kinds |= KindOf(c.get());
    return kinds;
}

void CanvasCache::Shape::Clear() {
    roots.clear();
    nodes.clear();
    targets.clear();
    watched.clear();
    placed.clear();
    key.clear();
}

// The cached pointers stay valid while the tree holds: every way a component or object in a
// canvas's subtree goes away is told first.
void CanvasCache::Refresh() {
    if (!watching_) {
        watching_ = &Runtime::Get();
        watching_->WatchStructure(&CanvasCache::TreeChanged, this);
        treeDirty_ = true;
    }
    if (!treeDirty_) return;
    treeDirty_ = false;
    Read(read_);
    if (read_.key == shape_.key && generation_ != 0) return;
    std::swap(read_, shape_);
    Adopt();
}

// A new shape: stamped for the layout's watch, its settings recorded, a full pass due.
void CanvasCache::Adopt() {
    generation_ = ++LayoutWatch::generation;
    dirty_ = true;
    for (Watched& w : shape_.watched) {
        w.Record();
        for (RectTransform* p = w.rect; p && p->sizeWatch_ != generation_; p = RectOf(p->parent()))
            p->sizeWatch_ = generation_;
    }
    for (RectTransform* r : shape_.placed) r->placeWatch_ = generation_;
}

// Canvas::isRootCanvas, with the classes answered from the cache's list.
bool CanvasCache::IsRoot(const Canvas* c) {
    for (Transform* t = c->transform()->parent(); t; t = t->parent()) {
        GameObject* go = t->gameObject();
        if (!(KindsOn(go) & kCanvas)) continue;
        if (auto* above = go->GetComponent<Canvas>(); above && above->enabled()) return false;
    }
    return true;
}

void CanvasCache::Read(Shape& s) {
    s.Clear();
    std::vector<Canvas*> live;
    for (const Ref<Canvas>& ref : enabled_)
        if (Canvas* c = ref.get(); c && c->isActiveAndEnabled() && IsRoot(c)) live.push_back(c);
    // Creation order of their objects, which is the scene's object order.
    std::sort(live.begin(), live.end(), [](const Canvas* a, const Canvas* b) {
        return a->gameObject()->GetInstanceID() < b->gameObject()->GetInstanceID();
    });
    for (Canvas* c : live) {
        Root root;
        root.canvas = c;
        GameObject* go = c->gameObject();
        if (KindsOn(go) & kScaler) root.scaler = go->GetComponent<CanvasScaler>();
        Transform* t = go->transform();
        if (KindOf(t) & kRect) root.rect = static_cast<RectTransform*>(t);
        s.key.insert(s.key.end(), {IdOf(c), IdOf(root.scaler), IdOf(root.rect)});
        root.nodeBegin = s.nodes.size();
        root.targetBegin = s.targets.size();
        ReadObject(go, -1, root.rect != nullptr, root, s);
        // Sizes are fitted children first.
        std::reverse(root.fitters.begin(), root.fitters.end());
        root.nodeEnd = s.nodes.size();
        root.targetEnd = s.targets.size();
        s.key.push_back(-1);  // end of a root
        s.roots.push_back(std::move(root));
    }
}

void CanvasCache::Watch(RectTransform* r, Shape& s) {
    Watched w;
    w.rect = r;
    GameObject* go = r->gameObject();
    const uint8_t kinds = KindsOn(go);
    if (kinds & kGroup) w.group = go->GetComponent<LayoutGroup>();
    if (kinds & kElement) w.element = go->GetComponent<LayoutElement>();
    if (kinds & kFitter) w.fitter = go->GetComponent<ContentSizeFitter>();
    if (kinds & kText) w.text = go->GetComponent<Text>();
    s.key.insert(s.key.end(), {IdOf(r), IdOf(w.group), IdOf(w.element), IdOf(w.fitter), IdOf(w.text)});
    s.watched.push_back(std::move(w));
}

// One pre-order walk of a root's active objects gives its canvas nodes and its graphics (every
// graphic counts for the draw order, enabled or not), and, along the objects reached through
// rects only (ui::CollectActiveRects), its fitters and groups with what they read. The key holds
// every transform walked with its number of children, which fixes the tree's shape.
void CanvasCache::ReadObject(GameObject* go, int node, bool inLayout, Root& root, Shape& s) {
    Transform* tr = go->transform();
    if (!go->activeInHierarchy()) {
        s.key.push_back(-IdOf(tr));
        return;
    }
    s.key.push_back(IdOf(tr));
    s.key.push_back(static_cast<int32_t>(tr->children().size()));
    // One look at each component: its kind, and the graphics in order (listed after the
    // object's canvas node, which they belong to).
    uint8_t kinds = 0;
    Graphic* graphics[8];
    std::size_t graphicCount = 0;
    for (const auto& c : go->components()) {
        const uint8_t kind = KindOf(c.get());
        kinds |= kind;
        if ((kind & kGraphic) && graphicCount < std::size(graphics)) graphics[graphicCount] = static_cast<Graphic*>(c.get());
        if (kind & kGraphic) ++graphicCount;
    }
    if (kinds & kCanvas) {
        if (auto* c = go->GetComponent<Canvas>()) {
            s.nodes.push_back({c, node});
            node = static_cast<int>(s.nodes.size()) - 1;
            s.key.insert(s.key.end(), {-2, IdOf(c)});  // a canvas node
        }
    }
    auto target = [&](Graphic* g) {
        s.targets.push_back({g, go, node});
        s.key.push_back(IdOf(g));
    };
    if (graphicCount <= std::size(graphics)) {
        for (std::size_t i = 0; i < graphicCount; ++i) target(graphics[i]);
    } else {
        for (const auto& c : go->components())
            if (KindOf(c.get()) & kGraphic) target(static_cast<Graphic*>(c.get()));
    }
    if (inLayout) {
        auto* r = static_cast<RectTransform*>(tr);
        if (kinds & kFitter)
            if (auto* f = go->GetComponent<ContentSizeFitter>()) {
                root.fitters.push_back(f);
                s.key.insert(s.key.end(), {-3, IdOf(f)});
                Watch(r, s);
            }
        if (kinds & kGroup)
            if (auto* g = go->GetComponent<LayoutGroup>()) {
                root.groups.push_back(g);
                s.key.insert(s.key.end(), {-4, IdOf(g)});
                Watch(r, s);
                for (Transform* t : tr->children()) {
                    if (!(KindOf(t) & kRect) || !t->gameObject()->activeInHierarchy()) continue;
                    auto* child = static_cast<RectTransform*>(t);
                    Watch(child, s);
                    s.placed.push_back(child);
                }
            }
    }
    for (Transform* t : tr->children())
        ReadObject(t->gameObject(), node, inLayout && (KindOf(t) & kRect), root, s);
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
    return std::all_of(shape_.watched.begin(), shape_.watched.end(), [](const Watched& w) { return w.Unchanged(); });
}

// ---- the pass -----------------------------------------------------------------------------

CanvasCache::RootFit CanvasCache::FitOf(int screenWidth, int screenHeight, Canvas* c, RectTransform* r,
                                         const CanvasScaler* scaler) {
    RootFit f;
    f.screenWidth = screenWidth;
    f.screenHeight = screenHeight;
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
    if (r) {
        f.anchorMin = r->anchorMin();
        f.anchorMax = r->anchorMax();
        f.pivot = r->pivot();
        f.sizeDelta = r->sizeDelta();
        f.worldVersion = r->worldVersion();
    }
    return f;
}

// FitOf(...) == f, read in place: the frame's check of every root.
bool CanvasCache::Fits(const RootFit& f, int screenWidth, int screenHeight, Canvas* c, RectTransform* r,
                       const CanvasScaler* scaler) {
    if (f.screenWidth != screenWidth || f.screenHeight != screenHeight || f.renderMode != c->renderMode ||
        f.canvasFactor != c->scaleFactor)
        return false;
    const bool scalerOn = scaler && scaler->enabled();
    if (f.scalerOn != scalerOn) return false;
    // What FitOf leaves at its defaults (no scaler, no rect) was left so when `f` was taken: the
    // scaler's state and the rect are those of the same shape.
    if (scalerOn && (f.scaleMode != scaler->uiScaleMode || f.scalerFactor != scaler->scaleFactor ||
                     f.referenceResolution != scaler->referenceResolution || f.matchMode != scaler->screenMatchMode ||
                     f.matchWidthOrHeight != scaler->matchWidthOrHeight))
        return false;
    if (!r) return true;
    return f.anchorMin == r->anchorMin() && f.anchorMax == r->anchorMax() && f.pivot == r->pivot() &&
           f.sizeDelta == r->sizeDelta() && f.worldVersion == r->worldVersion();
}

void CanvasCache::SizeToScreen(Root& root, int screenWidth, int screenHeight) {
    Canvas* c = root.canvas.get();
    if (!c) return;
    if (root.fitted && Fits(root.fit, screenWidth, screenHeight, c, root.rect, root.scaler)) return;
    SizeRootToScreen(c, root.scaler);
    root.fit = FitOf(screenWidth, screenHeight, c, root.rect, root.scaler);
    root.fitted = true;
}

void CanvasCache::UpdateLayout() {
    Refresh();
    const int w = UIScreen::width(), h = UIScreen::height();
    for (Root& root : shape_.roots) SizeToScreen(root, w, h);
    if (!dirty_ && LayoutWatch::changes == seenChanges_ && InputsUnchanged()) return;
    dirty_ = false;
    // Taken before the pass: what the pass itself moves makes the next call look again.
    seenChanges_ = LayoutWatch::changes;
    for (Watched& w : shape_.watched) w.Record();
    for (Root& root : shape_.roots) {
        if (!root.canvas) continue;
        for (ContentSizeFitter* f : root.fitters)
            if (f->enabled()) f->Fit();
        for (LayoutGroup* g : root.groups)
            if (g->enabled()) g->Arrange();
    }
}

}  // namespace engine::ui
