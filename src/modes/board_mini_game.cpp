/*
 * Runs a round-based game of basket boards from the first icons to the booking of the gems,
 * leaving layout and growth to virtual methods. Ball events drive it: Goal marks a ring and adds
 * its gems, and Fail, at the ball's end, decides the round from those marks. A won round goes
 * through Win to NextRound or WinALL; a lost one goes through FailGameOver to a revive offer or to
 * Lose. Both endings meet in GameEnd, which sets ended_ and so stops later goals, fails and
 * delayed balls.
 */
#include "src/modes/board_mini_game.h"

#include "src/common/random_util.h"
#include "src/common/sound_controller.h"
#include "src/data/data_achieve.h"
#include "src/data/data_mini_game.h"
#include "src/data/data_player.h"
#include "src/game/ball.h"
#include "src/game/shooter.h"
#include "src/main/ui_util.h"
#include "src/modes/game_controller.h"
#include "src/modes/mini_game_parts.h"
#include "src/modes/pyramid_reward.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/physics/cloth.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/graphic.h"
#include "engine/view/camera.h"

#include <algorithm>
#include <random>

namespace swish {

using engine::GameObject;
using engine::Vector3;

namespace {
// Searches depth first: a child's whole subtree is looked through before its next sibling, and the
// first match wins. The root's own name is not tested, and a null root gives null.
GameObject* FindDescendant(GameObject* root, std::string_view name) {
    if (!root) return nullptr;
    engine::Transform* t = root->transform();
    for (int i = 0; i < t->childCount(); ++i) {
        GameObject* child = t->GetChild(i)->gameObject();
        if (child->name() == name) return child;
        if (GameObject* found = FindDescendant(child, name)) return found;
    }
    return nullptr;
}
}  // namespace

// The range is half open: `from` can come up, `to` is excluded, and `from` must not be greater
// than `to`.
float BoardMiniGame::RandomIn(float from, float to) const {
    return std::uniform_real_distribution<float>(from, to)(RandomUtil::Generator());
}

// Gives null both for a null ring and for a ring without the component, so callers need to test
// only the result.
PyramidRewardConfig* BoardMiniGame::RewardOf(GameObject* ring) {
    return ring ? ring->GetComponent<PyramidRewardConfig>() : nullptr;
}

// ---- creation and the scene's start ------------------------------------------------------------

void BoardMiniGame::Awake() {
    gc_ = GetComponent<GameController>();
    if (!gc_) gc_ = GameController::instance;
    if (GameObject* s = GameObject::Find("Shooter")) shooter = s->GetComponent<Shooter>();
    _numGemTotal = 0;
    _distance = startDistance;
    // The start panel is left out because ShowStartPanel decides about it.
    for (GameObject* p : {revivePanel.get(), failPanel.get(), winPanel.get()}) MiniGameRun::SetActive(p, false);
    // The class name and tag come from virtual methods of the concrete game, so they replace the
    // placeholders of the field's initializer here, before any offer can be made.
    revive.params.className = ClassName();
    revive.params.adTag = Tag();
    revive.params.totalRevive = MAX_REVIVE;
}

void BoardMiniGame::OnEnable() { Subscribe(true); }
void BoardMiniGame::OnDisable() { Subscribe(false); }

// One list serves both directions, so a hook added here is also removed on disable. OnEnable
// precedes Start, so the hook on the thrower's own event depends on the lookup in Awake.
void BoardMiniGame::Subscribe(bool on) {
    Hook(Ball::OnGoal, this, &BoardMiniGame::Goal, on);
    Hook(Ball::OnFail, this, &BoardMiniGame::Fail, on);
    Hook(Shooter::OnInvalidThrow, this, &BoardMiniGame::OnInvalidThrow, on);
    if (Shooter* s = shooter.get()) Hook(s->_OnAddBall, this, &BoardMiniGame::OnAddBall, on);
    OnThrowBallHook(on);
}

// PressReviveButton hands `this` to the advertisement, which has to let go of it before the object
// is gone.
void BoardMiniGame::OnDestroy() { revive.ad.Detach(this); }

void BoardMiniGame::Start() {
    if (GameObject* s = GameObject::Find("Shooter")) shooter = s->GetComponent<Shooter>();
    _distance = startDistance;
    SceneStart();
}

void BoardMiniGame::PlayStartClip() {
    if (SoundController* snd = SoundController::instance.get()) {
        snd->StopMusic();
        snd->PlaySoundByName(StartClip(), 1);
    }
}

// Returns the ring, not the board. The ring is entered in the lists before OnBoardBuilt, so an
// override already finds it there; the reward icon comes later, from the callers' routines.
GameObject* BoardMiniGame::BuildBoard(int32_t row, int32_t x) {
    if (boardPrefabs.empty() || !sceneNode) {
        engine::Log::Warn("{0}._genBoard no board template or scene node", ClassName());
        return nullptr;
    }
    if (row >= static_cast<int32_t>(boardPrefabs.size()))
        engine::Log::Warn("{0}._genBoard no template for row {1}: the last one serves", ClassName(), row);
    // With 4 templates, row 2 uses index 2 and row 6 is held to index 3.
    const auto& prefab = boardPrefabs[std::min<size_t>(row, boardPrefabs.size() - 1)];
    GameObject* board = engine::Instantiate(prefab, sceneNode->transform());
    if (!board) return nullptr;
    board->transform()->SetLocalPosition(BoardPosition(row, x));
    GameObject* ring = FindDescendant(board, "ring");
    if (!ring) {
        engine::Log::Warn("{0}._genBoard a board without ring", ClassName());
        return nullptr;
    }
    // Levels count from 1 while rows count from 0: the board of row 2 gets level 3, which equals
    // RowNum() when three rows are in play. Fail relies on this match to recognise the top row.
    if (PyramidRewardConfig* cfg = RewardOf(ring)) cfg->level = row + 1;
    rings.emplace_back(ring);
    if (Shooter* s = shooter.get()) {
        // The thrower's list is the one that Fail, Win, DoRevive and Lose walk, so a ring missing
        // from it could not win a round.
        s->rings.emplace_back(ring);
        if (GameObject* net = FindDescendant(ring, "netCloth"))
            if (auto* cloth = net->GetComponent<engine::Cloth>()) s->nets.emplace_back(cloth);
    }
    OnBoardBuilt(ring, row);
    return ring;
}

void BoardMiniGame::genBoard(float delay, int32_t row, int32_t x) { StartRoutine(_genBoard(delay, row, x)); }

engine::Routine BoardMiniGame::_genBoard(float delay, int32_t row, int32_t x) {
    co_await engine::WaitSeconds(delay);
    // Held as a Ref because the board may be destroyed during the wait; RewardOf then gets null
    // and the icon is skipped. With a delay of 1 second the board appears at about 1.0 and its
    // icon at about 1.2.
    engine::Ref<GameObject> ring(BuildBoard(row, x));
    co_await engine::WaitSeconds(ICON_AFTER_BOARD_SECONDS);
    if (PyramidRewardConfig* cfg = RewardOf(ring.get())) {
        cfg->CreateRewardObj(rewardPrefab, IconAngle());
        OnBoardShown(ring.get());
    }
}

void BoardMiniGame::spawnBall(float delay) { StartRoutine(_spawnBall(delay)); }

engine::Routine BoardMiniGame::_spawnBall(float delay) {
    co_await engine::WaitSeconds(delay);
    // Tested after the wait, since the game may end while the ball is still due.
    if (ended_) co_return;
    if (Shooter* s = shooter.get()) {
        // The position goes in first so that the ball spawned on the next line can use it.
        s->newBallPosition = newBallPos;
        s->spawnBall(0, 0);
    }
}

// ---- start ---------------------------------------------------------------------------------------

void BoardMiniGame::ShowStartPanel() {
    GameController* gc = gc_.get();
    if (!gc) return;
    GameObject* panel = startPanel.get();
    // Without a panel there is no start button to wait for, so play begins at once, just as when
    // the player has hidden the help.
    if (!panel || HelpKey::Hidden(Tag())) gc->StartPlay();
    else panel->SetActive(true);
}

void BoardMiniGame::toggleNoShowAgain(bool) { HelpKey::Toggle(Tag()); }

void BoardMiniGame::HideStartPanel() {
    if (GameObject* p = startPanel.get(); p && p->activeSelf()) p->SetActive(false);
}

void BoardMiniGame::ChooseStart() {
    engine::Log::Info("{0}.ChooseStart", ClassName());
    HideStartPanel();
    StartRoutine(genRewardObjs());
    // Win and GameEnd write to the journal row under this id, so it has to be opened before the
    // first round ends.
    _id = MiniGameRun::Open(gc_ ? gc_->levelCode : LevelCode(), startBallsCount);
}

engine::Routine BoardMiniGame::genRewardObjs() {
    // A copy, because BuildBoard may append to `rings` while this routine waits, which could
    // invalidate the loop's iterators. Boards added later get their icon from _genBoard. Three
    // starting rings get theirs at about 0.3, 0.6 and 0.9 seconds.
    const std::vector<engine::Ref<GameObject>> start = rings;
    for (const auto& ring : start) {
        co_await engine::WaitSeconds(ICON_STEP_SECONDS);
        if (PyramidRewardConfig* cfg = RewardOf(ring.get())) cfg->CreateRewardObj(rewardPrefab, IconAngle());
    }
}

// ---- the ball ------------------------------------------------------------------------------------

void BoardMiniGame::OnAddBall(int64_t, GameObject* ball) {
    Ball* b = ball ? ball->GetComponent<Ball>() : nullptr;
    if (!b) return;
    // One ball may score in several rings, so Goal can run more than once before the Fail that
    // closes the round.
    b->multiBasket = true;
    PrepareBall(*b);
}

void BoardMiniGame::OnInvalidThrow() { MiniGameRun::ShowCorrection(this, correctionPanel.get(), Tag()); }

void BoardMiniGame::Goal(BallResultData result) {
    if (ended_ || !gc_) return;
    GameObject* ring = result.ring.get();
    PyramidRewardConfig* cfg = RewardOf(ring);
    // The mark outlives this call: Fail reads it when the ball ends, so scoring the top ring does
    // not win the round at this moment.
    if (cfg) cfg->SetGoal(true);
    const RewardItemConfig* item = cfg ? cfg->Item() : nullptr;
    const int32_t amount = item ? item->num : 0;  // every money type pays gems
    // Gems only gather here and reach the player's balance in GameEnd. With 12 gathered, a ring
    // paying 5 makes 17; a ring without an item adds 0 but still counts for the achievement.
    _numGemTotal += amount;
    engine::Log::Info("{0}.Goal level {1} +{2} total {3}", ClassName(), cfg ? cfg->level : 0, amount, _numGemTotal);
    MiniGameRun::SetText(numGemTxt.get(), std::to_string(_numGemTotal));
    DataAchieve::getInstance().Post(GoalAchieve(), 1);
    FlyPrize(amount, ring);
    MiniGameRun::PlayGoalSounds(result);
}

// Display only: the total has already been raised, so leaving early loses no gems. The ring's
// world position is projected to the screen to give the flight its start.
void BoardMiniGame::FlyPrize(int32_t amount, GameObject* ring) {
    engine::Camera* cam = engine::Camera::main();
    engine::Text* dst = numGemTxt.get();
    if (!cam || !ring || !dst || !gc_) return;
    UIUtil::CollectPrizeAnim(amount, cam->WorldToScreenPoint(ring->transform()->position()), dst->transform()->position(),
                             gc_->overlayPanel.get(), PRIZE_FLIGHT_SCALE, MoneyType::GEM);
}

// A fail naming a ring is a touch: the multi-basket ball flies on.
void BoardMiniGame::Fail(BallResultData result) {
    if (ended_ || !gc_ || result.ring) return;
    // The end texts are filled before the outcome is known, as either branch below may lead to a
    // panel that shows them.
    const std::string total = std::to_string(_numGemTotal);
    MiniGameRun::SetText(textWinGem.get(), total);
    MiniGameRun::SetText(textWinGemFinalPanel.get(), total);
    // Read before Win raises the stage, so it is the row count the ball was thrown at. With 3
    // rows, a scored ring of level 3 wins, while scored rings of levels 1 and 2 alone do not.
    const int32_t top = RowNum();
    bool won = false;
    if (Shooter* s = shooter.get())
        for (const auto& r : s->rings)
            if (PyramidRewardConfig* cfg = RewardOf(r.get()); cfg && cfg->Item() && cfg->isGoal && cfg->level >= top)
                won = true;
    engine::Log::Info("{0}.Fail rows {1} won={2}", ClassName(), top, won);
    if (won) Win();
    else FailGameOver();
}

void BoardMiniGame::Win() {
    // Raised first because WonOutright and the row count passed to NextRound are meant for the
    // stage after the win.
    stage += 1;
    if (WonOutright()) {
        WinALL();
        return;
    }
    _distance += 1;
    // The new round is set up before the marks are cleared, and only scored rings are reset; the
    // others stay as they are.
    NextRound(RowNum());
    if (Shooter* s = shooter.get())
        for (const auto& r : s->rings)
            if (PyramidRewardConfig* cfg = RewardOf(r.get()); cfg && cfg->isGoal) cfg->ResetOnNextRound();
    // Saves the stage and gems reached so far in the journal row; the player's balance is not
    // touched until GameEnd.
    DataMiniGame::getInstance().Update(_id, stage, _numGemTotal, std::nullopt, std::nullopt, 0);
}

// Needs gc_ to be set; Fail checks it before calling.
void BoardMiniGame::FailGameOver() {
    for (const auto& r : rings)
        if (PyramidRewardConfig* cfg = RewardOf(r.get()); cfg && !cfg->isGoal) cfg->SetGoal(false);
    // With MAX_REVIVE at 3, a reviveNum of 0, 1 or 2 still brings an offer, and 3 goes straight to
    // Lose.
    if (gc_->reviveNum >= MAX_REVIVE) {
        Lose();
        return;
    }
    // Copied again because MAX_REVIVE is a tunable field and may have changed since Awake.
    revive.params.totalRevive = MAX_REVIVE;
    revive.Offer(*gc_, revivePanel.get(), opNode.get());
    if (SoundController* snd = SoundController::instance.get()) snd->PlaySoundByName("fail", 1);
}

// ---- revive and the end ----------------------------------------------------------------------------

void BoardMiniGame::PressReviveButtonGem() {
    // DoRevive is passed as a callback, so the revive helper decides whether and when the run
    // resumes.
    if (gc_) revive.PressGem(*gc_, [this] { DoRevive(); });
}

void BoardMiniGame::PressReviveButton() {
    if (gc_) revive.PressAd(this, *gc_, revivePanel.get(), [this] { DoRevive(); });
}

void BoardMiniGame::PressGiveupButton() {
    MiniGameRun::SetActive(revivePanel.get(), false);
    Lose();
}

// Stage, gems and rows carry over, so the same round is played again. Unlike Win, this resets
// every ring of the thrower's list, scored or not, and the ball comes without a delay.
void BoardMiniGame::DoRevive() {
    if (!gc_) return;
    engine::Log::Info("{0}.DoRevive", ClassName());
    ReviveOffer::Revive(*gc_, revivePanel.get(), opNode.get());
    if (Shooter* s = shooter.get()) {
        s->spawnBall(0, 0);
        for (const auto& r : s->rings)
            if (PyramidRewardConfig* cfg = RewardOf(r.get())) cfg->ResetWhenRevive();
    }
}

void BoardMiniGame::Lose() {
    engine::Log::Info("{0}.Lose", ClassName());
    MiniGameRun::SetActive(failPanel.get(), true);
    // Only icons of unscored rings play the fail animation; a ring whose icon has not been created
    // yet is passed over.
    if (Shooter* s = shooter.get())
        for (const auto& r : s->rings)
            if (PyramidRewardConfig* cfg = RewardOf(r.get()); cfg && cfg->Item() && !cfg->isGoal)
                if (PyramidRewardItem* icon = cfg->rewardObj.get()) icon->SetTrigger("fail");
    GameEnd();
    if (SoundController* snd = SoundController::instance.get()) snd->playGameOver();
}

void BoardMiniGame::WinALL() {
    engine::Log::Info("{0}.WinALL", ClassName());
    // The gems are booked before the win panel and the rating offer appear, so the reward does not
    // wait for the player's answer.
    GameEnd();
    MiniGameRun::SetActive(winPanel.get(), true);
    MiniGameRun::OfferRate();
}

void BoardMiniGame::GameEnd() {
    if (ended_ || !gc_) return;
    // Set before anything is booked, so a second call, even one made from within the booking,
    // returns above. A total of 45 is therefore paid once, whichever ending comes first.
    ended_ = true;
    engine::Log::Info("{0}.GameEnd stage {1} gems {2}", ClassName(), stage, _numGemTotal);
    DataPlayer::getInstance().AddGem(_numGemTotal, static_cast<int32_t>(BookingReason()), "", true);
    MiniGameRun::Close(*gc_, _id, stage, _numGemTotal, _numGemTotal);
}

void BoardMiniGame::Reflect(engine::ClassBuilder<BoardMiniGame>& c) {
    using F = BoardMiniGame;
    // RowNum is virtual and the advertisement flag sits inside `revive`, so both are exposed
    // through small read functions instead of field pointers; the plus sign turns each lambda into
    // a plain function pointer.
    c.base<engine::Component>()
        .field("stage", &F::stage)
        .field("INIT_LEVEL", &F::INIT_LEVEL)
        .field("MAX_LEVEL", &F::MAX_LEVEL)
        .field("MAX_REVIVE", &F::MAX_REVIVE)
        .field("startBallsCount", &F::startBallsCount)
        .field("startDistance", &F::startDistance)
        .field("startPanel", &F::startPanel)
        .field("revivePanel", &F::revivePanel)
        .field("failPanel", &F::failPanel)
        .field("winPanel", &F::winPanel)
        .field("correctionPanel", &F::correctionPanel)
        .field("opNode", &F::opNode)
        .field("sceneNode", &F::sceneNode)
        .field("boardPrefabs", &F::boardPrefabs)
        .field("rewardPrefab", &F::rewardPrefab)
        .field("numGemTxt", &F::numGemTxt)
        .field("textWinGem", &F::textWinGem)
        .field("textWinGemFinalPanel", &F::textWinGemFinalPanel)
        .field("shooter", &F::shooter)
        .field("_numGemTotal", &F::_numGemTotal)
        .field("_id", &F::_id)
        .field("_distance", &F::_distance)
        .field("newBallPos", &F::newBallPos)
        .field("rings", &F::rings)
        .property("RowNum", +[](const F& f) { return f.RowNum(); })
        .property("isRewardedAdFinished", +[](const F& f) { return f.revive.ad.isRewardedAdFinished; })
        .method("ShowStartPanel", &F::ShowStartPanel)
        .method("toggleNoShowAgain", &F::toggleNoShowAgain)
        .method("HideStartPanel", &F::HideStartPanel)
        .method("ChooseStart", &F::ChooseStart)
        .method("OnInvalidThrow", &F::OnInvalidThrow)
        .method("Win", &F::Win)
        .method("FailGameOver", &F::FailGameOver)
        .method("Lose", &F::Lose)
        .method("GameEnd", &F::GameEnd)
        .method("PressReviveButtonGem", &F::PressReviveButtonGem)
        .method("PressReviveButton", &F::PressReviveButton)
        .method("PressGiveupButton", &F::PressGiveupButton)
        .method("DoRevive", &F::DoRevive)
        .method("spawnBall", &F::spawnBall);
}

}  // namespace swish
