/*
 * Turns per-frame pointer samples into UI events. EventRouter::Process handles the pointers before
 * the typed text, so a press that changes the selection also decides who gets that frame's text.
 * RoutePointers updates the canvases before hit-testing against the canvas cache; ProcessPointer
 * then compares each sample with the state kept in pointers_ for its id and derives hover, press,
 * drag, release and scroll from the difference. The static methods of EventSystem query or change
 * that same router, or run the same hit test outside this flow.
 */
#include "engine/ui/event_system.h"

#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_cache.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"

#include <algorithm>

namespace engine {

Ref<EventSystem> EventSystem::current;

namespace ui {

EventRouter& Router() { return Runtime::Get().Service<EventRouter>(); }

namespace {
// Calls hit(target, sortingOrder, depth) for each graphic under the point, in draw order (depth
// counts every target drawn). A nested canvas that overrides sorting uses its own order.
template <class Hit>
void ForEachHit(Vector2 p, Hit&& hit) {
    CanvasCache& cache = Canvases();
    const auto& roots = cache.roots();
    const auto& nodes = cache.nodes();
    const auto& targets = cache.targets();
    // The sorting order of each canvas node; few canvases, so mostly on the stack.
    int small[32];
    std::vector<int> large;
    int* sorting = small;
    if (nodes.size() > std::size(small)) {
        large.resize(nodes.size());
        sorting = large.data();
    }
    int depth = 0;
    for (const CanvasCache::Root& root : roots) {
        const int rootSorting = root.canvas->sortingOrder;
        for (std::size_t i = root.nodeBegin; i < root.nodeEnd; ++i) {
            const Canvas* c = nodes[i].canvas;
            const int parent = nodes[i].parent;
            // An enabled canvas that overrides sorting sets its own order; the others take their
            // parent's. This reads sorting[parent] while the array is being filled, so a parent
            // must stand before its children in nodes. With root order 0 and a nested canvas
            // overriding to 5, a plain canvas inside the nested one also gets 5.
            sorting[i] = c->enabled() && c->overrideSorting ? c->sortingOrder : parent >= 0 ? sorting[parent] : rootSorting;
        }
        for (std::size_t i = root.targetBegin; i < root.targetEnd; ++i) {
            const CanvasCache::Target& t = targets[i];
            // Counted before the tests and not reset between roots, so skipped graphics use up a
            // number too and hits of a later root get higher depths than those of an earlier one.
            ++depth;
            // Graphic::Raycast's own first test, without the call: most graphics are no targets.
            if (!t.graphic->raycastTarget || !t.graphic->isActiveAndEnabled()) continue;
            if (!t.graphic->Raycast(p) || !GroupsAllowRaycast(t.object)) continue;
            hit(t, t.node >= 0 ? sorting[t.node] : rootSorting, depth);
        }
    }
}

RaycastResult ResultOf(const CanvasCache::Target& t, Vector2 p, int sortingOrder, int depth) {
    RaycastResult r;
    r.gameObject = t.object;
    r.graphic = t.graphic;
    r.screenPosition = p;
    r.sortingOrder = sortingOrder;
    r.depth = depth;
    return r;
}

// The graphics under the point, topmost first: higher sorting order first, then later in draw
// order.
std::vector<RaycastResult> Raycast(Vector2 p) {
    std::vector<RaycastResult> out;
    ForEachHit(p, [&](const CanvasCache::Target& t, int sortingOrder, int depth) {
        out.push_back(ResultOf(t, p, sortingOrder, depth));
    });
    std::stable_sort(out.begin(), out.end(), [](const RaycastResult& a, const RaycastResult& b) {
        // Depths are unique within one pass, so they settle equal orders. Hits of (order 0, depth
        // 3), (5, 1) and (5, 2) come out as (5, 2), (5, 1), (0, 3).
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
        return a.depth > b.depth;
    });
    return out;
}

// Raycast(p).front(), or an empty result: depths only grow, so a later hit of the same or a
// higher sorting order is on top.
RaycastResult TopHit(Vector2 p) {
    const CanvasCache::Target* top = nullptr;
    int topSorting = 0, topDepth = 0;
    ForEachHit(p, [&](const CanvasCache::Target& t, int sortingOrder, int depth) {
        // The first hit is taken whatever its order, so negative orders work. For orders 0, 5, 0,
        // 5 in draw order, the second hit replaces the first, the third is ignored and the fourth
        // wins the tie.
        if (top && sortingOrder < topSorting) return;
        top = &t;
        topSorting = sortingOrder;
        topDepth = depth;
    });
    return top ? ResultOf(*top, p, topSorting, topDepth) : RaycastResult{};
}

bool Contains(const std::vector<Ref<GameObject>>& list, GameObject* g) {
    // Compares raw pointers. A null g would match an entry whose reference is null, so callers
    // test g first.
    return std::any_of(list.begin(), list.end(), [&](const Ref<GameObject>& r) { return r.get() == g; });
}
}  // namespace

int EventRouter::dragThreshold() const {
    EventSystem* es = EventSystem::current.get();
    return es ? es->pixelDragThreshold : 10;
}

void EventRouter::Process() {
    ProcessPointers();
    FeedTypedText();
}

void EventRouter::FeedTypedText() {
    const std::string& typed = Input::inputString();
    if (typed.empty()) return;
    GameObject* go = selected_.get();
    // Text typed while no active object is selected is dropped here, not kept for a later frame.
    if (!go || !go->activeInHierarchy()) return;
    if (auto* field = go->GetComponent<InputField>(); field && field->isActiveAndEnabled()) field->Type(typed);
}

void EventRouter::ProcessPointers() {
    if (!source_) return;
    // The buffer is taken while handlers run (one could route again) and given back after.
    std::vector<PointerSample> samples = std::move(samples_);
    // The buffer can still hold the last frame's samples, so SampleInto has to replace its
    // content, not append to it.
    source_->SampleInto(samples);
    // No pointer to hit-test: the layout can wait for the frame's own pass (Phase::Render).
    if (!samples.empty() || !pointers_.empty()) RoutePointers(samples);
    samples_ = std::move(samples);
}

void EventRouter::RoutePointers(const std::vector<PointerSample>& samples) {
    Canvas::ForceUpdateCanvases();
    for (auto& [id, st] : pointers_) st.seen = false;
    for (const PointerSample& s : samples) {
        PointerState& st = pointers_[s.id];
        // A new pointer starts at its first sample, so its first delta is zero instead of a jump
        // from the default position. The same holds for an unpressed pointer that hovers nothing.
        if (!st.seen && !st.wasPressed && st.data.hovered.empty()) st.data.position = s.position;
        st.data.pointerId = s.id;
        st.seen = true;
        ProcessPointer(st, s);
    }
    // A finger that is no longer reported was lifted where it was last seen.
    for (auto it = pointers_.begin(); it != pointers_.end();) {
        PointerState& st = it->second;
        // Only ids from 0 up are ended and erased; the mouse entry (-1) keeps its state when a
        // frame brings no sample for it. The made-up sample has pressed false, so ProcessPointer
        // sends the release and exit events before the entry goes.
        if (!st.seen && it->first >= 0) {
            PointerSample lifted{it->first, st.data.position, false, {}};
            st.seen = true;
            ProcessPointer(st, lifted);
            it = pointers_.erase(it);
        } else {
            ++it;
        }
    }
}

void EventRouter::ProcessPointer(PointerState& st, const PointerSample& s) {
    PointerEventData& d = st.data;
    d.delta = s.position - d.position;
    d.position = s.position;
    d.scrollDelta = s.scrollDelta;
    d.used = false;
    d.pointerCurrentRaycast = TopHit(s.position);
    GameObject* hit = d.pointerCurrentRaycast.gameObject.get();
    bool pressedNow = s.pressed && !st.wasPressed;
    bool releasedNow = !s.pressed && st.wasPressed;
    bool touch = s.id >= 0;
    // Touches hover only while down.
    if (!touch || s.pressed || releasedNow) HandleEnterExit(d, hit);
    // The frame of a press never drags, and a held pointer that does not move sends no drag event.
    // Hover has already been updated, so enter events come before pointer down.
    if (pressedNow) Press(d, hit);
    else if (s.pressed && d.delta.sqrMagnitude() > 0) DragMove(d);
    if (releasedNow) {
        Release(d, hit);
        // Runs after Release, so the up and click handlers still see the finger as hovering; then
        // everything it hovered gets its exit event.
        if (touch) HandleEnterExit(d, nullptr);
    }
    if (s.scrollDelta.sqrMagnitude() > 0)
        ExecuteHierarchy<IScrollHandler>(hit, [&](IScrollHandler& h) { h.OnScroll(d); });
    st.wasPressed = s.pressed;
}

void EventRouter::HandleEnterExit(PointerEventData& d, GameObject* hit) {
    std::vector<Ref<GameObject>> now;
    // The chain runs from the hit object up to its root, so ancestors count as hovered too. Moving
    // from child B to child C of the same parent A exits B and enters C, while A gets neither
    // event.
    for (Transform* t = hit ? hit->transform() : nullptr; t; t = t->parent()) now.emplace_back(t->gameObject());
    auto old = d.hovered;
    // Stored before any handler runs, so handlers see the new hover state; the loops work on local
    // copies.
    d.hovered = now;
    d.pointerEnter = hit;
    for (auto& r : old)
        if (GameObject* g = r.get(); g && !Contains(now, g))
            Execute<IPointerExitHandler>(g, [&](IPointerExitHandler& h) { h.OnPointerExit(d); });
    // Walked backwards so that parents are entered before their children; exits above go from the
    // child upwards.
    for (auto it = now.rbegin(); it != now.rend(); ++it)
        if (GameObject* g = it->get(); g && !Contains(old, g))
            Execute<IPointerEnterHandler>(g, [&](IPointerEnterHandler& h) { h.OnPointerEnter(d); });
}

void EventRouter::Press(PointerEventData& d, GameObject* hit) {
    d.eligibleForClick = true;
    d.delta = Vector2::zero();
    d.dragging = false;
    d.useDragThreshold = true;
    d.pressPosition = d.position;
    d.pointerPressRaycast = d.pointerCurrentRaycast;
    // Pressing an object with no deselect handler on it or above it gives null here and so clears
    // the selection. This happens before pointer down, whose handler can then still select
    // something else.
    GameObject* selectable = HandlerObject<IDeselectHandler>(hit);
    if (selectable != selected_.get()) Select(selectable);
    GameObject* pressed = ExecuteHierarchy<IPointerDownHandler>(hit, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
    // Without a pointer down handler the click handler's object becomes the pressed one, so
    // Release can still match it and send the click.
    if (!pressed) pressed = HandlerObject<IPointerClickHandler>(hit);
    d.pointerPress = pressed;
    d.rawPointerPress = hit;
    d.clickTime = Runtime::Get().time().unscaledTime;
    d.pointerDrag = HandlerObject<IDragHandler>(hit);
    // This handler gets the event data writable and may clear useDragThreshold, in which case the
    // first movement starts the drag.
    if (GameObject* drag = d.pointerDrag.get())
        Execute<IInitializePotentialDragHandler>(drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(d); });
}

void EventRouter::Release(PointerEventData& d, GameObject* hit) {
    GameObject* press = d.pointerPress.get();
    if (press) Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
    GameObject* clickHandler = HandlerObject<IPointerClickHandler>(hit);
    // A click needs the pressed object to be the click handler under the pointer at release, so
    // sliding off a button and letting go sends none. If one object handles both press and drag,
    // the press stays eligible, and releasing over it sends a click, not a drop.
    if (press && press == clickHandler && d.eligibleForClick) {
        ++d.clickCount;
        Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
    } else if (d.pointerDrag && d.dragging) {
        ExecuteHierarchy<IDropHandler>(hit, [&](IDropHandler& h) { h.OnDrop(d); });
    }
    // Ending the drag comes after the drop, so the drop handler still sees dragging as true.
    if (GameObject* drag = d.pointerDrag.get(); drag && d.dragging)
        Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(d); });
    d.eligibleForClick = false;
    d.pointerPress = nullptr;
    d.rawPointerPress = nullptr;
    d.pointerDrag = nullptr;
    d.dragging = false;
}

