/*
 * Fills and animates the match display: names, levels and avatars, floating goal texts, the score
 * bar and the row of score blocks. An arcade board passes its identity data on to a VsPlayerInfo
 * on another object and ties its emoji bubble to the opponent's uid. The score bar remembers the
 * last score per uid, so that a repeated value causes no new pulse. Widgets are optional nearly
 * throughout: an unset reference is skipped, which lets boards with fewer parts use the same code.
 * InitNum has to run before getScoreBlock can return a block.
 */
#include "src/gamevs/vs_hud.h"

#include "src/common/common_util.h"
#include "src/common/notification_center.h"
#include "src/data/data_player.h"
#include "src/game/ball.h"
#include "src/game/shooter.h"
#include "src/gamevs/vs_emoji.h"
#include "src/main/text_animate.h"
#include "src/main/transformer.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/scene/scene_loader.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"

#include <algorithm>

namespace swish {

using engine::Vector3;

engine::Text* TextOf(engine::GameObject* obj) { return obj ? obj->GetComponent<engine::Text>() : nullptr; }

void PulseObject(engine::GameObject* obj, int32_t count) {
    if (Transformer* t = obj ? obj->GetComponent<Transformer>() : nullptr) t->ScaleImpulse(Vector3(1.3f, 1.3f, 1), 0.4f, count);
}

void ShowPlusScore(engine::GameObject* plusScoreTxt, int32_t comboScore, const BallResultData& r) {
    if (!plusScoreTxt) return;
    std::string text = "+" + std::to_string(comboScore);
    // Both values lose their fraction before use, and the distance does so before it is doubled. A
    // combo score of 3, a height of 4.8 and a distance of 6.9 give "+3", then on a new line
    // "+4+12", not "+13".
    if (r.special) text += "\n+" + std::to_string(static_cast<int32_t>(r.maxHeight));
    if (r.floored) text += "+" + std::to_string(2 * static_cast<int32_t>(r.distance));
    if (engine::Text* t = TextOf(plusScoreTxt)) t->text = text;
    plusScoreTxt->SetActive(true);
}

// ---------------------------------------------------------------------------------------------
// Identity block and the arcade board

void VsPlayerInfo::InitWith(const VsPlayerData& data) {
    if (nickname) nickname->text = data.nickname;
    if (levelText) levelText->text = std::to_string(data.level);
    if (avatar) CommonUtil::ChangeAvatarSprite(avatar.get(), data.avatarId);
}

void VsPlayerInfo::InitMe() {
    DataPlayer& me = DataPlayer::getInstance();
    if (levelText) levelText->text = std::to_string(me.Level());
    if (avatar) CommonUtil::ChangeAvatarSprite(avatar.get(), me.Avatar());
}

// Null when playerInfo is unset or carries no VsPlayerInfo; callers must test the result.
VsPlayerInfo* VsPlayerInfoArcade::info() const { return playerInfo ? playerInfo->GetComponent<VsPlayerInfo>() : nullptr; }

void VsPlayerInfoArcade::Awake() {
    if (comboNode) comboNode->SetActive(false);
}

void VsPlayerInfoArcade::OnEnable() {
    NotificationCenter::getInstance().Register("send_emoji", DelegateNoti(this, &VsPlayerInfoArcade::NotifySendEmoji));
}

void VsPlayerInfoArcade::OnDisable() {
    NotificationCenter::getInstance().UnRegister("send_emoji", DelegateNoti(this, &VsPlayerInfoArcade::NotifySendEmoji));
}

void VsPlayerInfoArcade::InitWith(const VsPlayerData& data) {
    if (VsPlayerInfo* i = info()) i->InitWith(data);
    if (ballsCountTxt) ballsCountTxt->text = "10";
    // The bubble compares this uid with the sender of each emoji event, so it must be set before
    // the opponent's emojis can show through the bus.
    if (auto* bubble = emojiDialog ? emojiDialog->GetComponent<EmojiDialog>() : nullptr) bubble->uid = data.Uid;
}

void VsPlayerInfoArcade::InitMe() {
    // The bubble's uid is not touched here: it has to be 0, its default, to match what the picker
    // posts. The ball count text also stays as it was.
    if (VsPlayerInfo* i = info()) i->InitMe();
}

void VsPlayerInfoArcade::InitWithShooter(Shooter* shooter) {
    for (engine::GameObject* text : {plusScoreTxt.get(), plusBallTxt.get(), plusDotsTxt.get()})
        if (auto* anim = text ? text->GetComponent<TextAnimate>() : nullptr) anim->SetShooter(shooter);
}

// ---------------------------------------------------------------------------------------------
// Score bar and score row

void VsScoresPk::Awake() {
    // Half full stands for an even match until the first UpdateBar.
    if (bar) bar->SetFillAmount(0.5f);
    if (scoreMe) scoreMe->text = "0";
    if (scoreOp) scoreOp->text = "0";
}

void VsScoresPk::UpdateBar(float val) {
    // The limits keep a piece of both sides visible: 0.95 is shown as 0.88 and 0.05 as 0.12. They
    // lie on either side of 0.5, so clamping never changes the colour chosen below. Exactly 0.5
    // takes winColor, and the colours switch at once while the fill is still moving.
    const float v = val < BAR_MIN ? BAR_MIN : std::min(val, BAR_MAX);
    for (auto& c : pkChars)
        if (c) c->color = v < 0.5f ? loseColor : winColor;
    if (bar) engine::Tween::FillAmount(bar.get(), v, BAR_SECONDS);
}

void VsScoresPk::UpdateScore(int64_t uid, int32_t score) {
    auto it = scores.find(uid);
    // An unchanged score stops here, so callers may report it repeatedly without a pulse each
    // time. The first report of a uid goes through even when it is 0, because the map has no entry
    // yet.
    if (it != scores.end() && it->second == score) return;
    scores[uid] = score;
    // The local player may be reported as 0 or by the profile's uid, and both write scoreMe. They
    // are separate keys in the map, so the same score under the other key pulses again. All other
    // uids share scoreOp, which suits a match of two.
    const bool mine = uid == 0 || uid == DataPlayer::getInstance().Uid();
    engine::Text* t = mine ? scoreMe.get() : scoreOp.get();
    if (!t) return;
    t->text = std::to_string(score);
    PulseObject(t->gameObject(), 1);
}

void VsScoresBlock::InitNum(int32_t num) {
    if (itemsRoot) CommonUtil::removeAllChildren(itemsRoot.get());
    // The old references go together with the objects they named, so getScoreBlock finds nothing
    // from an earlier row. A num of 0 or below leaves the row empty.
    scoreItems.clear();
    for (int32_t i = 0; i < num; ++i) {
        engine::GameObject* go = blockPrefab ? engine::Instantiate(blockPrefab, itemsRoot ? itemsRoot->transform() : nullptr) : nullptr;
        auto* block = go ? go->GetComponent<VsScoreBlock>() : nullptr;
        if (!block) continue;
        // The place follows the loop index: three blocks stand at -100, 100 and 300. If one could
        // not be made, its place stays free, while later blocks move up one index in scoreItems.
        go->transform()->SetLocalPosition(Vector3(FIRST_X + BLOCK_SPACING * static_cast<float>(i), 0, 0));
        scoreItems.emplace_back(block);
    }
}

VsScoreBlock* VsScoresBlock::getScoreBlock(int32_t i) const {
    // The sign is tested before the cast to size_t, which would turn -1 into a huge index. An
    // index past the row gives null.
    if (i < 0 || i >= static_cast<int32_t>(scoreItems.size())) return nullptr;
    return scoreItems[static_cast<std::size_t>(i)].get();
}

// ---------------------------------------------------------------------------------------------

void VsPlayerInfo::Reflect(engine::ClassBuilder<VsPlayerInfo>& c) {
    c.base<engine::Component>()
        .field("nickname", &VsPlayerInfo::nickname)
        .field("levelText", &VsPlayerInfo::levelText)
        .field("avatar", &VsPlayerInfo::avatar)
        .method("InitWith", &VsPlayerInfo::InitWith)
        .method("InitMe", &VsPlayerInfo::InitMe);
}

void VsPlayerInfoArcade::Reflect(engine::ClassBuilder<VsPlayerInfoArcade>& c) {
    using B = VsPlayerInfoArcade;
    c.base<engine::Component>()
        .field("playerInfo", &B::playerInfo)
        .field("ballsCountTxt", &B::ballsCountTxt)
        .field("plusScoreTxt", &B::plusScoreTxt)
        .field("plusBallTxt", &B::plusBallTxt)
        .field("plusDotsTxt", &B::plusDotsTxt)
        .field("ballIcon", &B::ballIcon)
        .field("comboTxt", &B::comboTxt)
        .field("comboBonus", &B::comboBonus)
        .field("comboNode", &B::comboNode)
        .field("emojiDialog", &B::emojiDialog)
        .field("itemToUseNode", &B::itemToUseNode)
        .field("itemToUseIcon", &B::itemToUseIcon)
        .method("InitWith", &B::InitWith)
        .method("InitMe", &B::InitMe)
        .method("InitWithShooter", &B::InitWithShooter);
}

// The scores map is not registered here; it changes through UpdateScore.
void VsScoresPk::Reflect(engine::ClassBuilder<VsScoresPk>& c) {
    c.base<engine::Component>()
        .field("scoreMe", &VsScoresPk::scoreMe)
        .field("scoreOp", &VsScoresPk::scoreOp)
        .field("bar", &VsScoresPk::bar)
        .field("pkChars", &VsScoresPk::pkChars)
        .field("winColor", &VsScoresPk::winColor)
        .field("loseColor", &VsScoresPk::loseColor)
        .method("UpdateBar", &VsScoresPk::UpdateBar)
        .method("UpdateScore", &VsScoresPk::UpdateScore);
}

void VsScoreBlock::Reflect(engine::ClassBuilder<VsScoreBlock>& c) {
    c.base<engine::Component>().field("scoreText", &VsScoreBlock::scoreText);
}

void VsScoresBlock::Reflect(engine::ClassBuilder<VsScoresBlock>& c) {
    c.base<engine::Component>()
        .field("itemsRoot", &VsScoresBlock::itemsRoot)
        .field("blockPrefab", &VsScoresBlock::blockPrefab)
        .field("scoreItems", &VsScoresBlock::scoreItems)
        .method("InitNum", &VsScoresBlock::InitNum)
        .method("getScoreBlock", &VsScoresBlock::getScoreBlock);
}

}  // namespace swish
