/*
 * Lets a computer opponent in a perimeter match answer events with emojis. OnEnable takes the mode
 * and subscribes, and Start fetches the participant and its uid, which the two result handlers
 * need before they react. An occasion passes through Draw for the weighted pick, showEmoji for the
 * power test and ShowLater for the delay. The silent weight of a draw comes from noEmojiPoint,
 * which showEmoji also hands to AgentEmoji::Pass.
 */
#include "src/gamevs/ai_agent_perimeter.h"

#include "src/common/random_util.h"
#include "src/config/orvo_game_config.h"
#include "src/game/ball.h"
#include "src/gamevs/controller_vs_perimeter.h"
#include "src/gamevs/controller_vs_perimeter_player.h"
#include "src/gamevs/vs_emoji.h"
#include "src/gamevs/vs_player_data.h"

#include "engine/core/game_object.h"

namespace swish {

void AIAgentPerimeter::InitWithData(const VsPlayerData& d) { emojiPower = AgentEmoji::Power(d.emojiPower); }

void AIAgentPerimeter::OnEnable() {
    // The mode must exist by now: without it nothing is subscribed, and the handlers stay silent
    // until the component is enabled again.
    ctrl = ControllerVsPerimeter::instance;
    if (!ctrl) return;
    ctrl->OnGameBegan.Add(this, &AIAgentPerimeter::aiAgentEventGameBegin);
    ctrl->OnShootResult.Add(this, &AIAgentPerimeter::aiAgentEventShootResult);
    // Both result handlers hear the same event and sort it by uid, so a ball is handled by one of
    // them.
    ctrl->OnShootResult.Add(this, &AIAgentPerimeter::aiAgentEventOpponentShootResult);
}

void AIAgentPerimeter::OnDisable() {
    // ctrl still holds the controller taken in OnEnable, so the removals match the additions even
    // if the singleton has changed.
    if (!ctrl) return;
    ctrl->OnGameBegan.Remove(this, &AIAgentPerimeter::aiAgentEventGameBegin);
    ctrl->OnShootResult.Remove(this, &AIAgentPerimeter::aiAgentEventShootResult);
    ctrl->OnShootResult.Remove(this, &AIAgentPerimeter::aiAgentEventOpponentShootResult);
}

void AIAgentPerimeter::Start() {
    me = GetComponent<ControllerVsPerimeterPlayer>();
    if (me) _uid = me->uid;
}

// Participant uid 0 is the local player.
ControllerVsPerimeterPlayer* AIAgentPerimeter::Local() const { return ctrl ? ctrl->getPlayerCtrl(0) : nullptr; }

// The draw is made first; whether it shows is the power's and the switch's.
void AIAgentPerimeter::showEmoji(int32_t emojiId, float delay) {
    // Pass gives 0 for no emoji, and then no routine starts.
    if (const int32_t shown = AgentEmoji::Pass(emojiId, emojiPower, noEmojiPoint))
        StartRoutine(ShowLater(shown, delay * OrvoGameConfig::gameTimeScale));
}

engine::Routine AIAgentPerimeter::ShowLater(int32_t emojiId, float seconds) {
    co_await engine::WaitSeconds(seconds);
    // Checked after the wait, because the dialog may be gone by then.
    if (emojiDialog)
        if (auto* bubble = emojiDialog->GetComponent<EmojiDialog>()) bubble->Show(emojiId);
}

void AIAgentPerimeter::Draw(const std::vector<RandConfInt>& table, float delay) { showEmoji(RandomUtil::rand(table), delay); }

// With N() at 0 silence weighs 30 of 46; with N() at 10 it weighs 20 of 36, about 56%.
void AIAgentPerimeter::aiAgentEventGameBegin() { Draw({{30 - N(), 0}, {10, 2}, {3, 1}, {3, 3}}, BEGIN_DELAY); }

void AIAgentPerimeter::aiAgentEventShootResult(int64_t uid, BallResultData result) {
    if (uid != _uid || !me) return;
    ControllerVsPerimeterPlayer* local = Local();
    // The match is won when the local player trails with no balls left. The ball's own draw below
    // still follows, so one result can bring two draws.
    if (local && local->score < me->score && local->BallsCount() <= 0)
        Draw({{50 - N(), 0}, {10, 2}, {10, 5}, {3, 1}, {3, 3}}, REACT_DELAY);
    // A miss and a good goal have their own tables; a plain goal from 15 metres or less draws
    // nothing.
    if (!result.goal) Draw({{50 - N(), 0}, {10, 6}, {10, 5}}, REACT_DELAY);
    else if (result.clear || result.distance > GOOD_GOAL_DISTANCE) Draw({{50 - N(), 0}, {10, 2}, {3, 1}, {3, 3}}, REACT_DELAY);
}

void AIAgentPerimeter::aiAgentEventOpponentShootResult(int64_t uid, BallResultData result) {
    if (uid == _uid || !me || !ctrl) return;
    ControllerVsPerimeterPlayer* local = Local();
    // Comes before the goal test, so a lost match is answered even when the other's ball missed.
    if (local && me->score < local->score && me->BallsCount() <= 0) Draw({{50 - N(), 0}, {10, 6}, {10, 5}}, REACT_DELAY);
    ControllerVsPerimeterPlayer* other = ctrl->getPlayerCtrl(uid);
    if (!result.goal || !other) return;
    const int32_t lead = other->score - me->score;
    // Counts from the shooter's current sequence index to the end: with 10 sites and index 8, 2
    // are left and a lead of 1 is enough. At index 7, 3 are left and the lead must exceed 5.
    const int32_t sitesLeft = ctrl->ballSeqNum() - other->BallSeqIdx();
    if (result.clear || (lead > 0 && sitesLeft < FEW_SITES_LEFT) || lead > BIG_LEAD)
        Draw({{50 - N(), 0}, {10, 6}, {10, 5}}, REACT_DELAY);
}

void AIAgentPerimeter::Reflect(engine::ClassBuilder<AIAgentPerimeter>& c) {
    using A = AIAgentPerimeter;
    // showEmoji is registered too, so an emoji can be requested by name without a draw; the power
    // test still applies.
    c.base<engine::Component>()
        .field("ctrl", &A::ctrl)
        .field("me", &A::me)
        .field("_uid", &A::_uid)
        .field("emojiPower", &A::emojiPower)
        .field("emojiDialog", &A::emojiDialog)
        .field("noEmojiPoint", &A::noEmojiPoint)
        .method("InitWithData", &A::InitWithData)
        .method("showEmoji", &A::showEmoji);
}

}  // namespace swish