void EventRouter::DragMove(PointerEventData& d) {
    GameObject* drag = d.pointerDrag.get();
    if (!drag) return;
    if (!d.dragging) {
        float t = static_cast<float>(dragThreshold());
        // Measured from the press position, so slow movement adds up over frames. With a threshold
        // of 10, an offset of (6, 7) gives 85 < 100 and waits, while (6, 8) gives exactly 100 and
        // starts the drag.
        if (d.useDragThreshold && (d.position - d.pressPosition).sqrMagnitude() < t * t) return;
        Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
        // Set after OnBeginDrag, whose handler therefore still reads false. The movement that
        // starts the drag also sends the first OnDrag below.
        d.dragging = true;
    }
    // A drag taken over by another object (a list under a button) cancels the press.
    if (GameObject* press = d.pointerPress.get(); press && press != drag) {
        Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
        d.eligibleForClick = false;
        d.pointerPress = nullptr;
        d.rawPointerPress = nullptr;
    }
    // Read again because the handlers above may have changed or ended the drag target.
    if ((drag = d.pointerDrag.get())) Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(d); });
}

bool EventRouter::IsPointerOver(int pointerId) const {
    auto it = pointers_.find(pointerId);
    // Touch 0 with no finger down is the mouse standing in for it (desktop play): ask the mouse.
    if (it == pointers_.end() && pointerId == 0) it = pointers_.find(-1);
    // Answers from the last routed sample and does no hit test of its own.
    return it != pointers_.end() && it->second.data.pointerEnter.get() != nullptr;
}

