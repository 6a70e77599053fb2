/*
 * Fills the type registry with the UI enums, value classes and components, then connects the UI to
 * the running frame loop. InstallUIModule is the entry point for a runtime: it registers the
 * types, makes sure the event router has a pointer source, and adds one hook for events and one
 * for layout. The registration half touches no UI objects, so RegisterUITypes can also be called
 * alone when just the type information is needed.
 */
#include "engine/ui/register.h"

#include "engine/core/register.h"
#include "engine/core/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_cache.h"
#include "engine/ui/event_system.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_pointer_source.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout.h"
#include "engine/ui/mesh_effect.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"

namespace engine {

// Each enum entry pairs a string with a value explicitly. The strings do not follow the C++ names
// by themselves: renaming an enumerator leaves its registered name as it was, and a new enumerator
// stays unknown to the registry until it gets an entry here.
void RegisterUITypes() {
    // Core types go first, because the UI classes build on them: RectTransform names Transform as
    // its base, while ScrollRect and BaseMeshEffect name Component.
    RegisterCoreTypes();
    RegisterEnum<RenderMode>("RenderMode", {{"ScreenSpaceOverlay", RenderMode::ScreenSpaceOverlay},
                                            {"ScreenSpaceCamera", RenderMode::ScreenSpaceCamera},
                                            {"WorldSpace", RenderMode::WorldSpace}});
    RegisterEnum<ScaleMode>("ScaleMode", {{"ConstantPixelSize", ScaleMode::ConstantPixelSize},
                                          {"ScaleWithScreenSize", ScaleMode::ScaleWithScreenSize},
                                          {"ConstantPhysicalSize", ScaleMode::ConstantPhysicalSize}});
    RegisterEnum<ScreenMatchMode>("ScreenMatchMode", {{"MatchWidthOrHeight", ScreenMatchMode::MatchWidthOrHeight},
                                                      {"Expand", ScreenMatchMode::Expand},
                                                      {"Shrink", ScreenMatchMode::Shrink}});
    RegisterEnum<ImageType>("ImageType", {{"Simple", ImageType::Simple}, {"Sliced", ImageType::Sliced},
                                          {"Tiled", ImageType::Tiled}, {"Filled", ImageType::Filled}});
    RegisterEnum<FillMethod>("FillMethod", {{"Horizontal", FillMethod::Horizontal}, {"Vertical", FillMethod::Vertical},
                                            {"Radial90", FillMethod::Radial90}, {"Radial180", FillMethod::Radial180},
                                            {"Radial360", FillMethod::Radial360}});
    // Names put the vertical part first and the horizontal part second, giving three rows of
    // three.
    RegisterEnum<TextAnchor>("TextAnchor", {{"UpperLeft", TextAnchor::UpperLeft}, {"UpperCenter", TextAnchor::UpperCenter},
                                            {"UpperRight", TextAnchor::UpperRight}, {"MiddleLeft", TextAnchor::MiddleLeft},
                                            {"MiddleCenter", TextAnchor::MiddleCenter}, {"MiddleRight", TextAnchor::MiddleRight},
                                            {"LowerLeft", TextAnchor::LowerLeft}, {"LowerCenter", TextAnchor::LowerCenter},
                                            {"LowerRight", TextAnchor::LowerRight}});
    RegisterEnum<Transition>("Transition", {{"None", Transition::None}, {"ColorTint", Transition::ColorTint},
                                            {"SpriteSwap", Transition::SpriteSwap}, {"Animation", Transition::Animation}});
    RegisterEnum<SliderDirection>("SliderDirection", {{"LeftToRight", SliderDirection::LeftToRight},
                                                      {"RightToLeft", SliderDirection::RightToLeft},
                                                      {"BottomToTop", SliderDirection::BottomToTop},
                                                      {"TopToBottom", SliderDirection::TopToBottom}});
    // ScrollRect reflects its movementType field with this enum. The entries cover all three
    // modes, which choose between no edge correction, a springy edge and a hard stop.
    RegisterEnum<MovementType>("MovementType", {{"Unrestricted", MovementType::Unrestricted},
                                                {"Elastic", MovementType::Elastic}, {"Clamped", MovementType::Clamped}});
    RegisterEnum<ContentType>("ContentType", {{"Standard", ContentType::Standard}, {"Autocorrected", ContentType::Autocorrected},
                                              {"IntegerNumber", ContentType::IntegerNumber}, {"DecimalNumber", ContentType::DecimalNumber},
                                              {"Alphanumeric", ContentType::Alphanumeric}, {"Name", ContentType::Name},
                                              {"EmailAddress", ContentType::EmailAddress}, {"Password", ContentType::Password},
                                              {"Pin", ContentType::Pin}, {"Custom", ContentType::Custom}});
    RegisterEnum<FitMode>("FitMode", {{"Unconstrained", FitMode::Unconstrained}, {"MinSize", FitMode::MinSize},
                                      {"PreferredSize", FitMode::PreferredSize}});
    // Enums nested in a class are registered with a dot between class and enum, where C++ writes
    // two colons. Code that looks one up by name must use the dotted form.
    RegisterEnum<GridLayoutGroup::Corner>("GridLayoutGroup.Corner", {{"UpperLeft", GridLayoutGroup::Corner::UpperLeft},
                                                                     {"UpperRight", GridLayoutGroup::Corner::UpperRight},
                                                                     {"LowerLeft", GridLayoutGroup::Corner::LowerLeft},
                                                                     {"LowerRight", GridLayoutGroup::Corner::LowerRight}});
    // The registered name ends in Axis although the C++ type is StartAxis, so the two must not be
    // assumed equal. RectTransform::Axis is a different type and has no entry here; the reflected
    // SetSizeWithCurrentAnchors takes a plain int for it.
    RegisterEnum<GridLayoutGroup::StartAxis>("GridLayoutGroup.Axis", {{"Horizontal", GridLayoutGroup::StartAxis::Horizontal},
                                                                      {"Vertical", GridLayoutGroup::StartAxis::Vertical}});
    RegisterEnum<GridLayoutGroup::Constraint>("GridLayoutGroup.Constraint",
                                              {{"Flexible", GridLayoutGroup::Constraint::Flexible},
                                               {"FixedColumnCount", GridLayoutGroup::Constraint::FixedColumnCount},
                                               {"FixedRowCount", GridLayoutGroup::Constraint::FixedRowCount}});
    // Because each name carries its own value, the order of this list is free and need not follow
    // the declaration of the enum.
    RegisterEnum<EventTriggerType>("EventTriggerType",
                                   {{"PointerEnter", EventTriggerType::PointerEnter}, {"PointerExit", EventTriggerType::PointerExit},
                                    {"PointerDown", EventTriggerType::PointerDown}, {"PointerUp", EventTriggerType::PointerUp},
                                    {"PointerClick", EventTriggerType::PointerClick}, {"Drag", EventTriggerType::Drag},
                                    {"Drop", EventTriggerType::Drop}, {"Scroll", EventTriggerType::Scroll},
                                    {"UpdateSelected", EventTriggerType::UpdateSelected}, {"Select", EventTriggerType::Select},
                                    {"Deselect", EventTriggerType::Deselect}, {"Move", EventTriggerType::Move},
                                    {"InitializePotentialDrag", EventTriggerType::InitializePotentialDrag},
                                    {"BeginDrag", EventTriggerType::BeginDrag}, {"EndDrag", EventTriggerType::EndDrag},
                                    {"Submit", EventTriggerType::Submit}, {"Cancel", EventTriggerType::Cancel}});

    // These are registered as classes and not as components. PersistentCall is the element type
    // that ScrollRect exchanges through its onValueChanged property, as a vector of calls.
    // EventTriggerEntry again gets a dotted name that differs from its C++ one.
    RegisterClass<PersistentCall>("PersistentCall");
    RegisterClass<ColorBlock>("ColorBlock");
    RegisterClass<SpriteState>("SpriteState");
    RegisterClass<RectOffset>("RectOffset");
    RegisterClass<EventTriggerEntry>("EventTrigger.Entry");

    // Component names are written out by hand as well, so a new UI component needs its own line
    // here in addition to its Reflect function.
    RegisterComponent<RectTransform>("RectTransform");
    RegisterComponent<Canvas>("Canvas");
    RegisterComponent<CanvasScaler>("CanvasScaler");
    RegisterComponent<CanvasGroup>("CanvasGroup");
    RegisterComponent<Graphic>("Graphic");
    RegisterComponent<Image>("Image");
    RegisterComponent<Text>("Text");
    RegisterComponent<Selectable>("Selectable");
    RegisterComponent<Button>("Button");
    RegisterComponent<ToggleGroup>("ToggleGroup");
    RegisterComponent<Toggle>("Toggle");
    RegisterComponent<Slider>("Slider");
    RegisterComponent<ScrollRect>("ScrollRect");
    RegisterComponent<InputField>("InputField");
    RegisterComponent<LayoutGroup>("LayoutGroup");
    RegisterComponent<HorizontalOrVerticalLayoutGroup>("HorizontalOrVerticalLayoutGroup");
    RegisterComponent<HorizontalLayoutGroup>("HorizontalLayoutGroup");
    RegisterComponent<VerticalLayoutGroup>("VerticalLayoutGroup");
    RegisterComponent<GridLayoutGroup>("GridLayoutGroup");
    RegisterComponent<LayoutElement>("LayoutElement");
    RegisterComponent<ContentSizeFitter>("ContentSizeFitter");
    RegisterComponent<Mask>("Mask");
    RegisterComponent<RectMask2D>("RectMask2D");
    RegisterComponent<EventSystem>("EventSystem");
    RegisterComponent<EventTrigger>("EventTrigger");
    // Abstract, since ModifyMesh is pure virtual: this entry describes the shared base, and
    // concrete effects need entries of their own.
    RegisterComponent<BaseMeshEffect>("BaseMeshEffect");
}

// Acts on the runtime that is current at the time of the call, so that runtime must exist first.
// Types are registered before any hook is added, so they are known by the time a hook runs.
void InstallUIModule() {
    RegisterUITypes();
    Runtime& rt = Runtime::Get();
    // Pointers come from Input unless a window or a test driver already set a source.
    ui::EventRouter& router = rt.Service<ui::EventRouter>();
    // Only an empty slot is filled, so a source that was set earlier survives this call.
    if (!router.source()) router.SetSource(std::make_shared<ui::InputPointerSource>());
    // The hooks hold their runtime's services: both live as long as the runtime.
    rt.AddPhaseHook(Phase::Input, "ui.events", [&router] { router.Process(); });
    // The canvas cache is looked up once, here, and captured by reference; later frames do not ask
    // for it again. Layout runs in the Render phase, after the Input phase hook has let event
    // handlers move or resize rects, so their changes are laid out in the same frame.
    rt.AddPhaseHook(Phase::Render, "ui.layout", [&cache = ui::Canvases()] { cache.UpdateLayout(); });
}

}  // namespace engine
