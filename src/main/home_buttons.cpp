/*
 * Runs the home screen's mode buttons and badges from stored progress. The single-mode and funky
 * buttons compare the number of passed levels with their own limit every frame. A click acts on
 * the result the last frame stored: it starts the mode, or it shakes the lock, opens the locked
 * panel and sets the pointer going. Badges are counted less often, the mini-game one once a second
 * and the claim ones a short wait after their start or an event. The claim badges share a base
 * class that does the listening, waiting and display, while each subclass supplies the event name
 * and the count.
 */
#include "src/main/home_buttons.h"

#include "src/common/notification_center.h"
#include "src/common/sound_controller.h"
#include "src/config/orvo_game_config.h"
#include "src/data/data_achieve.h"
#include "src/data/data_best_score.h"
#include "src/data/data_levels.h"
#include "src/main/button_mini_game.h"
#include "src/main/menu_controller.h"
#include "src/main/panel_locked.h"
#include "src/main/status_widgets.h"
#include "src/progression/challenge_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"

#include <algorithm>

namespace swish {
namespace {

// An empty reference is skipped, so a button works without its optional nodes.
void SetActive(const engine::Ref<engine::GameObject>& obj, bool on) {
    if (engine::GameObject* o = obj.get()) o->SetActive(on);
}

// The locked panel shown; the caller then sets its level or its hint.
PanelLocked* ShowLockedPanel() {
    // Null when there is no home controller or it has no panel, so callers test the result before
    // they set a level or hint.
    MenuController* menu = MenuController::instance.get();
    PanelLocked* panel = menu ? menu->panelLocked.get() : nullptr;
    if (panel) panel->gameObject()->SetActive(true);
    return panel;
}

void PointToCampaign() {
    if (MenuController* menu = MenuController::instance.get()) menu->ShowImagePointer();
}

// Zero or a negative number hides the node, though the text is still written.
void ShowBadge(int32_t num, const engine::Ref<engine::GameObject>& node, const engine::Ref<engine::Text>& text) {
    SetActive(node, num > 0);
    if (text) text->text = std::to_string(num);
}

}  // namespace

// ---- HomeLockText ------------------------------------------------------------------------------------

void HomeLockText::Prepare(engine::Text& text, int32_t level) {
    // The colour is copied, changed and written back, which keeps the red, green and blue that
    // were set.
    engine::Color c = text.color;
    c.a = 0;
    text.color = c;
    // The text serves as its own template. Once the marker is replaced it is gone, so this is done
    // once per text, from Start.
    text.text = PanelLocked::WithLevel(text.text, level);
}

void HomeLockText::ShakeLock(engine::GameObject* iconLock) {
    if (!iconLock) return;
    engine::Transform* t = iconLock->transform();
    // The steps run one after another, 0.6 s in all. The last target is 0, so the icon ends
    // upright.
    engine::Sequence::Create()
        .Append(engine::Tween::LocalRotate(t, engine::Vector3(0, 0, 6), 0.2f))
        .Append(engine::Tween::LocalRotate(t, engine::Vector3(0, 0, -6), 0.2f))
        .Append(engine::Tween::LocalRotate(t, engine::Vector3(0, 0, 0), 0.2f))
        .SetTarget(iconLock);
}

// One entry in the store counts as one passed level.
int32_t HomeLockText::PassedLevels() { return static_cast<int32_t>(DataLevels::getInstance().items.size()); }

// ---- ButtonHome ----------------------------------------------------------------------------------------

void ButtonHome::Start() {
    if (engine::Text* t = textLock.get()) HomeLockText::Prepare(*t, levelLimit);
    const int32_t best = DataBestScore::getInstance().getBestScore(singleMode);
    if (textHighScore) textHighScore->text = std::to_string(best);
    OrvoGameConfig* cfg = OrvoGameConfig::instance.get();
    // Without a config or a row for this mode the best score is still shown, but no star lights
    // up.
    const SingleScoreConfig* row = cfg ? cfg->getSingleScore(singleMode) : nullptr;
    if (!row) return;
    // The index is held below three and below the size of both lists, so a short list just lights
    // fewer stars. Reaching a threshold exactly is enough: with thresholds 10, 20 and 30 and a
    // best of 20, the first two stars show.
    for (std::size_t i = 0; i < 3 && i < stars.size() && i < row->scores.size(); ++i) {
        StarNode* star = stars[i] ? stars[i]->GetComponent<StarNode>() : nullptr;
        if (star && best >= row->scores[i]) star->ShowStar();
    }
}

void ButtonHome::Update() {
    // Worked out again each frame, so the button opens as soon as the count reaches the limit.
    // With a limit of 5, four passed levels keep it locked and five open it; a limit of 0 never
    // locks.
    isLocked = HomeLockText::PassedLevels() < levelLimit;
    SetActive(nodeLock, isLocked);
    SetActive(icon, !isLocked);
}

void ButtonHome::OnClick() {
    // Uses the flag stored by Update, so the click agrees with the lock the player sees.
    if (!isLocked) return MenuController::StartSingleMode(singleMode);
    HomeLockText::ShakeLock(iconLock.get());
    if (PanelLocked* panel = ShowLockedPanel()) panel->SetLevel(levelLimit);
    PointToCampaign();
}

// ---- ButtonFunky ----------------------------------------------------------------------------------------

void ButtonFunky::Start() {
    // Must run before a locked click, because OnClick hands this prepared text to the panel as its
    // hint.
    if (engine::Text* t = textLock.get()) HomeLockText::Prepare(*t, levelLimit);
}

void ButtonFunky::Update() {
    // The same test as ButtonHome, but there is no icon to swap with the lock node.
    isLocked = HomeLockText::PassedLevels() < levelLimit;
    SetActive(nodeLock, isLocked);
}

void ButtonFunky::OnClick() {
    if (!isLocked) return MenuController::StartFunkyMode(funkyMode);
    HomeLockText::ShakeLock(iconLock.get());
    // Its own hint; the panel keeps the level of the last SetLevel for its go-to.
    if (PanelLocked* panel = ShowLockedPanel(); panel && textLock) panel->SetHint(textLock->text);
    PointToCampaign();
}

// ---- HomeMiniGames --------------------------------------------------------------------------------------

int32_t HomeMiniGames::AvailableSum() {
    int32_t sum = 0;
    for (int32_t mode = 9801; mode <= 9805; ++mode) {
        // Starts again at 0 for each mode, so one mode's count can't leak into the next. Counts of
        // 2, -1, 0, 1 and 3 give 6; without the clamp below, the -1 would bring the sum down to 5.
        int32_t count = 0;
        ButtonMiniGame::checkCouldStatus(mode, count);
        sum += std::max(0, count);
    }
    return sum;
}

void HomeMiniGames::Awake() { SetActive(availableNode, false); }

void HomeMiniGames::Start() { StartRoutine(RefreshEverySecond()); }

engine::Routine HomeMiniGames::RefreshEverySecond() {
    for (;;) {
        // The wait comes first, so the badge stays as Awake left it, hidden, for the first second.
        co_await engine::WaitSeconds(1);
        Refresh();
    }
}

void HomeMiniGames::Refresh() {
    // Everything is hidden first and the badge is shown again only at the end, so both early
    // returns leave it off.
    if (cdText) cdText->gameObject()->SetActive(false);
    SetActive(availableNode, false);
    if (!ButtonMiniGame::Ready()) return;
    const int32_t sum = AvailableSum();
    if (sum <= 0) return;
    SetActive(availableNode, true);
    if (availableNum) availableNum->text = std::to_string(sum);
}

// ---- HomeSinglePanel ------------------------------------------------------------------------------------

void HomeSinglePanel::OnEnable() {
    if (SoundController* s = SoundController::instance.get()) s->PlayMusic(s->homeMusic);
}

// ---- ButtonAchieve, ButtonChallenge ---------------------------------------------------------------------

int32_t ButtonAchieve::ClaimableCount() {
    OrvoGameConfig* cfg = OrvoGameConfig::instance.get();
    if (!cfg) return 0;
    int32_t n = 0;
    for (const AchieveConfig& row : cfg->AchievesConfig) {
        if (row.hide) continue;
        const DataAchieveItem* item = DataAchieve::getInstance().getItem(row.type);
        // The tier is picked by the claim index; a missing item or tier adds nothing.
        const AchieveSubConfig* next = item ? row.getSub(item->claimIdx) : nullptr;
        // Each achievement adds at most one, however many tiers its progress has passed. With
        // goals of 10, 20 and 30, progress 50 and the first tier next to claim, it adds 1, not 3.
        if (next && item->progress >= next->goal) ++n;
    }
    return n;
}

void HomeClaimBadge::Awake() {
    _num = 0;
    // EventName is virtual, so it is called here and not in a constructor, where the subclass's
    // version could not be reached yet.
    NotificationCenter::getInstance().Register(EventName(), DelegateNoti(this, &HomeClaimBadge::Notify));
}

void HomeClaimBadge::OnDestroy() {
    // Must name the same event, object and method as Awake, or the centre would keep a callback to
    // a destroyed badge.
    NotificationCenter::getInstance().UnRegister(EventName(), DelegateNoti(this, &HomeClaimBadge::Notify));
}

void HomeClaimBadge::Start() { StartRoutine(RefreshNum()); }

void HomeClaimBadge::Notify(const GenericDictionary&) {
    engine::Log::Info("{0}", NotifyLog());
    // Every event starts its own routine. Overlapping ones do no harm, since each assigns a fresh
    // count instead of adding to the old one.
    StartRoutine(RefreshNum());
}

engine::Routine HomeClaimBadge::RefreshNum() {
    LogRefresh(1);
    co_await engine::WaitSeconds(0.2);
    LogRefresh(2);
    // Counted after the wait, so changes made to the data in the meantime are included.
    _num = Count();
    ShowBadge(_num, numNode, numText);
}

const char* ButtonAchieve::EventName() const { return NotificationCenter::CLAIM_ACHIEVE; }

void ButtonAchieve::LogRefresh(int step) const { engine::Log::Info("ButtonAchieve.RefreshNum {0}", step); }

const char* ButtonChallenge::EventName() const { return NotificationCenter::CLAIM_CHALLENGE; }

int32_t ButtonChallenge::Count() const {
    ChallengeController* challenges = ChallengeController::instance.get();
    // Without the challenge service the count is 0, which hides the badge.
    return challenges ? challenges->NotiNum() : 0;
}

// ---- registration ---------------------------------------------------------------------------------------

void ButtonHome::Reflect(engine::ClassBuilder<ButtonHome>& c) {
    using B = ButtonHome;
    // The registered names are strings of their own, so renaming a member in C++ does not change
    // them.
    c.base<engine::Component>()
        .field("icon", &B::icon)
        .field("nodeLock", &B::nodeLock)
        .field("iconLock", &B::iconLock)
        .field("textLock", &B::textLock)
        .field("textHighScore", &B::textHighScore)
        .field("singleMode", &B::singleMode)
        .field("levelLimit", &B::levelLimit)
        .field("stars", &B::stars)
        .field("isLocked", &B::isLocked)
        .method("OnClick", &B::OnClick);
}

void ButtonFunky::Reflect(engine::ClassBuilder<ButtonFunky>& c) {
    using B = ButtonFunky;
    c.base<engine::Component>()
        .field("nodeLock", &B::nodeLock)
        .field("iconLock", &B::iconLock)
        .field("textLock", &B::textLock)
        .field("funkyMode", &B::funkyMode)
        .field("levelLimit", &B::levelLimit)
        .field("isLocked", &B::isLocked)
        .method("OnClick", &B::OnClick);
}

void HomeMiniGames::Reflect(engine::ClassBuilder<HomeMiniGames>& c) {
    c.base<engine::Component>()
        .field("availableNode", &HomeMiniGames::availableNode)
        .field("availableNum", &HomeMiniGames::availableNum)
        .field("cdText", &HomeMiniGames::cdText)
        .method("Refresh", &HomeMiniGames::Refresh);
}

void HomeSinglePanel::Reflect(engine::ClassBuilder<HomeSinglePanel>& c) { c.base<engine::Component>(); }

template <class B>
void ReflectBadge(engine::ClassBuilder<B>& c) {
    // The three fields are declared in HomeClaimBadge, so their member pointers have the base's
    // type. The casts turn them into pointers to members of B, the type this builder is for.
    c.template base<engine::Component>()
        .field("_num", static_cast<int32_t B::*>(&B::_num))
        .field("numNode", static_cast<engine::Ref<engine::GameObject> B::*>(&B::numNode))
        .field("numText", static_cast<engine::Ref<engine::Text> B::*>(&B::numText));
}

void ButtonAchieve::Reflect(engine::ClassBuilder<ButtonAchieve>& c) { ReflectBadge(c); }
void ButtonChallenge::Reflect(engine::ClassBuilder<ButtonChallenge>& c) { ReflectBadge(c); }

}  // namespace swish