void EventRouter::Select(GameObject* go) {
    GameObject* old = selected_.get();
    if (old == go) return;
    // Changed before the events go out, so a deselect handler that asks for the selection already
    // gets the new object.
    selected_ = go;
    if (old) Execute<IDeselectHandler>(old, [](IDeselectHandler& h) { h.OnDeselect(); });
    if (go) Execute<ISelectHandler>(go, [](ISelectHandler& h) { h.OnSelect(); });
}

}  // namespace ui

bool EventSystem::IsPointerOverGameObject(int pointerId) {
    Runtime* rt = Runtime::Current();
    // Without a current runtime the answer is false.
    return rt && rt->Service<ui::EventRouter>().IsPointerOver(pointerId);
}

GameObject* EventSystem::currentSelectedGameObject() { return ui::Router().selected(); }
void EventSystem::SetSelectedGameObject(GameObject* go) { ui::Router().Select(go); }

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 p) {
    // Callers may come at any time in the frame, so the layout is updated here as RoutePointers
    // does for its own hit tests.
    Canvas::ForceUpdateCanvases();
    return ui::Raycast(p);
}

GameObject* EventSystem::HitTest(Vector2 p) {
    auto hits = RaycastAll(p);
    return hits.empty() ? nullptr : hits.front().gameObject.get();
}

void EventSystem::OnEnable() { current = this; }
void EventSystem::OnDisable() {
    // Another event system may have been enabled since; disabling this one must not clear that
    // one.
    if (current.get() == this) current = nullptr;
}

void EventSystem::Reflect(ClassBuilder<EventSystem>& c) {
    c.base<Component>()
        .field("pixelDragThreshold", &EventSystem::pixelDragThreshold)
        .field("firstSelectedGameObject", &EventSystem::firstSelectedGameObject)
        .staticField("current", &EventSystem::current)
        .staticMethod("IsPointerOverGameObject", +[](int id) { return EventSystem::IsPointerOverGameObject(id); })
        .staticMethod("SetSelectedGameObject", +[](Ref<GameObject> g) { EventSystem::SetSelectedGameObject(g.get()); });
}

}  // namespace engine
