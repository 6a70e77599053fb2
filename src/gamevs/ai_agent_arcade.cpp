/*
 * Gives a computer opponent its emojis and item plays in an arcade match, driven by the mode's
 * events. A shot result reaches two handlers, which split it by uid into the agent's own balls and
 * those of other participants. Emoji occasions run through React and showEmoji to the delayed
 * ShowLater; an own throw runs through winChance to UseItem. The uid filters need Start to have
 * filled _uid from the participant, and both powers stay 0 until InitWithData has run.
 */
#include "src/gamevs/ai_agent_arcade.h"

#include "src/common/random_util.h"
#include "src/config/const.h"
#include "src/config/orvo_game_config.h"
#include "src/game/ball.h"
#include "src/gamevs/controller_vs_arcade.h"
#include "src/gamevs/controller_vs_arcade_player.h"
#include "src/gamevs/vs_emoji.h"
#include "src/gamevs/vs_player_data.h"
#include "src/network/network_manager.h"

#include "engine/core/game_object.h"
#include "engine/log/log.h"

#include <algorithm>
#include <cmath>

namespace swish {

namespace {
constexpr float kReactDelay = 1.5f, kBeginDelay = 1.0f;  // seconds of game time
// Both limits are compared with a strict greater-than: a combo of 4 or a lead of 101 is the first
// to count.
constexpr int32_t kBusyCombo = 3, kBigLead = 100;

// Without a network manager there is no switch to ask, and items count as off.
bool ItemsOn() {
    NetworkManagerC* net = NetworkManagerC::instance.get();
    return net && net->VsItemSwitch();
}
}  // namespace

float AIAgentArcarde::Power(int32_t recordPower) { return AgentEmoji::Power(recordPower); }

void AIAgentArcarde::InitWithData(const VsPlayerData& d) {
    emojiPower = Power(d.emojiPower);
    itemPower = Power(d.itemPower);
}

// The participant's own mode comes first. The singleton is the fallback while me is still empty,
// as it can be when OnEnable runs before Start.
ControllerVsArcade* AIAgentArcarde::Mode() const {
    if (me && me->arcadeCtrlr) return me->arcadeCtrlr.get();
    return ControllerVsArcade::instance.get();
}

// Participant uid 0 is the local player; the result is null when there is no mode.
ControllerVsArcadePlayer* AIAgentArcarde::Local() const {
    ControllerVsArcade* m = Mode();
    return m ? m->getPlayerCtrl(0) : nullptr;
}

void AIAgentArcarde::TakeParticipant() {
    // A participant that was already assigned is kept; the lookup on the game object is just for
    // an empty me.
    if (!me) me = gameObject()->GetComponent<ControllerVsArcadePlayer>();
    if (me) _uid = me->uid;
}

void AIAgentArcarde::Start() {
    // Must come first, because Mode prefers the controller held by me.
    TakeParticipant();
    if (ControllerVsArcade* m = Mode())
        for (int32_t id : m->vsItemIds) usedItems[id] = 0;
}

void AIAgentArcarde::OnEnable() {
    ControllerVsArcade* m = Mode();
    if (!m) return;
    m->OnGameBegan.Add(this, &AIAgentArcarde::aiAgentEventGameBegin);
    m->OnShootThrown.Add(this, &AIAgentArcarde::aiAgentEventShootThrown);
    m->OnShootResult.Add(this, &AIAgentArcarde::aiAgentEventShootResult);
    // Second listener on the same event: this one drops the agent's own uid, the one above drops
    // the others.
    m->OnShootResult.Add(this, &AIAgentArcarde::aiAgentEventOpponentShootResult);
    // Remembered so that OnDisable unsubscribes from this very controller, even if Mode would
    // answer differently once me is set.
    listened_ = m;
}

void AIAgentArcarde::OnDisable() {
    ControllerVsArcade* m = listened_.get();
    if (!m) return;
    m->OnGameBegan.Remove(this, &AIAgentArcarde::aiAgentEventGameBegin);
    m->OnShootThrown.Remove(this, &AIAgentArcarde::aiAgentEventShootThrown);
    m->OnShootResult.Remove(this, &AIAgentArcarde::aiAgentEventShootResult);
    m->OnShootResult.Remove(this, &AIAgentArcarde::aiAgentEventOpponentShootResult);
    listened_ = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Emojis

void AIAgentArcarde::showEmoji(int32_t emojiId, float delay) {
    // Tested before Pass, so with the switch off noEmojiPoint is not handed on at all.
    if (!emojiSwitch) return;
    // Id 0 means no emoji, so a silent outcome starts no routine. The delay is given in game
    // seconds and multiplied by the time scale: 1.5 at a scale of 2 waits 3.
    if (const int32_t shown = AgentEmoji::Pass(emojiId, emojiPower, noEmojiPoint))
        StartRoutine(ShowLater(shown, delay * OrvoGameConfig::gameTimeScale));
}

engine::Routine AIAgentArcarde::ShowLater(int32_t emojiId, float seconds) {
    co_await engine::WaitSeconds(seconds);
    // The dialog is looked up after the wait, since it may have changed or gone in the meantime.
    if (emojiDialog)
        if (auto* bubble = emojiDialog->GetComponent<EmojiDialog>()) bubble->Show(emojiId);
}

void AIAgentArcarde::React(const std::vector<RandConfInt>& table, float delay) { showEmoji(RandomUtil::rand(table), delay); }

void AIAgentArcarde::aiAgentEventGameBegin() {
    // The whole part of noEmojiPoint is taken off the silent weight. At 0 silence has 30 of 46
    // (about 65%); at 20 it has 10 of 26 (about 38%).
    const int32_t n = static_cast<int32_t>(noEmojiPoint);
    React({{30 - n, 0}, {10, 2}, {3, 1}, {3, 3}}, kBeginDelay);
}

void AIAgentArcarde::aiAgentEventWin() {
    const int32_t n = static_cast<int32_t>(noEmojiPoint);
    React({{50 - n, 0}, {10, 2}, {10, 5}, {3, 1}, {3, 3}}, kReactDelay);
}

void AIAgentArcarde::aiAgentEventFail() {
    const int32_t n = static_cast<int32_t>(noEmojiPoint);
    React({{50 - n, 0}, {10, 6}, {10, 5}}, kReactDelay);
}

// The win is settled once the local player is behind and has no balls left, whatever the agent
// still holds. A tie is neither won nor lost.
bool AIAgentArcarde::hasWon() const {
    ControllerVsArcadePlayer* local = Local();
    return me && local && local->score < me->score && local->BallsCount() < 1;
}

// Mirror of hasWon: the agent is behind and out of balls. The strict score comparisons keep the
// two from being true together.
bool AIAgentArcarde::hasLost() const {
    ControllerVsArcadePlayer* local = Local();
    return me && local && me->score < local->score && me->BallsCount() < 1;
}

void AIAgentArcarde::aiAgentEventShootResult(int64_t uid, BallResultData data) {
    if (uid != _uid) return;
    const int32_t n = static_cast<int32_t>(noEmojiPoint);
    // The win draw does not end the handler, so a single ball can lead to two draws: one for the
    // win and one for the ball itself.
    if (hasWon()) aiAgentEventWin();
    // A miss draws from emojis 6 and 5. A goal draws just when it is clear or from beyond 15
    // metres; an ordinary goal gets no draw.
    if (!data.goal) React({{50 - n, 0}, {10, 6}, {10, 5}}, kReactDelay);
    else if (data.clear || data.distance > GOOD_GOAL_DISTANCE) React({{50 - n, 0}, {10, 2}, {3, 1}, {3, 3}}, kReactDelay);
}

void AIAgentArcarde::aiAgentEventOpponentShootResult(int64_t uid, BallResultData data) {
    // What remains is any other participant's ball, not just the local player's.
    if (uid == _uid) return;
    // Stands before the goal test, so a loss is noticed after a miss as well.
    if (hasLost()) aiAgentEventFail();
    ControllerVsArcade* m = Mode();
    ControllerVsArcadePlayer* shooter = m ? m->getPlayerCtrl(uid) : nullptr;
    if (!data.goal || !shooter || !me) return;
    if (data.clear || data.distance > GOOD_GOAL_DISTANCE || shooter->ComboGoals() > kBusyCombo ||
        shooter->score - me->score > kBigLead) {
        const int32_t n = static_cast<int32_t>(noEmojiPoint);
        React({{50 - n, 0}, {10, 6}, {10, 5}}, kReactDelay);
    }
}

// ---------------------------------------------------------------------------------------------
// Items

float AIAgentArcarde::winChance() const {
    float chance = 0;
    if (hasWon()) {
        chance = 100;
    } else if (hasLost()) {
        chance = 0;
    } else {
        ControllerVsArcadePlayer* local = Local();
        const int32_t ownScore = me ? me->score : 0, localScore = local ? local->score : 0;
        const int32_t ownBalls = me ? me->BallsCount() : 0, localBalls = local ? local->BallsCount() : 0;
        // A ball in hand counts as 20 points. Leading by 20 points with one ball fewer gives d =
        // 0, an even match.
        const float d = static_cast<float>(ownScore - localScore) + 20.0f * static_cast<float>(ownBalls - localBalls);
        // n is the balls left to whoever is behind, as those are what could still turn the match.
        const int32_t n = d >= 0 ? localBalls : ownBalls;
        // The fewer balls the trailing side has, the more the lead weighs. With 120 against 100
        // points and 4 balls each, d = 20 and n = 4, so 0.1 x sqrt(6) x 20 = 4.9 and the chance is
        // 54.9. The max keeps the root at 1 or more when 9 or more balls are left, and the clamp
        // keeps the result within 0 to 100.
        chance = std::clamp(0.1f * std::sqrt(static_cast<float>(std::max(10 - n, 1))) * d, -50.f, 50.f) + 50;
    }
    engine::Log::Info("AIAgentArcade.winChance uid {0} {1}", _uid, static_cast<int32_t>(chance));
    return chance;
}

void AIAgentArcarde::aiAgentEventShootThrown(int64_t uid) {
    if (uid != _uid) return;
    engine::Log::Info("AIAgentArcarde.aiAgentEventShootThrown {0}", uid);
    ControllerVsArcade* m = Mode();
    // Without items the table would be empty and there would be nothing to draw from.
    if (!m || m->vsItemIds.empty()) return;
    std::vector<RandConfInt> table;
    // Equal weights, so the mode's items are equally likely.
    for (int32_t id : m->vsItemIds) table.emplace_back(10, id);
    const float chance = winChance();
    ControllerVsArcadePlayer* local = Local();
    const int32_t localBalls = local ? local->BallsCount() : 0;
    // p is the chance of holding back: greatest at a winChance of 50, and 0 at 0 or 100. With a
    // chance of 54.9 and 4 local balls left it is 45.1 x 0.004 x sqrt(6), about 0.44. The clamp
    // caps the root at sqrt(7), so p stays below 0.53.
    const float p = (50 - std::abs(50 - chance)) * 0.004f * std::sqrt(static_cast<float>(std::clamp(10 - localBalls, 1, 7)));
    // Target 0 is the local player. The last argument adds the itemPower draw, so passing this
    // test does not yet mean an item is played.
    if (!RandomUtil::randHit(p)) UseItem(RandomUtil::rand(table), 0, false, true);
}

bool AIAgentArcarde::UseItem(int32_t itemId, int64_t targetUid, bool force, bool power) {
    // force skips both switches and the draw. Otherwise the match switch and the agent's own must
    // be on, and with power set itemPower must hit too.
    const bool go = force || (ItemsOn() && itemSwitch && (!power || RandomUtil::randHit(itemPower)));
    if (!go || !me) return false;
    // The participant can still refuse; a refused item is not counted in usedItems.
    if (!me->UseItem(itemId, targetUid)) return false;
    usedItems[itemId] += 1;
    return true;
}

void AIAgentArcarde::Reflect(engine::ClassBuilder<AIAgentArcarde>& c) {
    using A = AIAgentArcarde;
    // usedItems and listened_ are not registered here. The unary plus turns a captureless lambda
    // into a plain function pointer.
    c.base<engine::Component>()
        .field("me", &A::me)
        .field("_uid", &A::_uid)
        .field("emojiPower", &A::emojiPower)
        .field("itemPower", &A::itemPower)
        .field("emojiSwitch", &A::emojiSwitch)
        .field("itemSwitch", &A::itemSwitch)
        .field("emojiDialog", &A::emojiDialog)
        .field("noEmojiPoint", &A::noEmojiPoint)
        .property("EmojiSwitch", +[](A& a) { return a.emojiSwitch; }, &A::SetEmojiSwitch)
        .property("ItemSwitch", +[](A& a) { return a.itemSwitch; }, &A::SetItemSwitch)
        .method("InitWithData", &A::InitWithData)
        .method("winChance", &A::winChance)
        .method("UseItem", &A::UseItem)
        .staticMethod("Power", &A::Power);
}

}  // namespace swish
