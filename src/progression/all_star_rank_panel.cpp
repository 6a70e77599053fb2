/*
 * Runs the season panel from the group shown in its info node, which supplies mode, season, league
 * and own row. Refresh, called by InitWith and then by a loop every second, derives the visible
 * action afresh from the server clock, so no state is kept between calls. Playing hands the
 * group's values to the service and loads the game scene. Claiming pays through one transaction,
 * starts the close, plays a league change if the rank earned one and asks the service for the next
 * season.
 */
#include "src/progression/all_star_rank_panel.h"

#include "src/common/common_util.h"
#include "src/common/notification_center.h"
#include "src/common/sound_controller.h"
#include "src/common/ui_controller.h"
#include "src/data/data_all_star.h"
#include "src/data/data_booking.h"
#include "src/data/data_player.h"
#include "src/data/db_controller.h"
#include "src/main/balance_nodes.h"
#include "src/main/menu_controller.h"
#include "src/main/ui_util.h"
#include "src/progression/all_star_controller.h"
#include "src/progression/all_star_rank_info_node.h"
#include "src/progression/button_all_star.h"
#include "src/progression/rank_row_util.h"

#include "engine/anim/animator.h"
#include "engine/log/log.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

namespace swish {

namespace {
constexpr float kFlightScale = 2;  // the claimed gems fly at twice the icon size
}  // namespace

void AllStarRankPanel::InitWith(AllStarMode mode, int32_t season, int32_t leagueLevel, int64_t groupId,
                                int64_t itemId, const std::vector<AllStarRankDataItem>* dataItems) {
    groupItemId = itemId;
    // The node comes before Refresh, which reads season and mode from it.
    if (rankInfoNode) rankInfoNode->InitWith(mode, season, leagueLevel, groupId, dataItems);
    Refresh();
}

void AllStarRankPanel::OnEnable() {
    // Play stays hidden until a Refresh has confirmed that a game is allowed.
    SetShown(playButton ? playButton->gameObject() : nullptr, false);
    NotificationCenter::getInstance().Register(NotificationCenter::ALLSTAR_RANK_RECEIVE,
                                               DelegateNoti(this, &AllStarRankPanel::NotifyRankReceive));
}

void AllStarRankPanel::OnDisable() {
    NotificationCenter::getInstance().UnRegister(NotificationCenter::ALLSTAR_RANK_RECEIVE,
                                                 DelegateNoti(this, &AllStarRankPanel::NotifyRankReceive));
}

// The loop begins here and not in InitWith, so a second InitWith refreshes at once without adding
// another loop.
void AllStarRankPanel::Start() { StartRoutine(RefreshLoop()); }

engine::Routine AllStarRankPanel::RefreshLoop() {
    co_await engine::WaitRealSeconds(0.1);
    for (;;) {
        Refresh();
        co_await engine::WaitRealSeconds(1.0);
    }
}

// Only logs a reply for another mode; the info node listens to the same notification and takes
// matching rows itself.
void AllStarRankPanel::NotifyRankReceive(const GenericDictionary&) {
    AllStarController* service = AllStarController::instance.get();
    if (service && rankInfoNode && service->currentMode != rankInfoNode->mode)
        engine::Log::Info("AllStarRankPanel.NotifyRankReceive {0} != {1}", static_cast<int32_t>(service->currentMode),
                          static_cast<int32_t>(rankInfoNode->mode));
}

void AllStarRankPanel::Refresh() {
    engine::Log::Info("AllStarRankPanel.Refresh");
    // Everything is hidden first and each path below shows just its own part, so an early return
    // without server time leaves no action on offer.
    SetShown(playButton ? playButton->gameObject() : nullptr, false);
    SetShown(claimButton ? claimButton->gameObject() : nullptr, false);
    SetShown(claimHint.get(), false);
    SetShown(waitToEndHint.get(), false);
    SetShown(nextStartIn.get(), false);
    if (!TimeManager::IsServerTimeKnown()) {
        engine::Log::Info("AllStarRankPanel.Refresh connection lost");
        return;
    }
    if (!rankInfoNode) return;
    const int32_t season = rankInfoNode->season;
    // This test has to come first: the end time and play checks below make sense only for today's
    // season.
    if (!AllStarController::isSeasonLatest(season)) {
        engine::Log::Info("AllStarRankPanel.Refresh Not lastest season");
        SetShown(claimButton ? claimButton->gameObject() : nullptr, true);
        SetShown(claimHint.get(), true);
        return;
    }
    const DateTime now = TimeManager::getDateTime();
    // 23:15:00 itself already counts as ended. At 23:30 the time left to midnight is 1,800,000 ms.
    if (now >= AllStarController::SeasonEndTime(season)) {
        SetShown(nextStartIn.get(), true);
        if (nextStartInCd) nextStartInCd->text = FormatHms(AllStarController::SeasonNextTime(season).ms - now.ms);
        return;
    }
    // Every status other than OK, not just a used-up play count, shows the wait hint in place of
    // the button.
    const bool playable = ButtonAllStar::checkCouldStatus(rankInfoNode->mode) == MiniGameCouldStatus::OK;
    SetShown(playButton ? playButton->gameObject() : nullptr, playable);
    SetShown(waitToEndHint.get(), !playable);
}

void AllStarRankPanel::ClickPlay() {
    AllStarController* service = AllStarController::instance.get();
    if (!service || !rankInfoNode) return;
    if (groupItemId <= 0) {
        // A game without a group entry would count for no one.
        engine::Log::Error("AllStarRankPanel.ClickPlay no group item in group {0}", rankInfoNode->groupId);
        return;
    }
    // The service outlives the scene change and this panel does not, so all five values have to be
    // stored before EnterScene.
    service->playGroupItemId = groupItemId;
    service->playGroupId = rankInfoNode->groupId;
    service->playMode = rankInfoNode->mode;
    service->playLeagueLevel = rankInfoNode->leagueLevel;
    service->playSeason = rankInfoNode->season;
    CommonUtil::EnterScene(PLAY_SCENE);
}

void AllStarRankPanel::ClickClaim() {
    // Once closing has begun a further click is dropped; otherwise it would start another close
    // and another season request.
    if (!rankInfoNode || closing_) return;
    const auto& me = rankInfoNode->meRankDataItem;
    if (!me) {
        // Without its own row the group says nothing of the player's rank: nothing to pay.
        engine::Log::Error("AllStarRankPanel.ClickClaim no own row in group {0}", rankInfoNode->groupId);
        return;
    }
    // League and rank are copied here, because the node's own entry is replaced whenever its list
    // is rebuilt.
    const int32_t league = rankInfoNode->leagueLevel;
    const int32_t rank = me->rank;
    auto row = DataAllStar::getInstance().queryByGroupItemId(groupItemId);
    bool pay = true;
    // A missing or already rewarded journal row only turns the payment off. The panel still closes
    // and moves on to the next season, so the player is not stuck on a finished one.
    if (!row) {
        engine::Log::Error("AllStarRankPanel.ClickClaim null==localRecord");
        pay = false;
    } else if (row->isRewarded()) {
        engine::Log::Error("AllStarRankPanel.ClickClaim already rewarded");
        pay = false;
    }
    if (pay) {
        // The claim is stamped with server time, so without it nothing is booked and the panel
        // stays open for another try.
        if (!TimeManager::IsServerTimeKnown()) {
            if (UIController* ui = UIController::instance.get()) ui->ShowMsgDialog("Network error", 3);
            return;
        }
        const int32_t gems = AllStarController::gemReward(league, rank);
        // A failed booking returns before the button is disabled and before closing_ is set, so
        // the claim can be clicked again.
        if (!PayClaim(row->id, gems)) return;
        FlyGems(gems);
        if (claimButton) claimButton->SetInteractable(false);
    }
    AllStarController* service = AllStarController::instance.get();
    if (AllStarController::CanUpgrade(league, rank)) {
        CloseAfter(0);
        if (service) service->ShowUpgrade();
    } else if (AllStarController::CanDowngrade(league, rank)) {
        CloseAfter(0);
        if (service) service->ShowDowngrade();
    } else {
        // With neither change the panel goes after 2 s in all: 1 s of delay, then 1 s after the
        // "close" trigger.
        CloseAfter(1);
    }
    // Sent whether or not gems were paid. The node can still be read here, since CloseRoutine
    // destroys the panel no sooner than 1 s after it starts.
    if (service) service->RequestNextSeason(rankInfoNode->mode);
}

bool AllStarRankPanel::PayClaim(int64_t rowId, int32_t gems) {
    Transaction t(DBController::getCon(), "AllStarRankPanel.ClickClaim");
    // The chain stops at the first failure, and Commit stands last, so it is reached only when
    // both the stamp and the gems have gone through. Moving it forward could leave a row marked as
    // rewarded without its gems.
    const bool ok = t.ok() && DataAllStar::getInstance().UpdateClaim(rowId, TimeManager::getDateTime()) &&
                    DataPlayer::getInstance().AddGem(gems, static_cast<int32_t>(BookingEventType::ALLSTAR_RANK_REWARD),
                                                     "", true) &&
                    t.Commit();
    if (!ok) engine::Log::Error("AllStarRankPanel.ClickClaim the claim of row {0} was not booked", rowId);
    return ok;
}

void AllStarRankPanel::FlyGems(int32_t gems) {
    engine::Log::Info("AllStarRankPanel.ClickClaim paid {0} gems", gems);
    GemNode* counter = GemNode::instance.get();
    MenuController* menu = MenuController::instance.get();
    // Display only: the gems are booked by now, so a missing counter or overlay skips the flight
    // and costs the player nothing.
    if (!counter || !counter->iconGem || !claimButton || !menu || !menu->panelOverlay) return;
    UIUtil::MoneyMoveAnim(MoneyType::GEM, gems, claimButton->transform()->position(),
                          counter->iconGem->transform()->position(), menu->panelOverlay.get(), kFlightScale);
}

void AllStarRankPanel::CloseAfter(float delaySeconds) {
    if (SoundController* s = SoundController::instance.get()) s->playButton();
    // Set before the routine starts and not cleared again, which blocks ClickClaim for the rest of
    // the panel's life.
    closing_ = true;
    StartRoutine(CloseRoutine(delaySeconds));
}

engine::Routine AllStarRankPanel::CloseRoutine(float delaySeconds) {
    if (delaySeconds > 0) co_await engine::WaitRealSeconds(delaySeconds);
    // The animator is optional; without one the panel simply disappears after the same second.
    if (auto* anim = gameObject()->GetComponent<engine::Animator>()) anim->SetTrigger("close");
    co_await engine::WaitRealSeconds(1.0);
    engine::Destroy(gameObject());
}

// PayClaim is not exposed, so a reflected caller can reach the payment only through ClickClaim and
// its checks.
void AllStarRankPanel::Reflect(engine::ClassBuilder<AllStarRankPanel>& c) {
    using P = AllStarRankPanel;
    c.base<engine::Component>()
        .field("rankInfoNode", &P::rankInfoNode)
        .field("playButton", &P::playButton)
        .field("claimButton", &P::claimButton)
        .field("claimHint", &P::claimHint)
        .field("waitToEndHint", &P::waitToEndHint)
        .field("nextStartIn", &P::nextStartIn)
        .field("nextStartInCd", &P::nextStartInCd)
        .field("groupItemId", &P::groupItemId)
        .method("Refresh", &P::Refresh)
        .method("ClickPlay", &P::ClickPlay)
        .method("ClickClaim", &P::ClickClaim)
        .method("ClickClose", &P::ClickClose)
        .method("CloseAfter", &P::CloseAfter);
}

}  // namespace swish
