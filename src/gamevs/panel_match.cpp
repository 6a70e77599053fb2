/*
 * Runs the search for a versus opponent as a small state machine, Idle, Matching, then Matched,
 * with RefreshState deriving the visible buttons from the state. InitType has to run before the
 * panel is enabled, because OnEnable shows the stake row and level it stored. TryMatch leads to
 * Matching, the notification handlers start the roulette or fall back to Idle, and OnMatched moves
 * on to Matched. The roulette's stop event then starts EnterMatch, but just in the Matched state.
 * Notifications and the stop event are heard only between OnEnable and OnDisable.
 */
#include "src/gamevs/panel_match.h"

#include "src/common/common_util.h"
#include "src/common/generic_dictionary.h"
#include "src/common/notification_center.h"
#include "src/common/sound_controller.h"
#include "src/common/time_manager.h"
#include "src/common/ui_controller.h"
#include "src/config/const.h"
#include "src/config/orvo_game_config.h"
#include "src/data/data_challenge.h"
#include "src/data/data_player.h"
#include "src/gamevs/vs_controller.h"
#include "src/gamevs/vs_lobby_util.h"
#include "src/gamevs/vs_match_avatar_scroll.h"
#include "src/main/ui_util.h"
#include "src/network/network_manager.h"
#include "src/progression/challenge_controller.h"
#include "src/progression/rank_row_util.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/scene/player_prefs.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

#include <algorithm>
#include <cmath>

