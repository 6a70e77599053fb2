/*
 * Moves a content rect within a view rect in answer to drags, the wheel and its own momentum. Both
 * rects are measured as boxes in the view's local space, and CalculateOffset compares them to find
 * how far the content has left an edge uncovered. Drag events place the content directly while
 * LateUpdate measures its speed; after release LateUpdate uses that speed for inertia and the
 * pull-back. These moves end in SetContentAnchoredPosition, which holds disabled axes still and
 * raises onValueChanged.
 */
#include "engine/ui/scroll_rect.h"

#include "engine/time/time.h"

#include <cmath>

namespace engine {

namespace {
// How far an elastic edge follows a pull past it: less and less the further it goes.
float RubberDelta(float overStretching, float viewSize) {
    // The result keeps the sign of the pull and stays below the view size. With a view of 100, a
    // pull of 100 gives about 35 and a pull of 1000 about 85.
    return (1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1)) * viewSize * Mathf::Sign(overStretching);
}
}  // namespace

// Null only when no viewport is set and this object has a plain Transform; callers check for it.
RectTransform* ScrollRect::view() const {
    if (RectTransform* v = viewport.get()) return v;
    return RectOf(this);
}

ScrollRect::Box ScrollRect::ViewBounds() const {
    RectTransform* v = view();
    Rect r = v ? v->rect() : Rect();
    return {r.min(), r.max()};
}

ScrollRect::Box ScrollRect::ContentBounds() const {
    RectTransform* c = content.get();
    RectTransform* v = view();
    if (!c || !v) return {};
    Vector3 corners[4];
    c->GetWorldCorners(corners);
    // Starts inside out, so the first corner sets both ends.
    Box b{Vector2(Mathf::Infinity, Mathf::Infinity), Vector2(Mathf::NegativeInfinity, Mathf::NegativeInfinity)};
    for (auto& w : corners) {
        Vector2 l = v->WorldToLocal(Vector2(w.x, w.y));
        b.min = Vector2::Min(b.min, l);
        b.max = Vector2::Max(b.max, l);
    }
    // Content smaller than the view behaves as if it filled the view, placed by its pivot.
    Box view = ViewBounds();
    Vector2 size = b.size(), vsize = view.size(), pivot = c->pivot();
    for (int i = 0; i < 2; ++i) {
        float excess = vsize[i] - size[i];
        // View 100 high, content 60, pivot y 1: the excess of 40 all goes below, so the content
        // rests at the top.
        if (excess > 0) {
            b.min[i] -= excess * pivot[i];
            b.max[i] += excess * (1 - pivot[i]);
        }
    }
    return b;
}

// Returns the correction to add after moving by delta. View 0 to 100, content 0 to 300, delta 20:
// the low edge would sit at 20, so the offset is -20. ContentBounds is at least as large as the
// view, so one edge per axis at most needs correcting.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset;
    if (movementType == MovementType::Unrestricted) return offset;
    Box view = ViewBounds(), cb = ContentBounds();
    Vector2 mn = cb.min + delta, mx = cb.max + delta;
    bool axes[2] = {horizontal, vertical};
    for (int i = 0; i < 2; ++i) {
        if (!axes[i]) continue;
        if (mn[i] > view.min[i]) offset[i] = view.min[i] - mn[i];
        else if (mx[i] < view.max[i]) offset[i] = view.max[i] - mx[i];
    }
    return offset;
}

void ScrollRect::SetContentAnchoredPosition(Vector2 p) {
    RectTransform* c = content.get();
    if (!c) return;
    Vector2 cur = c->anchoredPosition();
    if (!horizontal) p.x = cur.x;
    if (!vertical) p.y = cur.y;
    // The event fires after the write, so listeners see the new position, and not at all when
    // nothing moved.
    if (p != cur) {
        c->SetAnchoredPosition(p);
        onValueChanged.Invoke(normalizedPosition());
    }
}

Vector2 ScrollRect::normalizedPosition() const {
    Box view = ViewBounds(), cb = ContentBounds();
    Vector2 out;
    for (int i = 0; i < 2; ++i) {
        float hidden = cb.size()[i] - view.size()[i];
        // Nothing is hidden, so there is no range to divide by. Otherwise view 0 to 100 and
        // content -50 to 250 give 50 / 200 = 0.25.
        if (hidden <= 0) out[i] = cb.min[i] > view.min[i] ? 1.f : 0.f;
        else out[i] = (view.min[i] - cb.min[i]) / hidden;
    }
    return out;
}

void ScrollRect::SetNormalizedPosition(Vector2 v) {
    SetNormalizedAxis(v.x, 0);
    SetNormalizedAxis(v.y, 1);
}

void ScrollRect::SetNormalizedAxis(float v, int axis) {
    RectTransform* c = content.get();
    if (!c) return;
    Box view = ViewBounds(), cb = ContentBounds();
    float hidden = cb.size()[axis] - view.size()[axis];
    // Inverse of normalizedPosition: 0.25 of 200 hidden puts the content's low edge 50 below the
    // view's.
    float wantMin = view.min[axis] - v * hidden;
    Vector2 p = c->anchoredPosition();
    float next = p[axis] + (wantMin - cb.min[axis]);
    if (std::fabs(next - p[axis]) > 0.01f) {
        p[axis] = next;
        c->SetAnchoredPosition(p);
        // Leftover inertia would carry the content away from the requested place.
        velocity_[axis] = 0;
        onValueChanged.Invoke(normalizedPosition());
    }
}

