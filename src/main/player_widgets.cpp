/*
 * Shows the stored nickname, level and experience, and animates the experience bar. ExpBar keeps a
 * shown pair (curExp, curLevel) and a target pair; AddExp moves only the targets, and Update
 * brings the shown pair closer frame by frame. On crossing a level it broadcasts a message by name
 * into levelNode, where a PlayerLevelNode rereads the stored level. The profile must therefore be
 * updated before AddExp is called.
 */
#include "src/main/player_widgets.h"

#include "src/config/orvo_game_config.h"
#include "src/data/data_player.h"

#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/ui/graphic.h"

#include <algorithm>
#include <string>

namespace swish {

namespace {
constexpr float kStepOfSpan = 0.01f;  // a level fills in about 100 frames
}

// ---- PlayerInfoNode ----

void PlayerInfoNode::Start() {
    if (playerName) playerName->text = DataPlayer::getInstance().Uname();
}

void PlayerInfoNode::Reflect(engine::ClassBuilder<PlayerInfoNode>& c) {
    c.base<engine::Component>()
        .field("playerName", &PlayerInfoNode::playerName)
        .field("playerNumber", &PlayerInfoNode::playerNumber)
        .field("teamName", &PlayerInfoNode::teamName);
}

// ---- PlayerLevelNode ----

void PlayerLevelNode::Start() { Refresh(); }

void PlayerLevelNode::Broadcast_LevelUp() {
    engine::Log::Info("Broadcast_LevelUp");
    Refresh();
}

void PlayerLevelNode::Refresh() {
    if (levelText) levelText->text = std::to_string(DataPlayer::getInstance().Level());
}

void PlayerLevelNode::Reflect(engine::ClassBuilder<PlayerLevelNode>& c) {
    // Registered under the constant that ExpBar::LevelUp broadcasts, so sender and receiver cannot
    // drift apart in spelling.
    c.base<engine::Component>()
        .field("levelText", &PlayerLevelNode::levelText)
        .method(LEVEL_UP, &PlayerLevelNode::Broadcast_LevelUp);
}

// ---- ExpBar ----

void ExpBar::Start() {
    const DataPlayer& player = DataPlayer::getInstance();
    // Shown and target values start equal, so nothing animates until AddExp raises the target.
    curExp = targetExp = static_cast<float>(player.Exp());
    curLevel = targetLevel = player.Level();
    SpanLevel();
    ShowFill(static_cast<float>(player.Exp() - expFloor) / static_cast<float>(expCeil - expFloor));
    RefreshText();
}

// Must run after each change of curLevel. For a level from 100 to 300 the step is 2, so larger
// levels fill faster but take as many frames.
void ExpBar::SpanLevel() {
    expFloor = OrvoGameConfig::level2Exp(curLevel - 1);
    expCeil = OrvoGameConfig::level2Exp(curLevel);
    expStep = static_cast<float>(expCeil - expFloor) * kStepOfSpan;
}

void ExpBar::AddExp() {
    const DataPlayer& player = DataPlayer::getInstance();
    targetExp = static_cast<float>(player.Exp());
    targetLevel = player.Level();
}

void ExpBar::TestAddExp(int32_t addExp) {
    DataPlayer::getInstance().AddExp(addExp, "");
    AddExp();
}

void ExpBar::Update() {
    // While levels remain, at most one is gained per frame. With a span of 100 to 300 and a target
    // of 350, 299 becomes 301, the level rises, and the extra point carries over into the next
    // level. The second branch finishes within the last level.
    if (curLevel < targetLevel) {
        Advance();
        // At the level's end (reached, not only passed: the target may sit exactly on it).
        if (curExp >= static_cast<float>(expCeil)) LevelUp();
        RefreshText();
    } else if (curExp < targetExp) {
        Advance();
        RefreshText();
    }
}

void ExpBar::Advance() {
    // Capped at the target, so the last step may be shorter than expStep.
    curExp = std::min(curExp + expStep, targetExp);
    ShowFill((curExp - static_cast<float>(expFloor)) / static_cast<float>(expCeil - expFloor));
}

void ExpBar::LevelUp() {
    ShowFill(0);
    // Raised before SpanLevel, which computes the new bounds from curLevel.
    ++curLevel;
    SpanLevel();
    if (engine::GameObject* node = levelNode.get()) node->BroadcastMessage(PlayerLevelNode::LEVEL_UP);
}

void ExpBar::ShowFill(float fill) {
    // A level without a span (level 0 of an unread profile) shows full rather than NaN.
    if (!(fill == fill)) fill = 1;
    if (fillImage) fillImage->SetFillAmount(fill);
}

void ExpBar::RefreshText() {
    if (!progText) return;
    // Both numbers count from the level's start, and the cast drops fractions: 150.6 in a level
    // from 100 to 300 reads "50/200".
    progText->text = std::to_string(static_cast<int64_t>(curExp - static_cast<float>(expFloor))) + "/" +
                     std::to_string(expCeil - expFloor);
}

void ExpBar::Reflect(engine::ClassBuilder<ExpBar>& c) {
    using E = ExpBar;
    c.base<engine::Component>()
        .field("fillImage", &E::fillImage)
        .field("levelNode", &E::levelNode)
        .field("curExp", &E::curExp)
        .field("targetExp", &E::targetExp)
        .field("expStep", &E::expStep)
        .field("curLevel", &E::curLevel)
        .field("targetLevel", &E::targetLevel)
        .field("progText", &E::progText)
        .field("expFloor", &E::expFloor)
        .field("expCeil", &E::expCeil)
        .method("AddExp", &E::AddExp)
        .method("TestAddExp", &E::TestAddExp);
}

}  // namespace swish