namespace swish {

namespace {
constexpr const char* kMatchRet = "vs_match_ret";
constexpr const char* kMatchFail = "vs_match_fail";
constexpr const char* kMatched = "vs_matched";
constexpr int32_t kRetCoinsShort = 2, kRetDisabled = 3, kRetUnknown = 1;
constexpr float kFlightScale = 1.6f;


void ShowMessage(const std::string& text) {
    if (UIController* ui = UIController::instance.get()) ui->ShowMsgDialog(text, 0);
}

void PlayButton() {
    if (SoundController* s = SoundController::instance.get()) s->playButton();
}

// A missing component or object gives the zero vector, so a coin flight without its node starts or
// ends at the world origin instead of dereferencing null.
engine::Vector3 WorldOf(engine::Component* c) { return c ? c->transform()->position() : engine::Vector3::zero(); }
engine::Vector3 WorldOf(engine::GameObject* g) { return g ? g->transform()->position() : engine::Vector3::zero(); }
}  // namespace

PanelMatch* PanelMatch::Create() {
    PanelMatch* panel = CreatePanel<PanelMatch>(TEMPLATE, "PanelMatch");
    if (panel) instance = panel;  // the template is inactive: its Awake waits for the first enable
    return panel;
}

void PanelMatch::Awake() { instance = this; }

void PanelMatch::OnDestroy() {
    // A newer panel may have taken over instance by now; clearing it without the test would lose
    // that one.
    if (instance.get() == this) instance = nullptr;
}

std::string PanelMatch::SceneOf(int32_t mode) {
    switch (static_cast<VsMode>(mode)) {
        case VsMode::ARCADE: return Const::SCENE_GAME_VS_ARCADE;
        case VsMode::PTR3: return Const::SCENE_GAME_VS_PTR3;
        case VsMode::PERIMETER: return Const::SCENE_GAME_VS_PERIMETER;
        default: return "";
    }
}

// Price 225 gives 2 * 15 = 30 coins and 300 gives 34.6, cut to 34; 50 gives 14.1, raised to 20,
// and 10000 gives 200, lowered to 40. A negative price is taken as 0 first, since the square root
// of a negative number is NaN, which clamp cannot bring into range.
int32_t PanelMatch::FlightCoins(int32_t price) {
    const double twice = 2 * std::sqrt(static_cast<double>(std::max(price, 0)));
    return static_cast<int32_t>(std::clamp(twice, 20.0, 40.0));
}

// ---- preparing and opening ----

void PanelMatch::InitType(int32_t mode, int32_t vsLevel) {
    _mode = mode;
    if (title) title->text = UpperCase(OrvoGameConfig::vsModeName(mode));
    SetSpritePath(icon.get(), Const::vsModeIconPath(mode));
    OrvoGameConfig* cfg = OrvoGameConfig::instance.get();
    // With no config or an empty table rows is 0: the level then passes unclamped and the row
    // stays default-constructed, so nothing is indexed.
    const int32_t rows = cfg ? static_cast<int32_t>(cfg->vsLevelsCfg.size()) : 0;
    // The stake is read from the row: a level outside the table takes the nearest row.
    int32_t level = rows > 0 ? std::clamp(vsLevel, 1, rows) : vsLevel;
    if (level != vsLevel) engine::Log::Error("PanelMatch.InitType stake level {0} outside 1..{1}: {2}", vsLevel, rows, level);
    _level = level;
    // Levels count from 1 and rows from 0: with 5 rows, level 3 reads index 2, and level 7,
    // clamped to 5, reads index 4.
    vsLevelCfg = rows > 0 ? cfg->vsLevelsCfg[static_cast<std::size_t>(level - 1)] : VsLevelConfig{};
    engine::PlayerPrefs::SetInt(Const::PREF_VS_LEVEL, level);
}

// Each registration here has its counterpart in OnDisable; a missing one would leave the handler
// behind and add it again at the next enable.
void PanelMatch::OnEnable() {
    DataPlayer& me = DataPlayer::getInstance();
    if (nameMe) nameMe->text = me.Uname();
    if (levelMe) levelMe->text = std::to_string(me.Level());
    SetSpritePath(vsLevelIcon.get(), "Sprites/ui/vs_level_" + std::to_string(_level));
    auto& bus = NotificationCenter::getInstance();
    bus.Register(kMatchRet, DelegateNoti(this, &PanelMatch::OnMatchRet));
    bus.Register(kMatchFail, DelegateNoti(this, &PanelMatch::OnMatchFail));
    bus.Register(kMatched, DelegateNoti(this, &PanelMatch::OnMatched));
    const std::string stake = FormatGrouped(vsLevelCfg.price);
    if (betTextMe) betTextMe->text = stake;
    if (betTextOp) betTextOp->text = stake;
    // Both stakes together form the prize. The price is widened before doubling, since
    // 1,500,000,000 doubled would pass the 32-bit limit of 2,147,483,647.
    if (winCoinText) winCoinText->text = FormatGrouped(2 * static_cast<int64_t>(vsLevelCfg.price));
    SetShown(winCoinNode.get(), false);
    if (VsMatchAvatarScroll* roulette = avatarScroll.get())
        roulette->OnScrollStopped.Add(this, &PanelMatch::OnScrollStopped);
}

void PanelMatch::OnDisable() {
    auto& bus = NotificationCenter::getInstance();
    bus.UnRegister(kMatchRet, DelegateNoti(this, &PanelMatch::OnMatchRet));
    bus.UnRegister(kMatchFail, DelegateNoti(this, &PanelMatch::OnMatchFail));
    bus.UnRegister(kMatched, DelegateNoti(this, &PanelMatch::OnMatched));
    if (VsMatchAvatarScroll* roulette = avatarScroll.get())
        roulette->OnScrollStopped.Remove(this, &PanelMatch::OnScrollStopped);
}

void PanelMatch::Start() {
    state = PanelMatchState::Idle;
    RefreshState();
    CommonUtil::ChangeAvatarSprite(avatarMe.get(), DataPlayer::getInstance().Avatar());
}

// Checked each frame, so the button follows a connection lost or regained while the panel is open.
// No network manager counts as not connected.
void PanelMatch::Update() {
    NetworkManagerC* net = NetworkManagerC::instance.get();
    const bool connected = net && net->isClientConnected();
    SetShown(iconNoConn.get(), !connected);
    if (matchButton) matchButton->SetInteractable(connected);
}

void PanelMatch::OnApplicationPause(bool paused) {
    engine::Log::Info("PanelMatch.OnApplicationPause {0}", paused ? "True" : "False");
}

// ---- the player's buttons ----

void PanelMatch::TouchMatch() {
    TryMatch();
    PlayButton();
}

void PanelMatch::TryMatch() {
    // An opening time still ahead ends the attempt without a message; without a TimeManager this
    // check is skipped.
    if (TimeManager* tm = TimeManager::instance.get())
        if (tm->ServerOpenTime() > TimeManager::getDateTime()) return;
    // A balance of 100 against a stake of 200 stops here with the message, 200 passes because the
    // stake may take the whole balance, and -1 passes as unknown.
    const int64_t coins = DataPlayer::getInstance().NumCoin();
    // An unknown balance (below 0) is the server's to judge.
    if (coins >= 0 && coins < vsLevelCfg.price) {
        ShowMessage("Coin Not Enough");
        return;
    }
    StartMatch();
}

// Sends nothing itself: it counts the attempt and changes the state, which the scripts can read
// through reqIdLocal and state.
void PanelMatch::StartMatch() {
    reqIdLocal += 1;
    SetShown(matchButtonNode.get(), false);
    state = PanelMatchState::Matching;
    RefreshState();
}

// With no opponent to show, the roulette is told to stop on avatar id 1. When it stops,
// OnScrollStopped does not find Matched and enters no match.
void PanelMatch::TouchCancel() {
    EndScroll(1);
    state = PanelMatchState::Idle;
    RefreshState();
    PlayButton();
}

void PanelMatch::TouchBack() {
    gameObject()->SetActive(false);
    PlayButton();
}

void PanelMatch::TouchCoin() {
    SetShown(coinPanel.get(), true);
    PlayButton();
}

void PanelMatch::EndScroll(int32_t avatarId) {
    engine::Log::Info("PanelMatch.EndScroll {0}", avatarId);
    if (VsMatchAvatarScroll* roulette = avatarScroll.get()) roulette->EndScroll(avatarId);
}

void PanelMatch::MatchFailed() {
    engine::Log::Info("PanelMatch.MatchFailed");
    state = PanelMatchState::Idle;
    RefreshState();
}

// Has to follow each change of state, as nothing else maps the state to the nodes. The cancel
// button is hidden in every state: ShowCancelLater alone shows it, and a further call during
// Matching would hide it again.
void PanelMatch::RefreshState() {
    const bool idle = state == PanelMatchState::Idle;
    SetShown(matchButtonNode.get(), idle);
    SetShown(backButton.get(), idle);
    SetShown(matchingNode.get(), state == PanelMatchState::Matching);
    SetShown(cancelButton.get(), false);
}

// ---- the scripts' reports ----

void PanelMatch::OnMatchRet(const GenericDictionary& param) {
    const int32_t ret = param.GetValueInt("ret");
    if (ret != 0) {
        Fail(ret);
        return;
    }
    if (VsMatchAvatarScroll* roulette = avatarScroll.get()) roulette->StartScroll();
    // One cancel timer: an earlier search's must not show the button early for this one.
    if (cancelRoutine_) StopRoutine(cancelRoutine_);
    cancelRoutine_ = StartRoutine(ShowCancelLater());
}

engine::Routine PanelMatch::ShowCancelLater() {
    co_await engine::WaitRealSeconds(CANCEL_AFTER_SECONDS);
    // The wait is over, so the handle is dropped and OnMatchRet will not try to stop a routine
    // that has run out.
    cancelRoutine_ = {};
    // The match may have been found or the search cancelled during the 7 seconds; the button then
    // stays hidden.
    if (state == PanelMatchState::Matching) SetShown(cancelButton.get(), true);
}

void PanelMatch::OnMatchFail(const GenericDictionary& param) { Fail(param.GetValueInt("ret", kRetUnknown)); }

// Codes 2 and 3 have messages of their own, and the rest share one. The panel returns to Idle in
// each case, which brings the match and back buttons back.
void PanelMatch::Fail(int32_t ret) {
    if (ret == kRetCoinsShort) ShowMessage("Coin not enough");
    else if (ret == kRetDisabled) ShowMessage("Match disabled");
    else ShowMessage("Match Failed");
    MatchFailed();
}

void PanelMatch::OnMatched(const GenericDictionary&) {
    const int32_t req = reqIdLocal;
    VsController* session = VsController::instance.get();
    // A match reported without an opponent in the session is handled as a failed search.
    if (!session || session->OtherPlayers().empty()) {
        if (req != reqIdLocal) return;
        EndScroll(1);
        MatchFailed();
        return;
    }
    // A report that comes after TouchCancel has set Idle, or a second one after Matched, is
    // dropped here.
    if (state != PanelMatchState::Matching || req != reqIdLocal) return;
    // One opponent is shown, the first in the list; the emptiness test above is what makes front()
    // valid.
    const VsPlayerData& op = session->OtherPlayers().front();
    // Set before EndScroll, because OnScrollStopped enters the match only if it finds Matched.
    state = PanelMatchState::Matched;
    RefreshState();
    if (nameOp) nameOp->text = op.nickname;
    if (levelOp) levelOp->text = std::to_string(op.level);
    EndScroll(op.avatarId);
    CommonUtil::ChangeAvatarSprite(avatarOp.get(), op.avatarId);
    if (SoundController* s = SoundController::instance.get()) s->PlayOneShot(s->completeNewRecord, 1);
}

// ---- into the match ----

void PanelMatch::OnScrollStopped() {
    if (state == PanelMatchState::Matched) StartRoutine(EnterMatch());
}

// From the roulette's stop to the scene change pass 0.5 + 2 = 2.5 seconds of real time.
engine::Routine PanelMatch::EnterMatch() {
    co_await engine::WaitRealSeconds(FLIGHT_DELAY_SECONDS);
    SetShown(avatarOpNode.get(), true);
    SetShown(betNodeMe.get(), false);
    SetShown(betNodeOp.get(), false);
    // Each side sends n coins, so a price of 225 puts 30 + 30 = 60 in the air. The number is for
    // show; no balance is changed here.
    const int32_t n = FlightCoins(vsLevelCfg.price);
    const engine::Vector3 prize = WorldOf(winCoinIcon.get());
    UIUtil::MoneyMoveAnim(MoneyType::COIN, n, WorldOf(betTextMe.get()), prize, gameObject(), kFlightScale);
    UIUtil::MoneyMoveAnim(MoneyType::COIN, n, WorldOf(betTextOp.get()), prize, gameObject(), kFlightScale);
    if (SoundController* s = SoundController::instance.get()) s->PlayOneShot(s->collectGem, 1);
    SetShown(winCoinNode.get(), true);
    co_await engine::WaitRealSeconds(ENTER_AFTER_SECONDS);
    engine::Log::Info("PanelMatch.EnterMatch {0} stake {1}", _mode, _level);
    CommonUtil::EnterScene(SceneOf(_mode));
    if (ChallengeController* challenges = ChallengeController::instance.get()) challenges->Post(ChallengeType::VS, _mode, 1);
}

// Scripts address members by these strings, so a member renamed in C++ must keep its string. state
// is published as an integer without a setter: scripts can read 1 for Matching, but change it
// through methods such as StartMatch and MatchFailed.
void PanelMatch::Reflect(engine::ClassBuilder<PanelMatch>& c) {
    using P = PanelMatch;
    c.base<engine::Component>()
        .staticField("instance", &P::instance)
        .staticMethod("Create", +[]() { return engine::Ref<PanelMatch>(Create()); })
        .staticMethod("SceneOf", &P::SceneOf)
        .property("state", +[](P& p) { return static_cast<int32_t>(p.state); })
        .field("_mode", &P::_mode)
        .field("_level", &P::_level)
        .field("reqIdLocal", &P::reqIdLocal)
        .field("title", &P::title)
        .field("icon", &P::icon)
        .field("vsLevelIcon", &P::vsLevelIcon)
        .field("avatarMe", &P::avatarMe)
        .field("nameMe", &P::nameMe)
        .field("levelMe", &P::levelMe)
        .field("avatarOpNode", &P::avatarOpNode)
        .field("avatarOp", &P::avatarOp)
        .field("nameOp", &P::nameOp)
        .field("levelOp", &P::levelOp)
        .field("betNodeMe", &P::betNodeMe)
        .field("betNodeOp", &P::betNodeOp)
        .field("betTextMe", &P::betTextMe)
        .field("betTextOp", &P::betTextOp)
        .field("winCoinNode", &P::winCoinNode)
        .field("winCoinIcon", &P::winCoinIcon)
        .field("winCoinText", &P::winCoinText)
        .field("avatarScroll", &P::avatarScroll)
        .field("matchButtonNode", &P::matchButtonNode)
        .field("matchButton", &P::matchButton)
        .field("matchingNode", &P::matchingNode)
        .field("cancelButton", &P::cancelButton)
        .field("backButton", &P::backButton)
        .field("textMatching", &P::textMatching)
        .field("coinPanel", &P::coinPanel)
        .field("helpPanel", &P::helpPanel)
        .field("iconNoConn", &P::iconNoConn)
        .method("InitType", &P::InitType)
        .method("TouchMatch", &P::TouchMatch)
        .method("TryMatch", &P::TryMatch)
        .method("StartMatch", &P::StartMatch)
        .method("TouchCancel", &P::TouchCancel)
        .method("TouchBack", &P::TouchBack)
        .method("TouchCoin", &P::TouchCoin)
        .method("EndScroll", &P::EndScroll)
        .method("MatchFailed", &P::MatchFailed)
        .method("RefreshState", &P::RefreshState);
}

}  // namespace swish
