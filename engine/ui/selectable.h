/*
 * Declares the state and settings that pointer-driven controls share, and the controls built on
 * them. Selectable holds the hover, press and interactable flags and derives one SelectionState,
 * which picks a color or sprite for the target graphic. Button, Toggle and Slider add a UIEvent
 * and the handler interfaces they need. Toggle and ToggleGroup refer to each other through Ref,
 * and a toggle is listed in its group only while it is enabled. Public setters for a toggle's or
 * slider's value lead to a private Set, where the notify flag decides whether listeners run.
 */
#pragma once
// Controls the pointer operates: the Selectable base (interactable flag, visual transition of a
// target graphic) and Button, Toggle, ToggleGroup and Slider.
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_event.h"

namespace engine {

// One tint per selection state; the chosen one is multiplied by colorMultiplier before it reaches
// the graphic.
struct ColorBlock {
    Color normalColor = Color::white();
    Color highlightedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
    Color pressedColor{0.7843137f, 0.7843137f, 0.7843137f, 1};
    Color selectedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
    Color disabledColor{0.7843137f, 0.7843137f, 0.7843137f, 0.5019608f};
    float colorMultiplier = 1;
    float fadeDuration = 0.1f;
    static void Reflect(ClassBuilder<ColorBlock>& c);
};

// Override sprites by state. There is none for Normal, which shows the image without an override;
// a null entry does the same for its state.
struct SpriteState {
    std::shared_ptr<Asset> highlightedSprite, pressedSprite, selectedSprite, disabledSprite;
    static void Reflect(ClassBuilder<SpriteState>& c);
};

// Selects what ApplyTransition writes: ColorTint sets the graphic's tint, SpriteSwap the override
// sprite of an Image, and None leaves the graphic alone.
enum class Transition { None, ColorTint, SpriteSwap, Animation };
enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

class Selectable : public Component, public IPointerEnterHandler, public IPointerExitHandler,
                   public IPointerDownHandler, public IPointerUpHandler {
public:
    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    SpriteState spriteState;
    // Awake fills this with the Graphic on the same object if it is empty. While it is null,
    // transitions do nothing.
    Ref<Graphic> targetGraphic;

    // The control's own flag only; IsInteractable also takes enabled state and canvas groups into
    // account.
    bool interactable() const { return interactable_; }
    void SetInteractable(bool on);
    // Interactable, enabled and allowed by every CanvasGroup above.
    bool IsInteractable() const;
    SelectionState currentSelectionState() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnPointerEnter(const PointerEventData&) override;
    void OnPointerExit(const PointerEventData&) override;
    void OnPointerDown(const PointerEventData&) override;
    void OnPointerUp(const PointerEventData&) override;

    static void Reflect(ClassBuilder<Selectable>& c);

protected:
    // Must be called after a change to the flags below, since nothing watches them.
    void ApplyTransition();
    bool hovered_ = false;
    bool pressed_ = false;

private:
    bool interactable_ = true;
    std::shared_ptr<Asset> baseSprite_;
    bool baseSpriteKnown_ = false;
};

class Button : public Selectable, public IPointerClickHandler {
public:
    UIEvent<> onClick;
    void OnPointerClick(const PointerEventData&) override;
    // What a click does, for code that presses the button without a pointer.
    void Press();
    static void Reflect(ClassBuilder<Button>& c);
};

class Toggle;

class ToggleGroup : public Component {
public:
    // While false, the last toggle on refuses to go off. It does not switch one on, so a group
    // that starts with none on stays that way until a toggle is set.
    bool allowSwitchOff = false;
    void RegisterToggle(Toggle* t);
    void UnregisterToggle(Toggle* t);
    // Switches the other toggles of the group off.
    void NotifyToggleOn(Toggle* t, bool sendCallback = true);
    bool AnyTogglesOn() const;
    // In order of registration. The pointers are raw, so use them at once and do not store them.
    std::vector<Toggle*> ActiveToggles() const;
    void SetAllTogglesOff(bool sendCallback = true);
    static void Reflect(ClassBuilder<ToggleGroup>& c);

private:
    // Holds enabled toggles, each once; entries whose toggle is gone are skipped when read and
    // removed by the next UnregisterToggle.
    std::vector<Ref<Toggle>> toggles_;
};

class Toggle : public Selectable, public IPointerClickHandler {
public:
    Ref<Graphic> graphic;  // shown while on
    UIEvent<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    void SetIsOn(bool on) { Set(on, true); }
    void SetIsOnWithoutNotify(bool on) { Set(on, false); }
    Toggle* self() { return this; }
    ToggleGroup* group() const { return group_.get(); }
    void SetGroup(ToggleGroup* g);

    void OnPointerClick(const PointerEventData&) override;
    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(ClassBuilder<Toggle>& c);

private:
    // The group calls the private Set so it can pass on its own choice about callbacks.
    friend class ToggleGroup;
    void Set(bool on, bool notify);
    void UpdateGraphic();
    bool isOn_ = true;
    Ref<ToggleGroup> group_;
};

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// Keeps a value between two bounds and maps it to anchor positions and back from pointer
// positions.
class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
public:
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    SliderDirection direction = SliderDirection::LeftToRight;
    UIEvent<float> onValueChanged;

    float minValue() const { return min_; }
    void SetMinValue(float v);
    float maxValue() const { return max_; }
    void SetMaxValue(float v);
    bool wholeNumbers() const { return whole_; }
    void SetWholeNumbers(bool w);
    float value() const { return value_; }
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float normalizedValue() const;
    // Goes through SetValue, so the result is clamped, rounded and announced: 0.26 of a
    // whole-number range 0..10 gives 2.6, stored as 3.
    void SetNormalizedValue(float n) { SetValue(Mathf::Lerp(min_, max_, n)); }

    void OnEnable() override;
    void OnPointerDown(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    // Without the threshold the handle follows the pointer from the first movement.
    void OnInitializePotentialDrag(PointerEventData& e) override { e.useDragThreshold = false; }
    static void Reflect(ClassBuilder<Slider>& c);

private:
    void Set(float v, bool notify);
    void UpdateVisuals();
    void UpdateDrag(Vector2 screenPoint);
    float ClampValue(float v) const;
    float min_ = 0, max_ = 1, value_ = 0;
    bool whole_ = false;
};

}  // namespace engine
