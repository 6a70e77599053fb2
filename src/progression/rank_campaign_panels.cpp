/*
 * Drives the campaign's two boards through one cycle. Enabling a panel registers it for its
 * board's event and asks RankController to fetch; when the event arrives, the panel rebuilds its
 * rows from the controller's cached list. The event itself brings no rows, at most the number of
 * the level it concerns. A request shows the loading node and a rebuild hides it, so wherever both
 * run the rebuild has to come first.
 */
#include "src/progression/rank_campaign_panels.h"

#include "src/common/generic_dictionary.h"
#include "src/common/notification_center.h"
#include "src/common/sound_controller.h"
#include "src/levels/level_controller.h"
#include "src/progression/rank_board.h"
#include "src/progression/rank_controller.h"
#include "src/progression/rank_items.h"

namespace swish {
namespace {
void ClickSound() {
    if (SoundController* s = SoundController::instance.get()) s->playButton();
}
}  // namespace

// ---- RankLevelPanel ----

void RankLevelPanel::Awake() {
    RemoveRows(content.get());
    // Outside the campaign scene (a template shown elsewhere) the level set in the scene stays.
    if (LevelController* lc = LevelController::instance.get()) level = lc->_level;
    InitLevel(level);
}

// Registering comes before the request, so the panel is already listening when the reply's event
// is posted. OnDisable has to name the same event, object and method to undo it.
void RankLevelPanel::OnEnable() {
    NotificationCenter::getInstance().Register(NotificationCenter::RANK_RECEIVE,
                                               DelegateNoti(this, &RankLevelPanel::OnRankReceive));
    Request();
}

void RankLevelPanel::OnDisable() {
    NotificationCenter::getInstance().UnRegister(NotificationCenter::RANK_RECEIVE,
                                                 DelegateNoti(this, &RankLevelPanel::OnRankReceive));
}

// Rows cached by an earlier request appear at once and the request then refreshes them. With the
// two calls swapped, the rebuild would hide the loading node while the reply is still awaited.
void RankLevelPanel::InitLevel(int32_t l) {
    level = l;
    reCreateList();
    Request();
}

void RankLevelPanel::RequestForLevel() { Request(); }

void RankLevelPanel::Request() {
    SetShown(loadingNode.get(), true);
    if (RankController* r = RankController::instance.get()) r->RequestForLevel(level);
}

// The panel is switched off, not destroyed, so its level stays set for the next showing.
void RankLevelPanel::Close() {
    gameObject()->SetActive(false);
    ClickSound();
}

// The old rows go before any early return, so a level with nothing cached shows an empty strip and
// not the rows of the level before it.
void RankLevelPanel::reCreateList() {
    SetShown(loadingNode.get(), false);
    RemoveRows(content.get());
    RankController* service = RankController::instance.get();
    if (!service) return;
    const auto& rows = service->getRankLevel(level);
    if (rows.empty()) return;
    const int own = RebuildRows<RankPracticeItem>(content.get(), itemPre, rows);
    // A panel that is not active gets its rows but starts no scroll routine.
    if (!isActiveAndEnabled()) return;
    // The strip moves left: the own row's offset, clamped to the overflow beyond the viewport.
    const float x = -ScrollTarget(static_cast<int>(rows.size()), static_cast<float>(itemWidth),
                                  ViewSize(scrollView.get(), ScrollAxis::X), own);
    StartRoutine(ScrollAtEndOfFrame(content, ScrollAxis::X, x));
}

// Practice boards post the same event with their mode code under "level", so the number must match
// before the strip is rebuilt. An event without a level reads as -1.
void RankLevelPanel::OnRankReceive(const GenericDictionary& bag) {
    if (bag.GetValueInt("level", -1) == level) reCreateList();
}

void RankLevelPanel::Reflect(engine::ClassBuilder<RankLevelPanel>& c) {
    using P = RankLevelPanel;
    c.base<engine::Component>()
        .field("scrollView", &P::scrollView)
        .field("content", &P::content)
        .field("itemPre", &P::itemPre)
        .field("loadingNode", &P::loadingNode)
        .field("level", &P::level)
        .field("itemWidth", &P::itemWidth)
        .method("InitLevel", &P::InitLevel)
        .method("RequestForLevel", &P::RequestForLevel)
        .method("Close", &P::Close);
}

// ---- RankStagePanel ----

void RankStagePanel::Awake() { RemoveRows(content.get()); }

void RankStagePanel::OnEnable() {
    NotificationCenter::getInstance().Register(NotificationCenter::RANK_STAGE_RECEIVE,
                                               DelegateNoti(this, &RankStagePanel::OnStageReceive));
    RequestForStage();
}

void RankStagePanel::OnDisable() {
    NotificationCenter::getInstance().UnRegister(NotificationCenter::RANK_STAGE_RECEIVE,
                                                 DelegateNoti(this, &RankStagePanel::OnStageReceive));
}

void RankStagePanel::RequestForStage() {
    SetShown(loadingNode.get(), true);
    if (RankController* r = RankController::instance.get()) r->RequestForStage();
}

void RankStagePanel::Close() {
    gameObject()->SetActive(false);
    ClickSound();
}

void RankStagePanel::reCreateList() {
    SetShown(loadingNode.get(), false);
    RemoveRows(content.get());
    RankController* service = RankController::instance.get();
    if (!service) return;
    const auto& rows = service->getRankStage();
    if (rows.empty()) return;
    // When the player is not on the board own is 0, so the list is scrolled for its first row.
    const int own = RebuildRows<RankStageItem>(content.get(), itemPre, rows);
    if (!isActiveAndEnabled()) return;
    // The offset stays positive here: a vertical list moves up to bring later rows into view,
    // while the level strip moves left and needs a negative x.
    const float y = ScrollTarget(static_cast<int>(rows.size()), static_cast<float>(itemHeight),
                                 ViewSize(scrollView.get(), ScrollAxis::Y), own);
    StartRoutine(ScrollAtEndOfFrame(content, ScrollAxis::Y, y));
}

// There is a single stage board, so the event needs no level and every one leads to a rebuild.
void RankStagePanel::OnStageReceive(const GenericDictionary&) { reCreateList(); }

void RankStagePanel::Reflect(engine::ClassBuilder<RankStagePanel>& c) {
    using P = RankStagePanel;
    c.base<engine::Component>()
        .field("scrollView", &P::scrollView)
        .field("content", &P::content)
        .field("itemPre", &P::itemPre)
        .field("loadingNode", &P::loadingNode)
        .field("itemHeight", &P::itemHeight)
        .method("RequestForStage", &P::RequestForStage)
        .method("Close", &P::Close);
}

}  // namespace swish
