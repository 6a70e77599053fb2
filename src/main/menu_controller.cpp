/*
 * Runs the home scene as a set of screens, with a status value that tells which one is current.
 * Most openers call hideAll, turn on their own nodes and then set the status, so a node added to a
 * screen has to be hidden in hideAll as well. Changes that fade go through FadeThen, which fades
 * out the screen the status names, waits, and then calls the opener it was given. Touch handlers
 * add the click sound or screen event around these openers. On start the stored preference picks
 * the first screen, and Update then repeats the version and lucky-shot checks on two countdowns.
 */
#include "src/main/menu_controller.h"

#include "src/common/common_util.h"
#include "src/common/event_controller.h"
#include "src/common/generic_dictionary.h"
#include "src/common/notification_center.h"
#include "src/common/game_links.h"
#include "src/common/sound_controller.h"
#include "src/config/custom_config.h"
#include "src/config/orvo_game_config.h"
#include "src/data/data_player.h"
#include "src/game/ball_holder.h"
#include "src/game/shooter.h"
#include "src/main/avatar_grid_item.h"
#include "src/main/game_notifications_manager.h"
#include "src/main/ui_fader.h"
#include "src/modes/game_controller.h"
#include "src/network/fb_controller.h"
#include "src/network/profile_controller.h"
#include "src/shop/ad_controller.h"
#include "src/shop/bplayer_select.h"
#include "src/shop/store_layer_manager.h"

#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/scene/player_prefs.h"
#include "engine/scene/resources.h"
#include "engine/view/sprite.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/time.h"
#include "engine/tween/tween.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"

