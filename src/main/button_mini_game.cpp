#include "src/main/button_mini_game.h"

#include "src/common/common_util.h"
#include "src/config/orvo_game_config.h"
#include "src/data/data_levels.h"
#include "src/data/data_mini_game.h"
#include "src/data/data_player.h"
#include "src/main/home_buttons.h"
#include "src/main/menu_controller.h"
#include "src/main/panel_locked.h"
#include "src/main/panel_mini_game_cd.h"
#include "src/modes/controller_dunk.h"
#include "src/network/profile_controller.h"

#include "engine/core/game_object.h"
#include "engine/time/time.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"

#include <algorithm>

namespace swish {
namespace {

// The newest local journal row of a mini-game: its start and its plays (stage).
struct LocalRecord {
    bool has = false;
    DateTime time = DateTime::Zero();
    int32_t plays = 0;
};
LocalRecord LatestLocal(int32_t mode) {
    auto rows = DataMiniGame::getInstance().queryLatestItems(mode, 1);
    if (rows.empty()) return {};
    return {true, rows[0].startTime, rows[0].stage};
}

bool FarAhead(DateTime playTimeServer) {
    return !ButtonMiniGame::NoRecord(playTimeServer) &&
           playTimeServer > TimeManager::getDateTime().AddDays(ButtonMiniGame::FAR_FUTURE_DAYS);
}

void SetActive(const engine::Ref<engine::GameObject>& obj, bool on) {
    if (engine::GameObject* o = obj.get()) o->SetActive(on);
}

}  // namespace

bool ButtonMiniGame::Ready() {
    ProfileController* p = ProfileController::instance.get();
    return TimeManager::IsServerTimeKnown() && p && p->userInited;
}

MiniGameCouldStatus ButtonMiniGame::checkCouldStatus(int32_t modeCode, int32_t& remainNum, int32_t maxNum,
                                                     DateTime playTimeServer, int32_t playNumServer,
                                                     bool haveLocalRecord, DateTime playTimeLocal,
                                                     int32_t playNumLocal) {
    remainNum = 0;
    OrvoGameConfig* cfg = OrvoGameConfig::instance.get();
    const int32_t limit = cfg ? cfg->getStageLimit(modeCode) : 0;
    if (!DataLevels::getInstance().hasPassedLevel(limit, StageDayMode::DAY)) return MiniGameCouldStatus::LEVEL;
    if (!Ready()) return MiniGameCouldStatus::NET;
    const DateTime now = TimeManager::getDateTime();
    if (!NoRecord(playTimeServer)) {
        if (FarAhead(playTimeServer)) return MiniGameCouldStatus::NET;
        if (playNumServer >= maxNum && CommonUtil::isSameDay(playTimeServer, now)) return MiniGameCouldStatus::TIME;
    }
    if (haveLocalRecord && CommonUtil::isSameDay(playTimeLocal, now)) {
        remainNum = maxNum - playNumLocal;
        if (remainNum <= 0) return MiniGameCouldStatus::TIME;
    }
    remainNum = std::min(maxNum - playNumServer, 1);
    return MiniGameCouldStatus::OK;
}

int64_t ButtonMiniGame::getCdTime(int32_t, DateTime playTimeServer, bool haveLocalRecord, DateTime playTimeLocal) {
    if (!TimeManager::IsServerTimeKnown()) return 0;
    const DateTime now = TimeManager::getDateTime();
    const bool playedToday =
        CommonUtil::isSameDay(playTimeServer, now) || (haveLocalRecord && CommonUtil::isSameDay(playTimeLocal, now));
    return playedToday ? now.Date().AddDays(1).ms - now.ms : 0;
}

MiniGameCouldStatus ButtonMiniGame::checkCouldStatus(int32_t mode, int32_t& remainNum) {
    remainNum = 0;
    DataPlayer& player = DataPlayer::getInstance();
    const bool dunk = mode == static_cast<int32_t>(MiniGameMode::DUNK);
    if (dunk && !player.isOpenDunk) return MiniGameCouldStatus::NET;
    const int32_t maxNum = dunk ? ControllerDunk::NumUnlockedDunk() : 1;
    const DateTime serverTime = player.getMiniGameTime(static_cast<MiniGameMode>(mode));
    const int32_t serverPlays = CommonUtil::isSameDay(serverTime, TimeManager::getDateTime())
                                    ? player.getMiniGameNum(static_cast<MiniGameMode>(mode))
                                    : 0;
    const LocalRecord local = LatestLocal(mode);
    return checkCouldStatus(mode, remainNum, maxNum, serverTime, serverPlays, local.has, local.time, local.plays);
}

int64_t ButtonMiniGame::getCdTime(int32_t mode) {
    ProfileController* p = ProfileController::instance.get();
    if (!p || !p->userInited) return 0;
    const LocalRecord local = LatestLocal(mode);
    return getCdTime(mode, DataPlayer::getInstance().getMiniGameTime(static_cast<MiniGameMode>(mode)), local.has,
                     local.time);
}

// ---- the button ---------------------------------------------------------------------------------

void ButtonMiniGame::Awake() { SetActive(availableNode, false); }

void ButtonMiniGame::Start() {
    OrvoGameConfig* cfg = OrvoGameConfig::instance.get();
    _levelLimit = cfg ? cfg->getStageLimit(miniGameMode) : 0;
    if (engine::Text* t = textLock.get()) HomeLockText::Prepare(*t, _levelLimit);
}

void ButtonMiniGame::OnEnable() { Refresh(); }

void ButtonMiniGame::Update() {
    refreshCd -= engine::Time::unscaledDeltaTime();
    if (refreshCd > 0) return;
    Refresh();
    refreshCd = 1;
}

void ButtonMiniGame::Refresh() {
    SetActive(netIcon, false);
    if (cdText) cdText->gameObject()->SetActive(false);
    SetActive(nodeLock, false);
    SetActive(availableNode, false);
    isLocked = !DataLevels::getInstance().hasPassedLevel(_levelLimit, StageDayMode::DAY);
    // The lock hint's text stays up for its 5 s while locked; an open button has none.
    if (textLock && !isLocked) textLock->gameObject()->SetActive(false);
    if (isLocked) {
        SetActive(nodeLock, true);
        return;
    }
    auto* icon = netIcon ? netIcon->GetComponent<engine::Image>() : nullptr;
    if (!Ready()) {
        SetActive(netIcon, true);
        if (icon) icon->color = engine::Color(1, 1, 1, 1);
        return;
    }
    int32_t count = 0;
    if (checkCouldStatus(miniGameMode, count) == MiniGameCouldStatus::OK) {
        SetActive(availableNode, true);
        if (availableNum) availableNum->text = std::to_string(count);
        return;
    }
    if (FarAhead(DataPlayer::getInstance().getMiniGameTime(static_cast<MiniGameMode>(miniGameMode)))) {
        SetActive(netIcon, true);
        if (icon) icon->color = engine::Color(0, 1, 0, 1);
        return;
    }
    const int64_t cd = getCdTime(miniGameMode);
    if (cdText && cd > 0) {
        cdText->gameObject()->SetActive(true);
        cdText->text = PanelMiniGameCd::Format(TimeSpan{cd});
    }
}

void ButtonMiniGame::OnClick() {
    if (isLocked) {
        ShowLockHint();
        if (MenuController* menu = MenuController::instance.get()) menu->ShowImagePointer();
        return;
    }
    switch (checkCouldStatus(miniGameMode)) {
        case MiniGameCouldStatus::TIME: MenuController::ShowMiniGameCd(getCdTime(miniGameMode)); return;
        case MiniGameCouldStatus::OK: MenuController::StartMiniGame(miniGameMode); return;
        default: return;
    }
}

void ButtonMiniGame::ShowLockHint() {
    if (engine::Text* t = textLock.get()) {
        t->gameObject()->SetActive(true);
        engine::Sequence::Create()
            .Append(engine::Tween::Fade(t, 1, 1))
            .AppendInterval(3)
            .Append(engine::Tween::Fade(t, 0, 1))
            .SetTarget(t->gameObject());
    }
    HomeLockText::ShakeLock(iconLock.get());
    MenuController* menu = MenuController::instance.get();
    if (menu && menu->panelLocked) {
        menu->panelLocked->gameObject()->SetActive(true);
        menu->panelLocked->SetLevel(_levelLimit);
    }
}

void ButtonMiniGame::Reflect(engine::ClassBuilder<ButtonMiniGame>& c) {
    using B = ButtonMiniGame;
    c.base<engine::Component>()
        .field("nodeLock", &B::nodeLock)
        .field("iconLock", &B::iconLock)
        .field("textLock", &B::textLock)
        .field("availableNode", &B::availableNode)
        .field("availableNum", &B::availableNum)
        .field("netIcon", &B::netIcon)
        .field("cdText", &B::cdText)
        .field("miniGameMode", &B::miniGameMode)
        .field("_levelLimit", &B::_levelLimit)
        .field("isLocked", &B::isLocked)
        .field("refreshCd", &B::refreshCd)
        .method("OnClick", &B::OnClick)
        .method("Refresh", &B::Refresh)
        .staticMethod("ifCould", +[](int32_t mode) { return ButtonMiniGame::ifCould(mode); })
        .staticMethod("checkCouldStatus", +[](int32_t mode) { return static_cast<int32_t>(ButtonMiniGame::checkCouldStatus(mode)); })
        .staticMethod("getCdTime", +[](int32_t mode) { return ButtonMiniGame::getCdTime(mode); });
}

}  // namespace swish
