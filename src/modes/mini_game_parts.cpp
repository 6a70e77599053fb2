/*
 * Gives the mini-games stateless helpers for the fixed points of a run. The id returned by Open
 * ties the two ends together: the caller keeps it and hands it back to Close, which updates that
 * same journal row. The scene services (sounds, events, booking, challenges) are looked up at each
 * call and skipped when absent, so the journal work goes on without them.
 */
#include "src/modes/mini_game_parts.h"

#include "src/common/common_util.h"
#include "src/common/event_controller.h"
#include "src/common/sound_controller.h"
#include "src/common/time_manager.h"
#include "src/config/enums.h"
#include "src/data/data_challenge.h"
#include "src/data/data_mini_game.h"
#include "src/data/data_player.h"
#include "src/game/ball.h"
#include "src/game/shooter.h"
#include "src/modes/game_controller.h"
#include "src/progression/booking_controller.h"
#include "src/progression/challenge_controller.h"

#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/ui/graphic.h"

namespace swish {

namespace {
// The object is held by Ref and looked up again after the wait, because it may have gone while the
// routine slept.
engine::Routine HideAfter(engine::Ref<engine::GameObject> obj, float seconds) {
    co_await engine::WaitSeconds(seconds);
    if (engine::GameObject* o = obj.get()) o->SetActive(false);
}
}  // namespace

int64_t MiniGameRun::Open(int32_t levelCode, int32_t balls) {
    const int64_t id = DataMiniGame::getInstance().Add(levelCode, balls);
    engine::Log::Info("MiniGameRun.Open {0} row {1}", levelCode, id);
    // Comes after Add, since the new row must exist before its upload is tried.
    if (BookingController* b = BookingController::instance.get()) b->TryReportMini();
    if (ChallengeController* c = ChallengeController::instance.get()) c->Post(ChallengeType::MINI, levelCode, 1);
    return id;
}

void MiniGameRun::PlayGoalSounds(const BallResultData& result) {
    SoundController* snd = SoundController::instance.get();
    if (!snd) return;
    // Independent of the next test: a floored goal that is not clear plays the special clip and
    // the goal clip.
    if (result.special || result.floored) snd->playClearSpecialGoal();
    if (result.clear) snd->playClearGoal();
    else snd->playGoal();
}

void MiniGameRun::ShowCorrection(engine::Component* owner, engine::GameObject* hint, const std::string& tag) {
    engine::Log::Info("MiniGameRun.ShowCorrection {0}", tag);
    if (hint) {
        hint->SetActive(true);
        // The timer runs on owner, which must not be null when a hint is passed.
        owner->StartRoutine(HideAfter(engine::Ref<engine::GameObject>(hint), CORRECTION_SECONDS));
    }
    if (EventController* ev = EventController::instance.get()) ev->minigameCorrection(tag);
}

void MiniGameRun::OfferRate() {
    CommonUtil::ShowRatePopup([](int32_t act, int32_t star) {
        if (EventController* ev = EventController::instance.get()) ev->RateUsCb(act, star);
    });
}

void MiniGameRun::SetTexts(const std::vector<engine::Ref<engine::Text>>& texts, const std::string& value) {
    for (const auto& t : texts) SetText(t.get(), value);
}

void MiniGameRun::SetText(engine::Text* text, const std::string& value) {
    if (text) text->text = value;
}

void MiniGameRun::SetActive(engine::GameObject* obj, bool on) {
    if (obj) obj->SetActive(on);
}

std::string MiniGameRun::ReplayText(const std::vector<ShootData>& shots) {
    std::string out = "[";
    // The comma goes before each record but the first, so no shots give "[]".
    for (size_t i = 0; i < shots.size(); ++i) out += (i ? "," : "") + shots[i].ToJson();
    return out + "]";
}

void MiniGameRun::StampPlayTime(int32_t levelCode) {
    DataPlayer::getInstance().setMiniGameTime(static_cast<MiniGameMode>(levelCode), TimeManager::getDateTime());
}

void MiniGameRun::Close(GameController& gc, int64_t id, int32_t stage, int32_t rowScore, int32_t sceneScore,
                        const std::optional<std::string>& replay) {
    DataMiniGame::getInstance().Update(id, stage, rowScore, std::nullopt, replay, 1);
    // The score is set before Complete, so the game ends with its final score in place.
    gc.SetScore(sceneScore);
    gc.Complete(1);
}

}  // namespace swish