// A position remembered from before the disable would show up as a burst of speed.
void ScrollRect::OnEnable() { hasPrev_ = false; }
void ScrollRect::OnDisable() {
    dragging_ = false;
    velocity_ = Vector2::zero();
}

void ScrollRect::OnBeginDrag(const PointerEventData& e) {
    if (!isActiveAndEnabled() || !view()) return;
    // Drags are measured from these two start values and not summed up per event, so corrections
    // at an edge do not build up.
    pointerStartLocal_ = view()->WorldToLocal(e.position);
    contentStartPosition_ = content ? content->anchoredPosition() : Vector2::zero();
    dragging_ = true;
}

void ScrollRect::OnDrag(const PointerEventData& e) {
    if (!dragging_ || !isActiveAndEnabled() || !content || !view()) return;
    Vector2 local = view()->WorldToLocal(e.position);
    Vector2 position = contentStartPosition_ + (local - pointerStartLocal_);
    Vector2 offset = CalculateOffset(position - content->anchoredPosition());
    // This puts the content exactly at the edge; the elastic mode then gives part of the pull
    // back. Pulling 50 too far in a view of 100 moves the edge by about 22.
    position += offset;
    if (movementType == MovementType::Elastic) {
        Vector2 vs = ViewBounds().size();
        for (int i = 0; i < 2; ++i)
            if (offset[i] != 0) position[i] -= RubberDelta(offset[i], vs[i]);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(const PointerEventData&) { dragging_ = false; }

void ScrollRect::OnScroll(const PointerEventData& e) {
    if (!isActiveAndEnabled() || !content) return;
    Vector2 delta = e.scrollDelta;
    delta.y *= -1;  // wheel up moves the content down
    // A rect that scrolls along one axis accepts the wheel's other axis when that one is stronger.
    if (vertical && !horizontal && std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
    if (horizontal && !vertical && std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
    Vector2 position = content->anchoredPosition() + delta * scrollSensitivity;
    // Elastic content may overshoot here; LateUpdate pulls it back.
    if (movementType == MovementType::Clamped) position += CalculateOffset(position - content->anchoredPosition());
    SetContentAnchoredPosition(position);
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content.get();
    if (!c) return;
    float dt = Time::unscaledDeltaTime();
    Vector2 offset = CalculateOffset(Vector2::zero());
    if (!dragging_ && (offset != Vector2::zero() || velocity_ != Vector2::zero()) && dt > 0) {
        Vector2 position = c->anchoredPosition();
        for (int i = 0; i < 2; ++i) {
            if (movementType == MovementType::Elastic && offset[i] != 0) {
                float speed = velocity_[i];
                float smooth = elasticity;
                position[i] = Mathf::SmoothDamp(position[i], position[i] + offset[i], speed, smooth, Mathf::Infinity, dt);
                if (std::fabs(speed) < 1) speed = 0;
                velocity_[i] = speed;
            } else if (inertia) {
                // The power makes the decay independent of the frame rate: at 0.135, a speed of
                // 1000 falls to 135 after one second. Below 1 it is cut to zero, so the motion
                // ends.
                velocity_[i] *= std::pow(decelerationRate, dt);
                if (std::fabs(velocity_[i]) < 1) velocity_[i] = 0;
                position[i] += velocity_[i] * dt;
            } else {
                velocity_[i] = 0;
            }
        }
        if (movementType == MovementType::Clamped) {
            offset = CalculateOffset(position - c->anchoredPosition());
            position += offset;
        }
        SetContentAnchoredPosition(position);
    }
    if (dragging_ && inertia && dt > 0 && hasPrev_) {
        Vector2 fresh = (c->anchoredPosition() - prevPosition_) / dt;
        // Blends in the latest speed by a share that grows with the frame time, 0.2 for 0.02
        // seconds, so one uneven frame does not decide the speed at release.
        velocity_ = Vector2::Lerp(velocity_, fresh, dt * 10);
    }
    // Stored last, so the next difference spans exactly one frame, including its drag events.
    prevPosition_ = c->anchoredPosition();
    hasPrev_ = true;
}

void ScrollRect::Reflect(ClassBuilder<ScrollRect>& c) {
    c.base<Component>()
        .field("content", &ScrollRect::content)
        .field("viewport", &ScrollRect::viewport)
        .field("horizontal", &ScrollRect::horizontal)
        .field("vertical", &ScrollRect::vertical)
        .field("movementType", &ScrollRect::movementType)
        .field("elasticity", &ScrollRect::elasticity)
        .field("inertia", &ScrollRect::inertia)
        .field("decelerationRate", &ScrollRect::decelerationRate)
        .field("scrollSensitivity", &ScrollRect::scrollSensitivity)
        .property("velocity", &ScrollRect::velocity, &ScrollRect::SetVelocity)
        .property("normalizedPosition", &ScrollRect::normalizedPosition, &ScrollRect::SetNormalizedPosition)
        .property("horizontalNormalizedPosition", &ScrollRect::horizontalNormalizedPosition,
                  &ScrollRect::SetHorizontalNormalizedPosition)
        .property("verticalNormalizedPosition", &ScrollRect::verticalNormalizedPosition,
                  &ScrollRect::SetVerticalNormalizedPosition)
        .property("onValueChanged", [](ScrollRect& s) { return s.onValueChanged.persistentCalls(); },
                  [](ScrollRect& s, std::vector<PersistentCall> calls) { s.onValueChanged.SetPersistentCalls(std::move(calls)); })
        .method("StopMovement", &ScrollRect::StopMovement);
}

}  // namespace engine
