/*
 * Tracks pointer and interactable state for UI controls and turns it into looks and callbacks.
 * Pointer handlers change the hovered and pressed flags, then ApplyTransition derives a state from
 * them and writes a tint or an override sprite to the target graphic. A toggle going on tells its
 * group, which calls Set(false) on the others, so Toggle::Set must record its new value before it
 * notifies. Slider value changes go through Set, which clamps, moves the fill and handle anchors
 * and then raises the event. Overrides of OnEnable, OnDisable and OnPointerDown call the
 * Selectable version first.
 */
#include "engine/ui/selectable.h"

#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

namespace engine {

void ColorBlock::Reflect(ClassBuilder<ColorBlock>& c) {
    c.field("normalColor", &ColorBlock::normalColor)
        .field("highlightedColor", &ColorBlock::highlightedColor)
        .field("pressedColor", &ColorBlock::pressedColor)
        .field("selectedColor", &ColorBlock::selectedColor)
        .field("disabledColor", &ColorBlock::disabledColor)
        .field("colorMultiplier", &ColorBlock::colorMultiplier)
        .field("fadeDuration", &ColorBlock::fadeDuration);
}

void SpriteState::Reflect(ClassBuilder<SpriteState>& c) {
    c.field("highlightedSprite", &SpriteState::highlightedSprite)
        .field("pressedSprite", &SpriteState::pressedSprite)
        .field("selectedSprite", &SpriteState::selectedSprite)
        .field("disabledSprite", &SpriteState::disabledSprite);
}

// ---- Selectable ---------------------------------------------------------------------------

void Selectable::SetInteractable(bool on) {
    if (interactable_ == on) return;
    interactable_ = on;
    // A press in progress is dropped, so switching back on does not show Pressed. hovered_ is
    // kept: if the pointer is still over the control, it returns to Highlighted.
    if (!on) pressed_ = false;
    ApplyTransition();
}

bool Selectable::IsInteractable() const {
    return interactable_ && isActiveAndEnabled() && ui::GroupsAllowInteraction(gameObject());
}

// The state is worked out from the flags on each call, not stored. The order is the priority:
// Disabled hides everything, and a pressed control is normally hovered too, so Pressed must be
// tested before Highlighted.
SelectionState Selectable::currentSelectionState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (pressed_) return SelectionState::Pressed;
    if (hovered_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::Awake() {
    // Only fills an empty reference, so a graphic assigned beforehand wins over the one on this
    // object.
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() { ApplyTransition(); }

void Selectable::OnDisable() {
    // The flags are cleared before the transition is applied, so a control enabled again later
    // starts without a stale hover or press.
    hovered_ = pressed_ = false;
    ApplyTransition();
}

void Selectable::ApplyTransition() {
    Graphic* g = targetGraphic.get();
    if (!g) return;
    SelectionState s = currentSelectionState();
    if (transition == Transition::ColorTint) {
        Color c = colors.normalColor;
        switch (s) {
            case SelectionState::Highlighted: c = colors.highlightedColor; break;
            case SelectionState::Pressed: c = colors.pressedColor; break;
            case SelectionState::Selected: c = colors.selectedColor; break;
            case SelectionState::Disabled: c = colors.disabledColor; break;
            case SelectionState::Normal: break;
        }
        // The tint is overwritten from the color block each time, never multiplied onto the old
        // tint, so repeated transitions do not build up.
        g->tint = c * colors.colorMultiplier;
    } else if (transition == Transition::SpriteSwap) {
        // Only an Image has an override sprite; with another kind of graphic nothing changes.
        auto* img = dynamic_cast<Image*>(g);
        if (!img) return;
        std::shared_ptr<Asset> swap;
        switch (s) {
            case SelectionState::Highlighted: swap = spriteState.highlightedSprite; break;
            case SelectionState::Pressed: swap = spriteState.pressedSprite; break;
            case SelectionState::Selected: swap = spriteState.selectedSprite; break;
            case SelectionState::Disabled: swap = spriteState.disabledSprite; break;
            // Normal leaves swap null, which clears the override set by an earlier state. A state
            // with no sprite assigned does the same.
            case SelectionState::Normal: break;
        }
        img->overrideSprite = swap;
    }
}

void Selectable::OnPointerEnter(const PointerEventData&) {
    // Recorded even while the control is not interactable, so the highlight is right if it becomes
    // interactable under the pointer.
    hovered_ = true;
    ApplyTransition();
}
void Selectable::OnPointerExit(const PointerEventData&) {
    hovered_ = false;
    ApplyTransition();
}
void Selectable::OnPointerDown(const PointerEventData&) {
    if (!IsInteractable()) return;
    pressed_ = true;
    ApplyTransition();
}
void Selectable::OnPointerUp(const PointerEventData&) {
    // Not guarded by IsInteractable, unlike OnPointerDown: a press must end even if the control
    // was switched off in between.
    pressed_ = false;
    ApplyTransition();
}

void Selectable::Reflect(ClassBuilder<Selectable>& c) {
    c.base<Component>()
        .field("transition", &Selectable::transition)
        .field("colors", &Selectable::colors)
        .field("spriteState", &Selectable::spriteState)
        .field("targetGraphic", &Selectable::targetGraphic)
        .property("interactable", &Selectable::interactable, &Selectable::SetInteractable)
        .method("IsInteractable", &Selectable::IsInteractable);
}

// ---- Button -------------------------------------------------------------------------------

void Button::OnPointerClick(const PointerEventData&) { Press(); }

// Pointer clicks come through here as well, so this one check covers both clicks and calls from
// code.
void Button::Press() {
    if (!IsInteractable()) return;
    onClick.Invoke();
}

void Button::Reflect(ClassBuilder<Button>& c) {
    // The property carries only the persistent calls; setting it leaves the runtime listeners in
    // place.
    c.base<Selectable>()
        .property("onClick", [](Button& b) { return b.onClick.persistentCalls(); },
                  [](Button& b, std::vector<PersistentCall> calls) { b.onClick.SetPersistentCalls(std::move(calls)); })
        // Scripts add their listeners here; they run after the file's calls.
        .event("clicked", &Button::onClick)
        .method("Press", &Button::Press);
}

// ---- Toggle and ToggleGroup ------------------------------------------------------------------

void ToggleGroup::RegisterToggle(Toggle* t) {
    // A toggle must be listed once. A duplicate would make ActiveToggles count it twice, and the
    // size() == 1 test in Toggle::Set would no longer recognise the last toggle on.
    for (auto& r : toggles_)
        if (r.get() == t) return;
    toggles_.emplace_back(t);
}

void ToggleGroup::UnregisterToggle(Toggle* t) {
    // Also sweeps out references whose toggle no longer exists.
    toggles_.erase(std::remove_if(toggles_.begin(), toggles_.end(), [&](const Ref<Toggle>& r) { return !r || r.get() == t; }),
                   toggles_.end());
}

void ToggleGroup::NotifyToggleOn(Toggle* on, bool sendCallback) {
    // Iterates over a copy because Set can run listeners, and these may register or unregister
    // toggles and so change toggles_.
    auto copy = toggles_;
    for (auto& r : copy)
        if (Toggle* t = r.get(); t && t != on) t->Set(false, sendCallback);
}

bool ToggleGroup::AnyTogglesOn() const { return !ActiveToggles().empty(); }

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (auto& r : toggles_)
        if (Toggle* t = r.get(); t && t->isOn()) out.push_back(t);
    return out;
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    bool old = allowSwitchOff;
    // Toggle::Set refuses to switch off the last toggle on while this flag is false, so it is
    // raised for the loop and then put back.
    allowSwitchOff = true;
    auto copy = toggles_;
    for (auto& r : copy)
        if (Toggle* t = r.get()) t->Set(false, sendCallback);
    allowSwitchOff = old;
}

void ToggleGroup::Reflect(ClassBuilder<ToggleGroup>& c) {
    // The method registered for scripts takes no argument and always sends callbacks.
    c.base<Component>()
        .field("allowSwitchOff", &ToggleGroup::allowSwitchOff)
        .method("AnyTogglesOn", &ToggleGroup::AnyTogglesOn)
        .method("SetAllTogglesOff", +[](ToggleGroup* g) { g->SetAllTogglesOff(true); });
}

void Toggle::SetGroup(ToggleGroup* g) {
    // Leaves the old group first, so that it no longer counts this toggle or switches it off.
    if (ToggleGroup* old = group_.get()) old->UnregisterToggle(this);
    group_ = g;
    // An inactive toggle only remembers the group; OnEnable registers it later. Joining while on
    // switches the group's other toggles off, with callbacks.
    if (g && isActiveAndEnabled()) {
        g->RegisterToggle(this);
        if (isOn_) g->NotifyToggleOn(this);
    }
}

void Toggle::Set(bool on, bool notify) {
    if (isOn_ == on) return;
    // The last toggle on in a group that cannot be empty stays on.
    if (!on && group_ && !group_->allowSwitchOff && isActiveAndEnabled() && group_->ActiveToggles().size() == 1 &&
        group_->ActiveToggles().front() == this)
        return;
    // Must come before NotifyToggleOn. With A on and B being switched on, the group then has two
    // active toggles, so A passes the last-toggle check above and goes off. Were B recorded later,
    // A would be the only one and would refuse.
    isOn_ = on;
    // The others go off, and their listeners run, before this toggle's own event is raised.
    if (on && group_ && isActiveAndEnabled()) group_->NotifyToggleOn(this, notify);
    UpdateGraphic();
    if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::UpdateGraphic() {
    // Shows or hides the mark through alpha alone; the tint's other channels stay as they are.
    if (Graphic* g = graphic.get()) g->tint.a = isOn_ ? 1.f : 0.f;
}

void Toggle::OnPointerClick(const PointerEventData&) {
    if (!IsInteractable()) return;
    SetIsOn(!isOn_);
}

// Registration happens on each enable to match OnDisable, which takes the toggle out of the group.
// A toggle that comes back on switches the others off.
void Toggle::OnEnable() {
    Selectable::OnEnable();
    if (ToggleGroup* g = group_.get()) {
        g->RegisterToggle(this);
        if (isOn_) g->NotifyToggleOn(this);
    }
    UpdateGraphic();
}

void Toggle::OnDisable() {
    Selectable::OnDisable();
    if (ToggleGroup* g = group_.get()) g->UnregisterToggle(this);
}

void Toggle::Reflect(ClassBuilder<Toggle>& c) {
    c.base<Selectable>()
        .field("graphic", &Toggle::graphic)
        .property("isOn", &Toggle::isOn, &Toggle::SetIsOn)
        .property("group", [](Toggle& t) { return Ref<ToggleGroup>(t.group()); },
                  [](Toggle& t, Ref<ToggleGroup> g) { t.SetGroup(g.get()); })
        .property("onValueChanged", [](Toggle& t) { return t.onValueChanged.persistentCalls(); },
                  [](Toggle& t, std::vector<PersistentCall> calls) { t.onValueChanged.SetPersistentCalls(std::move(calls)); })
        .method("SetIsOnWithoutNotify", &Toggle::SetIsOnWithoutNotify);
}

// ---- Slider -------------------------------------------------------------------------------

float Slider::ClampValue(float v) const {
    // Accepts a range given backwards: with min 10 and max 0 the bounds become 0 and 10, so 12
    // clamps to 10.
    float lo = Mathf::Min(min_, max_), hi = Mathf::Max(min_, max_);
    v = Mathf::Clamp(v, lo, hi);
    return whole_ ? std::round(v) : v;
}

void Slider::SetMinValue(float v) {
    min_ = v;
    // Set returns early when the value still fits, yet the handle's place has changed: 5 in 0..10
    // sits at 0.5, but at about 0.44 once the minimum is 1. Hence the separate UpdateVisuals call.
    Set(value_, true);
    UpdateVisuals();
}
void Slider::SetMaxValue(float v) {
    max_ = v;
    Set(value_, true);
    UpdateVisuals();
}
void Slider::SetWholeNumbers(bool w) {
    whole_ = w;
    Set(value_, true);
    UpdateVisuals();
}

float Slider::normalizedValue() const {
    // An empty range has no position to compute, so it reads as 0.
    return min_ == max_ ? 0.f : Mathf::InverseLerp(min_, max_, value_);
}

void Slider::Set(float v, bool notify) {
    float nv = ClampValue(v);
    // Compared after clamping, so dragging on past an end raises no further events.
    if (nv == value_) return;
    value_ = nv;
    // The visuals move before the event, so listeners see the fill and handle in their new place.
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(value_);
}

// Places the parts by anchors, as fractions of their parent, and writes only the slider's axis. At
// n = 0.25, LeftToRight fills 0 to 0.25 with the handle at 0.25; RightToLeft fills 0.75 to 1 with
// the handle at 0.75.
void Slider::UpdateVisuals() {
    int axis = (direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft) ? 0 : 1;
    bool reverse = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    float n = normalizedValue();
    if (RectTransform* fill = fillRect.get()) {
        Vector2 amin = fill->anchorMin(), amax = fill->anchorMax();
        if (reverse) { amin[axis] = 1 - n; amax[axis] = 1; }
        else { amin[axis] = 0; amax[axis] = n; }
        fill->SetAnchorMin(amin);
        fill->SetAnchorMax(amax);
    }
    if (RectTransform* handle = handleRect.get()) {
        Vector2 amin = handle->anchorMin(), amax = handle->anchorMax();
        amin[axis] = amax[axis] = reverse ? 1 - n : n;
        handle->SetAnchorMin(amin);
        handle->SetAnchorMax(amax);
    }
}

void Slider::UpdateDrag(Vector2 screenPoint) {
    RectTransform* area = nullptr;
    // Measures against the rect the handle moves in, since its anchors are fractions of that
    // parent. The fill's parent is the second choice, the slider's own rect the last.
    if (RectTransform* h = handleRect.get()) area = RectOf(h->parent());
    if (!area)
        if (RectTransform* f = fillRect.get()) area = RectOf(f->parent());
    if (!area) area = RectOf(this);
    if (!area) return;
    int axis = (direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft) ? 0 : 1;
    bool reverse = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    Rect r = area->rect();
    Vector2 local = area->WorldToLocal(screenPoint);
    float size = r.size()[axis];
    // A rect with no extent along the axis would make the division below meaningless.
    if (size <= 0) return;
    // With r.min() at -100 and a size of 200, a local 50 gives 150 / 200 = 0.75; a reversed slider
    // takes 0.25. Clamping holds the value at the end when the pointer leaves the rect.
    float n = Mathf::Clamp01((local[axis] - r.min()[axis]) / size);
    SetNormalizedValue(reverse ? 1 - n : n);
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    UpdateVisuals();
}

void Slider::OnPointerDown(const PointerEventData& e) {
    Selectable::OnPointerDown(e);
    // The value jumps to the pressed point at once, without waiting for a drag.
    if (IsInteractable()) UpdateDrag(e.position);
}

void Slider::OnDrag(const PointerEventData& e) {
    // Checked on each drag event, as the slider may be switched off while it is being dragged.
    if (IsInteractable()) UpdateDrag(e.position);
}

void Slider::Reflect(ClassBuilder<Slider>& c) {
    c.base<Selectable>()
        .field("fillRect", &Slider::fillRect)
        .field("handleRect", &Slider::handleRect)
        .field("direction", &Slider::direction)
        .property("minValue", &Slider::minValue, &Slider::SetMinValue)
        .property("maxValue", &Slider::maxValue, &Slider::SetMaxValue)
        .property("wholeNumbers", &Slider::wholeNumbers, &Slider::SetWholeNumbers)
        .property("value", &Slider::value, &Slider::SetValue)
        .property("normalizedValue", &Slider::normalizedValue, &Slider::SetNormalizedValue)
        .property("onValueChanged", [](Slider& s) { return s.onValueChanged.persistentCalls(); },
                  [](Slider& s, std::vector<PersistentCall> calls) { s.onValueChanged.SetPersistentCalls(std::move(calls)); })
        .method("SetValueWithoutNotify", &Slider::SetValueWithoutNotify);
}

}  // namespace engine
