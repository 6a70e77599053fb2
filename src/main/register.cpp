/*
 * Gives the engine the names of this module's types in one call, RegisterMainTypes. Enums go
 * first, then three plain classes, then the components. Each entry ties a C++ type to a string;
 * for the types with a Reflect method, the fields and methods are listed there and not here. A new
 * component needs its header included above and a line in the list.
 */
#include "src/main/register.h"

#include "src/main/avatar_grid_item.h"
#include "src/main/balance_nodes.h"
#include "src/main/button_slide_animation.h"
#include "src/main/count_animation.h"
#include "src/main/counting_number.h"
#include "src/main/draw_panel.h"
#include "src/main/game_notifications_manager.h"
#include "src/main/menu_controller.h"
#include "src/main/page_view.h"
#include "src/main/page_view_mark.h"
#include "src/main/panel_locked.h"
#include "src/main/panel_settings.h"
#include "src/main/player_widgets.h"
#include "src/main/screen_capture_test.h"
#include "src/main/setting_controller.h"
#include "src/main/setting_widgets.h"
#include "src/main/status_widgets.h"
#include "src/main/text_animate.h"
#include "src/main/text_vertical_gradient.h"
#include "src/main/time_span.h"
#include "src/main/transformer.h"
#include "src/main/ui_fader.h"
#include "src/main/ui_util.h"
#include "src/main/widgets_demo.h"

#include "engine/core/meta.h"

namespace swish {

namespace {
// Kept apart so that the enums are registered before any class or component that might have a
// field of such a type.
void RegisterEnums() {
    // The strings are written out separately from the enumerators, so renaming an enumerator in
    // C++ leaves its registered name unchanged.
    engine::RegisterEnum<CountingNumberType>("CountingNumberType", {{"Linear", CountingNumberType::Linear},
                                                                    {"EaseIn", CountingNumberType::EaseIn},
                                                                    {"EaseOut", CountingNumberType::EaseOut}});
    using S = ButtonSlideAnimation::SlideFrom;
    // A nested type is registered with a dot between outer and inner name, where C++ writes "::".
    engine::RegisterEnum<S>("ButtonSlideAnimation.SlideFrom",
                            {{"Left", S::Left}, {"Right", S::Right}, {"Top", S::Top}, {"Bottom", S::Bottom}});
}
}  // namespace

void RegisterMainTypes() {
    RegisterEnums();
    // These three go through RegisterClass; everything after them goes through RegisterComponent.
    engine::RegisterClass<TimeSpan>("TimeSpan");
    engine::RegisterClass<UIUtil>("UIUtil");
    engine::RegisterClass<UIFaderObject>("UIFaderObject");
    engine::RegisterComponent<CountingNumber>("CountingNumber");
    engine::RegisterComponent<CountAnimation>("CountAnimation");
    engine::RegisterComponent<GemNode>("GemNode");
    engine::RegisterComponent<CoinNode>("CoinNode");
    engine::RegisterComponent<NickName>("NickName");
    engine::RegisterComponent<NetStatus>("NetStatus");
    engine::RegisterComponent<StarNode>("StarNode");
    engine::RegisterComponent<SubBallsCount>("SubBallsCount");
    engine::RegisterComponent<ButtonWatchAd>("ButtonWatchAd");
    engine::RegisterComponent<UIFader>("UIFader");
    engine::RegisterComponent<ButtonSlideAnimation>("ButtonSlideAnimation");
    engine::RegisterComponent<TextAnimate>("TextAnimate");
    engine::RegisterComponent<Transformer>("Transformer");
    engine::RegisterComponent<DrawPanel>("DrawPanel");
    engine::RegisterComponent<ScreenCaptureTest>("ScreenCaptureTest");
    engine::RegisterComponent<PageView>("PageView");
    engine::RegisterComponent<PageViewMark>("PageViewMark");
    // The namespaces become part of the name, joined by dots, so the short class name alone is not
    // what is registered.
    engine::RegisterComponent<UI::Extension::TextVerticalGradient3>("UI.Extension.TextVerticalGradient3");
    engine::RegisterComponent<WidgetsDemo>("WidgetsDemo");
    engine::RegisterComponent<PanelLocked>("PanelLocked");
    engine::RegisterComponent<MenuController>("MenuController");
    // Settings and profile.
    engine::RegisterComponent<SettingController>("SettingController");
    engine::RegisterComponent<SwitchCam>("SwitchCam");
    engine::RegisterComponent<SettingItem>("SettingItem");
    engine::RegisterComponent<SettingMusic>("SettingMusic");
    engine::RegisterComponent<SettingSound>("SettingSound");
    engine::RegisterComponent<SettingVoice>("SettingVoice");
    engine::RegisterComponent<PanelSettings>("PanelSettings");
    engine::RegisterComponent<AvatarGridItem>("AvatarGridItem");
    engine::RegisterComponent<PlayerInfoNode>("PlayerInfoNode");
    // ExpBar reaches this type only through a broadcast message name, so no compile error would
    // show a broken link between the two registrations.
    engine::RegisterComponent<PlayerLevelNode>("PlayerLevelNode");
    engine::RegisterComponent<ExpBar>("ExpBar");
    // The one name here with a prefix that is not in the C++ type; a lookup has to use the whole
    // string.
    engine::RegisterComponent<GameNotificationsManager>("Assets.Scripts.GameNotificationsManager");
}

}  // namespace swish
