/*
 * Decides whether an all-star mode can be played now and draws the answer on its home button. The
 * decision merges two sources, the play count reported by the server and the newest row of the
 * local journal, and leaves the daily limit itself to the check shared with the mini-game buttons.
 * Refresh hides every state node and then shows the ones that apply, while a tap asks for the
 * status again and turns it into a season request. The lock flag is the exception: the tap reuses
 * the value from the last refresh.
 */
#include "src/progression/button_all_star.h"

#include "src/common/common_util.h"
#include "src/config/orvo_game_config.h"
#include "src/data/data_all_star.h"
#include "src/data/data_levels.h"
#include "src/data/data_player.h"
#include "src/main/menu_controller.h"
#include "src/main/panel_locked.h"
#include "src/network/profile_controller.h"
#include "src/progression/all_star_controller.h"
#include "src/progression/all_star_league_title.h"
#include "src/progression/rank_row_util.h"

#include "engine/log/log.h"
#include "engine/time/time.h"
#include "engine/ui/graphic.h"

namespace swish {
namespace {

// The newest local journal row of the mode: its plays, start and whether it was rewarded.
struct LocalPlays {
    // These defaults stand for a mode without a journal row. rewarded starts as true so that a
    // player with no earlier season is not held back by an unclaimed reward.
    bool has = false;
    int32_t plays = 0;
    DateTime time = DateTime::Zero();
    bool rewarded = true;
};
LocalPlays LatestLocal(AllStarMode mode) {
    LocalPlays out;
    auto rows = DataAllStar::getInstance().queryLatestItems(static_cast<int32_t>(mode), 1);
    if (rows.empty()) return out;
    out.has = true;
    out.plays = rows[0].stage;
    out.time = rows[0].startTime;
    out.rewarded = rows[0].isRewarded();
    return out;
}

bool UserInited() {
    ProfileController* p = ProfileController::instance.get();
    return p && p->userInited;
}

}  // namespace

// Both outputs are set before the first return, so a NET result leaves 0 plays and rewarded true.
// DUNK also needs the player's dunk flag, because its play limit comes from the unlocked dunks.
MiniGameCouldStatus ButtonAllStar::checkCouldStatus(AllStarMode mode, int32_t& remainNum, bool& rewarded) {
    remainNum = 0;
    rewarded = true;
    AllStarController* service = AllStarController::instance.get();
    if (!TimeManager::IsServerTimeKnown() || !service || !service->isInited ||
        (mode == AllStarMode::DUNK && !DataPlayer::getInstance().isOpenDunk))
        return MiniGameCouldStatus::NET;
    const int32_t max = AllStarController::MaxPlayNum(mode);
    const DateTime serverTime = service->getServerPlayTime(mode);
    // The server's count matters only on the day it was made. With 1 play dated yesterday and a
    // limit of 1, the count passed on is 0 and the player has today's play again.
    const int32_t serverPlays =
        CommonUtil::isSameDay(serverTime, TimeManager::getDateTime()) ? service->getServerPlayNum(mode) : 0;
    const LocalPlays local = LatestLocal(mode);
    rewarded = local.rewarded;
    return ButtonMiniGame::checkCouldStatus(static_cast<int32_t>(mode), remainNum, max, serverTime, serverPlays,
                                            local.has, local.time, local.plays);
}

MiniGameCouldStatus ButtonAllStar::checkCouldStatus(AllStarMode mode) {
    int32_t remain = 0;
    bool rewarded = true;
    return checkCouldStatus(mode, remain, rewarded);
}

// Without the service the server time falls back to the smallest date-time, which leaves the local
// row to determine the wait.
int64_t ButtonAllStar::getCdTime(AllStarMode mode) {
    if (!UserInited()) return 0;
    AllStarController* service = AllStarController::instance.get();
    const LocalPlays local = LatestLocal(mode);
    return ButtonMiniGame::getCdTime(static_cast<int32_t>(mode),
                                     service ? service->getServerPlayTime(mode) : DateTime::Zero(), local.has,
                                     local.time);
}

// The limit is looked up once and written into the lock text. Replacing the three characters of
// "$1$" consumes the marker, so the text can be filled in only once.
void ButtonAllStar::Start() {
    OrvoGameConfig* cfg = OrvoGameConfig::instance.get();
    _levelLimit = cfg ? cfg->getStageLimit(static_cast<int32_t>(allStarMode)) : 0;
    if (textLock) {
        textLock->color.a = 0;
        const auto at = textLock->text.find("$1$");
        if (at != std::string::npos) textLock->text.replace(at, 3, std::to_string(_levelLimit));
    }
    Refresh();  // the first refresh (on enable) ran before the limit was known
}

void ButtonAllStar::OnEnable() { Refresh(); }

void ButtonAllStar::Update() {
    refreshCd -= engine::Time::unscaledDeltaTime();
    if (refreshCd > 0) return;
    // The countdown restarts at 1 instead of adding 1, so a long frame causes one refresh and not
    // a burst to catch up.
    refreshCd = 1;
    Refresh();
}

// Everything is hidden first because the branches below return early and show only their own
// nodes; without this, an icon from the previous state would stay visible.
void ButtonAllStar::Refresh() {
    SetShown(netIcon.get(), false);
    SetShown(cdText.get(), false);
    SetShown(textLock.get(), false);
    SetShown(nodeLock.get(), false);
    SetShown(availableNode.get(), false);
    // Relocking is possible: the flag is worked out again on each refresh from the current limit,
    // which is 0 until Start has run.
    isLocked = !DataLevels::getInstance().hasPassedLevel(_levelLimit, StageDayMode::DAY);
    if (isLocked) {
        SetShown(nodeLock.get(), true);
        return;
    }
    AllStarController* service = AllStarController::instance.get();
    // Past this check service is not null, which the league title at the end relies on. A DUNK
    // button whose dunks are not open still gets through and ends in the countdown branch.
    if (!TimeManager::IsServerTimeKnown() || !service || !service->isInited) {
        SetShown(netIcon.get(), true);
        if (netIcon) netIcon->color = engine::Color::white();
        return;
    }
    int32_t remain = 0;
    bool rewarded = true;
    if (checkCouldStatus(allStarMode, remain, rewarded) == MiniGameCouldStatus::OK) {
        SetShown(availableNode.get(), true);
        if (availableNum) availableNum->text = std::to_string(remain);
    } else if (cdText) {
        const int64_t cd = getCdTime(allStarMode);
        // A wait of 0 hides the text, so the button shows neither plays nor a "zero" countdown,
        // for example before the account is initialised.
        SetShown(cdText.get(), cd > 0);
        if (cd > 0) cdText->text = FormatHms(cd);
    }
    if (nodeLeague) nodeLeague->InitWithLevel(service->getLeagueLevel(allStarMode));
}

void ButtonAllStar::OnClick() {
    if (isLocked) {
        ShowLockHint();
        return;
    }
    int32_t remain = 0;
    bool rewarded = true;
    // Asked again at the tap because the drawn state can be up to a second old, and a play or
    // midnight may have passed since.
    const MiniGameCouldStatus status = checkCouldStatus(allStarMode, remain, rewarded);
    if (status == MiniGameCouldStatus::NET) return;
    AllStarController* service = AllStarController::instance.get();
    if (!service) return;
    // The condition groups as (OK and rewarded) ? 1 : 0, so a playable mode with an unclaimed
    // reward sends 0 and leads to the current season first.
    service->ClickButton(allStarMode, status == MiniGameCouldStatus::OK && rewarded ? 1 : 0);
}

// The panel belongs to the menu, so both pointers are checked and a scene without it only logs a
// warning.
void ButtonAllStar::ShowLockHint() {
    MenuController* menu = MenuController::instance.get();
    if (menu && menu->panelLocked) menu->panelLocked->SetLevel(_levelLimit);
    else engine::Log::Warn("ButtonAllStar.ShowLockHint no locked panel in this scene");
}

// The leading + turns each lambda into a plain function pointer, and the lambda for
// checkCouldStatus also selects the overload without output parameters.
void ButtonAllStar::Reflect(engine::ClassBuilder<ButtonAllStar>& c) {
    using B = ButtonAllStar;
    c.base<engine::Component>()
        .field("nodeLock", &B::nodeLock)
        .field("nodeLeague", &B::nodeLeague)
        .field("textLock", &B::textLock)
        .field("availableNode", &B::availableNode)
        .field("availableNum", &B::availableNum)
        .field("netIcon", &B::netIcon)
        .field("cdText", &B::cdText)
        .field("allStarMode", &B::allStarMode)
        .field("_levelLimit", &B::_levelLimit)
        .field("isLocked", &B::isLocked)
        .method("Refresh", &B::Refresh)
        .method("OnClick", &B::OnClick)
        .method("ShowLockHint", &B::ShowLockHint)
        .staticMethod("ifCould", +[](AllStarMode m) { return ifCould(m); })
        .staticMethod("checkCouldStatus", +[](AllStarMode m) { return static_cast<int32_t>(checkCouldStatus(m)); });
}

}  // namespace swish