namespace swish {
namespace {

using engine::GameObject;

void Show(const engine::Ref<GameObject>& obj, bool on) {
    if (GameObject* o = obj.get()) o->SetActive(on);
}

// A node without a fader is skipped, so the screen still changes, just without the effect.
void Fade(const engine::Ref<GameObject>& fader, bool in) {
    UIFader* f = fader ? fader->GetComponent<UIFader>() : nullptr;
    if (f) f->Fade(in);
}

void Click() {
    if (SoundController* s = SoundController::instance.get()) s->playButton();
}

void OpenUI(const char* name) {
    if (EventController* ev = EventController::instance.get()) ev->openUI(name);
}

// The image that shows a button's state: its own, else the first among its children.
engine::Image* ButtonImage(GameObject* button) {
    if (!button) return nullptr;
    if (auto* img = button->GetComponent<engine::Image>()) return img;
    return button->GetComponentInChildren<engine::Image>(true);
}

}  // namespace

MenuController::MenuController() { engine::Log::Info("MenuController contructor"); }

MenuController::~MenuController() { engine::Log::Info("MenuController destructor"); }

// Null when the node is unset or carries no controller, so callers test the result.
GameController* MenuController::Practice() const {
    return gameController ? gameController->GetComponent<GameController>() : nullptr;
}

// ---- lifecycle ------------------------------------------------------------------------------------

void MenuController::Awake() {
    instance = this;
    engine::Time::SetTargetFrameRate(60);
    // The time scale is global, so a value set in an earlier scene would otherwise carry over and
    // change every wait in game time.
    engine::Time::SetTimeScale(1);
    hideAll();
    status = Status::MAIN;
    // The pole is set before the practice node is switched off on the next line.
    if (GameController* gc = Practice()) gc->ReplacePole(HOME_POLE_ID);
    Show(gameController, false);
    if (BallHolder* rack = ballHolder.get()) rack->Init({1, 1, 1, 1, 1, 999}, 0, rack->transform());
    if (AdController* ads = AdController::instance.get()) ads->HideBanner();
}

void MenuController::OnEnable() {
    // OnDisable removes the same event, object and method, so the pair has to be changed together.
    NotificationCenter::getInstance().Register(NotificationCenter::AVATAR_USE,
                                               DelegateNoti(this, &MenuController::NotifyAvatarUse));
}

void MenuController::OnDisable() {
    NotificationCenter::getInstance().UnRegister(NotificationCenter::AVATAR_USE,
                                                 DelegateNoti(this, &MenuController::NotifyAvatarUse));
}

void MenuController::OnDestroy() {
    // Later scenes must not find a home controller that is gone.
    if (instance.get() == this) instance = nullptr;
}

void MenuController::Start() { StartRoutine(StartRoutineHome()); }

engine::Routine MenuController::StartRoutineHome() {
    engine::Log::Info("MenuController.Start");
    // The practice's thrower (its controller is asleep, so found by name) shows no meter.
    if (GameObject* s = GameObject::Find("Shooter"))
        if (auto* shooter = s->GetComponent<Shooter>()) shooter->SetAimMeterActive(false);
    // Only the level select is restored. The other stored values, such as the single or mini-game
    // one, lead to the main screen, as does a first run with nothing stored.
    if (engine::PlayerPrefs::GetInt(PREF_LAST_UI, LAST_UI_MAIN) == LAST_UI_LEVELS) doOpenLevels();
    else StartRoutine(OpenMainAtEndOfFrame());
    // The pointer is made transparent, not switched off; ShowImagePointer later raises its alpha
    // again.
    if (engine::Image* pointer = imagePointer.get()) {
        engine::Color c = pointer->color;
        c.a = 0;
        pointer->color = c;
    }
    CheckVersion();
    // A true result ends the routine, so the steps below run only when it is false.
    if (TryPopLuckyShot()) co_return;
    if (ProfileController* profile = ProfileController::instance.get()) profile->DoSnapshotIfNeed();
    if (GameNotificationsManager* reminders = GameNotificationsManager::instance.get())
        reminders->TrySendLuckyNotification();
    SetAvatar(DataPlayer::getInstance().Avatar());
    // These waits use real time, so the time scale does not stretch them. After five seconds in
    // all, Lua is polled once a second, and the call below is made only when it is ready.
    co_await engine::WaitRealSeconds(3);
    co_await engine::WaitRealSeconds(2);
    while (!GameLinks::LuaReady()) co_await engine::WaitRealSeconds(1);
    GameLinks::CallLua("MenuControllerL", "Init");
}

engine::Routine MenuController::OpenMainAtEndOfFrame() {
    co_await engine::WaitEndOfFrame();
    openMain(false);
}

void MenuController::Update() {
    ReloadKey();
    RunCountdowns();
    AdController* ads = AdController::instance.get();
    // Set every frame, so the node follows the ad as it loads or is used up; without an ad
    // controller it stays hidden.
    Show(nodeFreeGem, ads && ads->isShopRewardedAdLoaded());
}

// The development reload: never in a released build, and not while the player types.
void MenuController::ReloadKey() {
    if (CustomConfig::debugMode == RunMode::PRODUCT || !engine::Input::GetKeyDown(engine::KeyCode::R)) return;
    GameObject* selected = engine::EventSystem::currentSelectedGameObject();
    // With nothing selected, or something that is not an input field, this is null and the reload
    // goes ahead.
    const auto* field = selected ? selected->GetComponent<engine::InputField>() : nullptr;
    if (field && field->isFocused()) return;
    engine::SceneManager::LoadScene(engine::SceneManager::activeSceneName());
}

void MenuController::RunCountdowns() {
    // Frame time becomes whole milliseconds with the fraction dropped: 0.0167 s counts as 16.
    const int32_t d = static_cast<int32_t>(engine::Time::deltaTime() * 1000);
    checkPopUpdateCd -= d;
    checkPopMiniGameCd -= d;
    // The countdown restarts at the full period instead of adding it to what is left. One long
    // frame therefore causes a single check: from 10, a 500 ms frame gives -490, then one check
    // and a fresh period.
    if (checkPopUpdateCd <= 0) {
        CheckVersion();
        checkPopUpdateCd = CHECK_PERIOD_MS;
    }
    if (checkPopMiniGameCd <= 0) {
        TryPopLuckyShot();
        checkPopMiniGameCd = CHECK_PERIOD_MS;
    }
}

// ---- hiding, tints, openers ------------------------------------------------------------------------

void MenuController::Tint(GameObject* button, bool grey) {
    // White brings back the picture's own colours; the alpha is 1 either way.
    if (engine::Image* img = ButtonImage(button)) img->color = grey ? engine::Color(0.5f, 0.5f, 0.5f, 1) : engine::Color(1, 1, 1, 1);
}

void MenuController::ResetTints() {
    // Has to list every button that a handler tints, or that button would stay grey after its
    // screen closes.
    for (GameObject* b : {btnAchieve.get(), btnChallenge.get(), btnConfig.get(), btnRankSingle.get(), btnRankStage.get(),
                          btnRankFunky.get()})
        Tint(b, false);
}

// Leaves the status as it is, so setting it is up to the caller. This matters to EndEditBplayer,
// which hides everything before it starts the fade.
void MenuController::hideAll() {
    Show(mainLogo, false);
    Show(mainUI, false);
    // The court stays alive (its figure and rack keep running): it is moved out of sight.
    if (GameObject* scene = mainScene.get()) scene->transform()->SetPosition(engine::Vector3::up() * 10000);
    // The list holds addresses of the reference fields, so the loop reads the fields themselves
    // without copying them.
    for (const auto* obj : {&nodeRightTop, &btnMiniGameDunk, &btnPractice, &panelLevels, &panelSingle, &panelMini,
                            &panelAllStar, &btnStages, &nodeRight, &btnFunky, &panelShop, &btnEndEdit, &nodeLeft,
                            &nodeBplayers, &panelAchieve, &panelChallenge, &panelSettings, &panelRankSingle,
                            &panelRankStage, &panelRankDunk, &panelRankFunky, &btnRankSingle, &btnRankStage,
                            &freeThrowUI})
        Show(*obj, false);
    // The bars frame every screen but the level select, whose own top row and play button take
    // their places.
    Show(topBottomUI, true);
    // Since this clears all the tints, a screen must tint its own button after calling hideAll,
    // not before.
    ResetTints();
}

void MenuController::doOpenMain() {
    hideAll();
    status = Status::MAIN;
    // StartRoutineHome reads this the next time the home scene loads.
    engine::PlayerPrefs::SetInt(PREF_LAST_UI, LAST_UI_MAIN);
    Show(mainUI, true);
    Show(nodeRight, true);
    if (GameObject* scene = mainScene.get()) {
        scene->SetActive(true);
        // Undoes the move out of sight made by hideAll.
        scene->transform()->SetPosition(engine::Vector3::zero());
    }
    Show(mainLogo, true);
    Show(nodeLeft, true);
    Show(nodeRightTop, true);
    Show(btnMiniGameDunk, true);
    // Started last, when the nodes of the screen are already on.
    Fade(uiFaderMain, true);
}

void MenuController::doOpenLevels() {
    hideAll();
    // Must follow hideAll, which has just turned the bars on.
    Show(topBottomUI, false);
    Show(panelLevels, true);
    Fade(uiFaderStage, true);
    status = Status::LEVELS;
    engine::PlayerPrefs::SetInt(PREF_LAST_UI, LAST_UI_LEVELS);
    Show(btnRankStage, true);
}

void MenuController::doOpenSingle() {
    hideAll();
    Show(panelSingle, true);
    // The court stays in view behind this list, so it is brought back from where hideAll put it.
    if (GameObject* scene = mainScene.get()) scene->transform()->SetPosition(engine::Vector3::zero());
    Fade(uiFaderSingle, true);
    status = Status::SINGLE;
    engine::PlayerPrefs::SetInt(PREF_LAST_UI, LAST_UI_SINGLE);
    Show(btnRankSingle, true);
}

float MenuController::fadeOut() {
    engine::Log::Info("MenuController.fadeOut {0}", static_cast<int32_t>(status));
    // The result is how long the caller must wait. Only these three screens have a fader to run;
    // from any other, such as the shop, the wait is 0.
    switch (status) {
        case Status::SINGLE: Fade(uiFaderSingle, false); return FADE_SECONDS;
        case Status::LEVELS: Fade(uiFaderStage, false); return FADE_SECONDS;
        case Status::MAIN: Fade(uiFaderMain, false); return FADE_SECONDS;
        default: return 0;
    }
}

void MenuController::OpenWithFade(void (MenuController::*opener)()) { StartRoutine(FadeThen(opener)); }

engine::Routine MenuController::FadeThen(void (MenuController::*opener)()) {
    // The fade is chosen by the status at this moment, and the status changes only when the opener
    // runs. Until then the old screen still counts as the current one.
    const float wait = fadeOut();
    co_await engine::WaitRealSeconds(wait);
    (this->*opener)();
}

// ---- touch handlers --------------------------------------------------------------------------------

// A panel screen's touch: the sound and screen event, then back to `back` when it is open
// already, else everything hidden but the panel, its button tinted.
void MenuController::TouchPanel(Status st, GameObject* panel, GameObject* tinted, const char* screen, bool sound,
                                void (MenuController::*back)()) {
    if (sound) Click();
    OpenUI(screen);
    // Makes the button a toggle. From the main screen, a first touch on the settings button sets
    // CONFIG; a second finds CONFIG and goes back with a wait of 0. The screen event above is sent
    // on both touches.
    if (status == st) return OpenWithFade(back);
    hideAll();
    if (panel) panel->SetActive(true);
    // Comes after hideAll, which would clear the tint. A null button is allowed and does nothing.
    Tint(tinted, true);
    status = st;
}

void MenuController::touchAchieve() {
    TouchPanel(Status::ACHIEVE, panelAchieve.get(), btnAchieve.get(), "achieve", true, &MenuController::doOpenMain);
}

void MenuController::touchChallenge() {
    Click();
    OpenUI("challenge");
    openChallenge();
}

void MenuController::openChallenge() {
    // Opens over the current screen without hideAll, and a second touch leaves it open.
    Show(panelChallenge, true);
    Tint(btnChallenge.get(), true);
    status = Status::CHALLENGE;
}

void MenuController::touchShop() {
    // The types are set before the panel is switched on, and only when the shop is opening; the
    // touch that closes it leaves them alone.
    if (status != Status::SHOP) {
        StoreLayerManager* store = panelShop ? panelShop->GetComponentInChildren<StoreLayerManager>(true) : nullptr;
        if (store) store->InitTypes({DressType::BALL, DressType::POLE});
    }
    TouchPanel(Status::SHOP, panelShop.get(), nullptr, "shop", true, &MenuController::doOpenMain);
}

void MenuController::touchConfig() {
    TouchPanel(Status::CONFIG, panelSettings.get(), btnConfig.get(), "config", true, &MenuController::doOpenMain);
}

void MenuController::touchRankSingle() {
    TouchPanel(Status::RANK_SINGLE, panelRankSingle.get(), btnRankSingle.get(), "rank_single", true,
               &MenuController::doOpenMain);
}

void MenuController::touchRankStage() {
    // Goes back to the level select, because that is the screen which shows this button.
    TouchPanel(Status::RANK_STAGE, panelRankStage.get(), nullptr, "rank_stage", true, &MenuController::doOpenLevels);
}

// The dunk board has no button of its own: the stage board's is tinted, and it plays no sound.
void MenuController::touchRankDunk() {
    TouchPanel(Status::RANK_DUNK, panelRankDunk.get(), btnRankStage.get(), "rank_dunk", false, &MenuController::doOpenMain);
}

void MenuController::touchRankFunky() {
    Click();
    OpenUI("rank_funky");
    hideAll();
    Show(panelRankFunky, true);
    Tint(btnRankFunky.get(), true);
}

void MenuController::touchUpdate() {
    Click();
    // Lies over the current screen and leaves the status alone, so closing it needs no change of
    // screen.
    Show(panelUpdate, true);
}

void MenuController::touchLevels() {
    OpenUI("levels");
    Click();
    openLevels();
}

void MenuController::openLevels() { OpenWithFade(&MenuController::doOpenLevels); }

void MenuController::touchSingle() {
    OpenUI("single");
    Click();
    openSingle();
}

void MenuController::openSingle() { OpenWithFade(&MenuController::doOpenSingle); }

void MenuController::touchMain() {
    Click();
    openMain(true);
}

void MenuController::openMain(bool delay) {
    // Without the delay the screen changes within this call and nothing fades out, which suits the
    // start, when no screen is open yet.
    if (delay) OpenWithFade(&MenuController::doOpenMain);
    else doOpenMain();
}

void MenuController::touchAllStar() {
    OpenUI("allstar");
    Click();
    openAllStar();
}

void MenuController::openAllStar() { OpenWithFade(&MenuController::doAllStar); }

void MenuController::doAllStar() {
    hideAll();
    // No preference is stored here, so the next start still follows the screen stored before.
    Show(panelAllStar, true);
    status = Status::ALLSTAR;
}

void MenuController::touchMiniGames() {
    Click();
    openMiniGames();
}

void MenuController::openMiniGames() {
    hideAll();
    Show(panelMini, true);
    engine::PlayerPrefs::SetInt(PREF_LAST_UI, LAST_UI_MINI);
    // The mini-game list counts as MAIN, so leaving it by a fading opener runs the main fader and
    // waits its full time.
    status = Status::MAIN;
}

void MenuController::EditBplayer() {
    hideAll();
    if (GameObject* scene = mainScene.get()) scene->transform()->SetPosition(engine::Vector3::zero());
    Show(btnEndEdit, true);
    Show(nodeBplayers, true);
    status = Status::EDIT;
    // Sent last, so listeners find the nodes already on and the status set to EDIT.
    NotificationCenter::getInstance().Notify(NotificationCenter::GARAGE_OPEN);
}

void MenuController::EndEditBplayer() {
    BplayerSelect* showcase = BplayerSelect::instance.get();
    // Leaving takes two touches while a figure is in focus: the first only drops the focus, the
    // second ends the editing.
    if (showcase && showcase->IsFocus()) return showcase->SwitchFocus();
    if (showcase) showcase->EndEditing();
    hideAll();
    // The status is still EDIT here, so nothing fades and the wait is 0.
    OpenWithFade(&MenuController::doOpenMain);
}

void MenuController::switchShadow() {
    const int was = engine::PlayerPrefs::GetInt(PREF_INVERSE_AIM, 0);
    // Switches between 0 and 1; any stored value other than 1 becomes 1.
    engine::PlayerPrefs::SetInt(PREF_INVERSE_AIM, was == 1 ? 0 : 1);
}

// A message without an id is read as avatar 0.
void MenuController::NotifyAvatarUse(const GenericDictionary& bag) { SetAvatar(bag.GetValueInt("id", 0)); }

void MenuController::SetAvatar(int32_t avatarId) {
    OrvoGameConfig* cfg = OrvoGameConfig::instance.get();
    const AvatarConfig* row = cfg ? cfg->GetAvatarCfg(avatarId) : nullptr;
    engine::Image* picture = imageProfile.get();
    // An unknown id keeps the picture that is already shown.
    if (!row || !picture) return;
    picture->overrideSprite = engine::Resources::Load<engine::Sprite>(AvatarGridItem::SpritePath(row->id));
}

void MenuController::ClickMoreGames() {
    GameLinks::OpenUrl(CustomConfig::moreGamesUrl);
    if (EventController* ev = EventController::instance.get()) ev->openMoreGames();
}

void MenuController::ClickRate() {
    // The callback captures nothing and looks the event controller up when it runs, so it does not
    // depend on this object or on a pointer taken earlier.
    CommonUtil::ShowRatePopup([](int32_t act, int32_t star) {
        if (EventController* ev = EventController::instance.get()) ev->RateUsCb(act, star);
    });
}

void MenuController::ShowFbLoginPanel() { Show(panelFbLogin, true); }
void MenuController::ShowFbLogoutPanel() { Show(panelFbLogout, true); }

void MenuController::FBLogin() {
    if (FBController* fb = FBController::instance.get()) fb->Login();
}

void MenuController::FBLogout() {
    if (FBController* fb = FBController::instance.get()) fb->Logout();
}

void MenuController::ShowImagePointer() {
    engine::Image* pointer = imagePointer.get();
    if (!pointer) return;
    // 255, as the scripts set it: any value of 1 or more is opaque until the fade's very end.
    engine::Color c = pointer->color;
    c.a = 255;
    pointer->color = c;
    engine::Transform* t = pointer->transform();
    // Only x is animated; y and z keep the values read here.
    const engine::Vector3 s = t->localScale();
    auto scaleX = [t, s](float x) { return engine::Tween::Scale(t, engine::Vector3(x, s.y, s.z), 0.5f); };
    // Four steps of 0.5 s make 2 s, and x ends at 1.
    engine::Sequence::Create().Append(scaleX(0.9f)).Append(scaleX(1)).Append(scaleX(0.9f)).Append(scaleX(1)).SetTarget(pointer->gameObject());
    const engine::Vector3 p = t->localPosition();
    auto moveY = [t, p](float y) { return engine::Tween::LocalMove(t, engine::Vector3(p.x, y, p.z), 0.5f); };
    // Runs alongside the scaling for the same 2 s. The heights are absolute local values, so the
    // pointer ends at y = 0 wherever it began.
    engine::Sequence::Create().Append(moveY(10)).Append(moveY(0)).Append(moveY(10)).Append(moveY(0)).SetTarget(pointer->gameObject());
    // Waits out the 2 s of the other two sequences, then fades for 0.5 s, so the whole hint lasts
    // 2.5 s.
    engine::Sequence::Create().AppendInterval(2).Append(engine::Tween::Fade(pointer, 0, 0.5f)).SetTarget(pointer->gameObject());
}

}  // namespace swish
