/*
 * Leads one participant through the racks of a three-point match and scores its balls. StartSites
 * loads and checks the layout and builds the racks; NextBall then advances the counters, moves the
 * figure at a new rack and prepares the ball's layout entry. RecordBall files that entry under the
 * ball's id, where Goal finds it when the ball is decided. _siteIdx, _idxInSite and _ballIdx are
 * shared by these steps, and layoutOk_ keeps NextBall from running on a bad layout.
 */
#include "src/gamevs/controller_vs_3ptr_player.h"

#include "src/config/const.h"
#include "src/game/ball.h"
#include "src/game/ball_holder.h"
#include "src/game/basketball_player.h"
#include "src/game/shooter.h"
#include "src/gamevs/controller_vs_3ptr.h"
#include "src/gamevs/mini_court_ptr3.h"
#include "src/gamevs/vs_hud.h"
#include "src/gamevs/vs_hud_modes.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/ui/graphic.h"

namespace swish {

using engine::Vector3;

// Null when the participant belongs to another timed mode or to none.
ControllerVs3Ptr* ControllerVs3PtrPlayer::ptr3Ctrlr() const { return dynamic_cast<ControllerVs3Ptr*>(timedCtrlr.get()); }

VsPlayerInfo3Ptr* ControllerVs3PtrPlayer::board3Ptr() const {
    return infoUi ? infoUi->GetComponent<VsPlayerInfo3Ptr>() : nullptr;
}

bool ControllerVs3PtrPlayer::hasFinished() const {
    // 5 sites of 5 balls make 25, so the index is past the end at 25; the last ball has index 24.
    return _ballIdx >= ControllerVs3Ptr::ballSiteNum() * ControllerVs3Ptr::NUM_PER_SITE;
}

int32_t ControllerVs3PtrPlayer::BallCountAt(int32_t site) const {
    // An unknown site counts as empty, which makes isLastBallInRack true there for any index from
    // -1 up.
    if (site < 0 || site >= static_cast<int32_t>(_levelData.positions.size())) return 0;
    return static_cast<int32_t>(_levelData.positions[static_cast<std::size_t>(site)].balls.size());
}

bool ControllerVs3PtrPlayer::isLastBallInRack() const { return _idxInSite >= BallCountAt(_siteIdx) - 1; }

bool ControllerVs3PtrPlayer::isLastBallInRack(int32_t site, int32_t idxInSite) const {
    const bool last = idxInSite >= BallCountAt(site) - 1;
    engine::Log::Info("[{0}]ControllerVs3PtrPlayer.isLastBallInRack {1} {2}", uid, site, idxInSite);
    return last;
}

// ---------------------------------------------------------------------------------------------
// Layout and racks

bool ControllerVs3PtrPlayer::LayoutFits(const LevelData& layout) {
    // NextBall indexes positions and balls without further checks and hasFinished counts on 25
    // balls, so the shape is settled here.
    const int32_t sites = ControllerVs3Ptr::ballSiteNum(), perSite = ControllerVs3Ptr::NUM_PER_SITE;
    bool fits = static_cast<int32_t>(layout.positions.size()) == sites;
    for (const LevelDataPos& p : layout.positions) fits = fits && static_cast<int32_t>(p.balls.size()) == perSite;
    if (!fits)
        engine::Log::Error("ControllerVs3PtrPlayer.LayoutFits layout '{0}' must hold {1} positions of {2} balls",
                           LevelData::ResourcePath(LAYOUT_LEVEL), sites, perSite);
    return fits;
}

bool ControllerVs3PtrPlayer::LoadLayout() {
    // Starts from an empty layout so that nothing of an earlier load remains. The fit is tested
    // just when the load succeeded.
    _levelData = LevelData();
    layoutOk_ = LevelData::LoadLevel(LAYOUT_LEVEL, _levelData) && LayoutFits(_levelData);
    return layoutOk_;
}

// Without a shooter or ring the origin is used, and the sites are then placed around it.
Vector3 ControllerVs3PtrPlayer::RingPos() const {
    engine::GameObject* ring = shooter ? shooter->Ring() : nullptr;
    return ring ? ring->transform()->position() : Vector3::zero();
}

Vector3 ControllerVs3PtrPlayer::SiteDirection(const Vector3& p) {
    // The length includes the height, so a raised offset gives a vector shorter than 1: (3, 4, 0)
    // has length 5 and yields (0.6, 0, 0). An offset of almost no length gives zero instead of a
    // division by it.
    const float len = p.magnitude();
    if (len <= 0.00001f) return Vector3::zero();
    const Vector3 d = p / len;
    return {d.x, 0, d.z};
}

void ControllerVs3PtrPlayer::BuildRacks() {
    racks.clear();
    const Vector3 R = RingPos();
    for (int32_t k = 0; k < static_cast<int32_t>(_levelData.positions.size()); ++k) {
        const LevelDataPos& site = _levelData.positions[static_cast<std::size_t>(k)];
        // Layout positions are offsets from the ring; the rack stands to the side of the site by
        // RACK_SIDE.
        const Vector3 at = R + site.pos + Beside(SiteDirection(site.pos), RACK_SIDE);
        // Five balls give four of the participant's own look and one special ball. The size test
        // keeps the unsigned subtraction from wrapping on an empty position.
        std::vector<int32_t> looks(site.balls.size() > 0 ? site.balls.size() - 1 : 0, getBallId());
        looks.push_back(Const::SPECIAL_BALL);
        _siteIdx = k;  // the rack's balls carry their site
        racks.emplace_back(CreateRack(at.x, at.y, at.z, looks));
    }
    // The loop left the index on the last rack; NextBall has to begin at the first.
    _siteIdx = 0;
}

void ControllerVs3PtrPlayer::StartSites() {
    // Done before the layout is loaded, so the board shows 0 even for a participant without racks.
    if (VsPlayerInfo3Ptr* b = board3Ptr(); b && b->scoreBlock) {
        scoreBlock = b->scoreBlock->GetComponent<VsScoreBlock>();
        if (scoreBlock && scoreBlock->scoreText) scoreBlock->scoreText->text = "0";
    }
    if (!LoadLayout()) {
        // Nothing to shoot: the participant is through and only waits for the clock.
        _ballIdx = ControllerVs3Ptr::ballSiteNum() * ControllerVs3Ptr::NUM_PER_SITE;
        return;
    }
    // Needs the checked layout, since it makes one rack per position.
    BuildRacks();
}

// ---------------------------------------------------------------------------------------------
// Balls

bool ControllerVs3PtrPlayer::NextBall() {
    if (!layoutOk_) return false;
    ballThrown = false;
    // Raised before the end test below: after ball 24 this call brings it to 25 and then returns
    // false, and that is what makes hasFinished true.
    _ballIdx += 1;
    _idxInSite += 1;
    // _currentPosIdx is -1 until the first site is entered, so the first call cannot skip it.
    // Later, index 4 becomes 5, reaches the rack's count and moves on to index 0 of the next site.
    if (_currentPosIdx >= 0 && _idxInSite >= BallCountAt(_siteIdx)) {
        if (_siteIdx + 1 >= static_cast<int32_t>(_levelData.positions.size())) return false;
        _idxInSite = 0;
        _siteIdx += 1;
    }
    engine::Log::Info("[{0}]ControllerVs3PtrPlayer.NextBall {1} {2}_{3}", uid, _ballIdx, _siteIdx, _idxInSite);
    const LevelDataPos& site = _levelData.positions[static_cast<std::size_t>(_siteIdx)];
    // The figure is moved just for the first ball of a rack and stays put for the other four.
    if (_idxInSite == 0) {
        _currentPosIdx = _siteIdx;
        const Vector3 R = RingPos();
        const Vector3 at = R + site.pos + Beside(SiteDirection(site.pos), FIGURE_SIDE);
        engine::Log::Info("[{0}]ControllerVs3PtrPlayer.NextBall pos={1} ring={2}", uid, site.pos, R);
        // The height is set to 0 whatever the ring's or the layout's height.
        if (player) player->SetPosition(Vector3(at.x, 0, at.z));
    }
    _currentBallData = site.balls[static_cast<std::size_t>(_idxInSite)];
    // The mini court follows the local participant alone.
    if (uid == 0)
        if (ControllerVs3Ptr* mode = ptr3Ctrlr(); mode && mode->court()) mode->court()->SetBallSeqIdx(_ballIdx);
    if (player) player->PickBallRight();
    return true;
}

// Null when no rack exists for the current site or the rack reference is empty, so the caller must
// expect to get no ball.
engine::GameObject* ControllerVs3PtrPlayer::TakeRackBall() {
    if (_siteIdx < 0 || _siteIdx >= static_cast<int32_t>(racks.size())) return nullptr;
    BallHolder* rack = racks[static_cast<std::size_t>(_siteIdx)].get();
    return rack ? rack->YieldBall() : nullptr;
}

void ControllerVs3PtrPlayer::OnBallTaken() {
    // Read from the counters NextBall has set, so it must run while they still describe the ball
    // just taken.
    const bool last = isLastBallInRack();
    if (Ball* ball = shooter && shooter->currentBall ? shooter->currentBall->GetComponent<Ball>() : nullptr)
        ball->SetSpecial(last);
    // The last ball of a rack sets 0, since the next one lies at another site; the others set 1.
    if (player) player->shootEndNext = last ? 0 : 1;
}

// A copy is kept by id because _currentBallData is overwritten by the next NextBall, possibly
// while this ball is still in the air.
void ControllerVs3PtrPlayer::RecordBall(int32_t ballId) { _levelBallDatas[ballId] = _currentBallData; }

bool ControllerVs3PtrPlayer::IsMoneyBall(const BallResultData& rData) const {
    const Ball* ball = rData.ball ? rData.ball->GetComponent<Ball>() : nullptr;
    // Judged by the site and index the ball carries, not by the current counters, which may
    // already be on a later ball.
    return ball && isLastBallInRack(ball->siteIdx, ball->idxInSite);
}

void ControllerVs3PtrPlayer::Goal(BallResultData rData) {
    comboGoals += 1;
    const Ball* ball = rData.ball ? rData.ball->GetComponent<Ball>() : nullptr;
    auto entry = ball ? _levelBallDatas.find(ball->ballId) : _levelBallDatas.end();
    // A ball without a recorded entry still scores, with the default score of a layout entry.
    AddScore(entry != _levelBallDatas.end() ? entry->second.score : LevelDataBall().score);
    // The decided ball's own index marks the court, as _ballIdx may have moved on; it serves just
    // when no ball came with the result.
    const int32_t ballIdx = ball ? getBallIdxById(ball->ballId) : _ballIdx;
    BallCompleted(rData, true);
    if (uid == 0)
        if (ControllerVs3Ptr* mode = ptr3Ctrlr(); mode && mode->court()) mode->court()->BallComplete(ballIdx, true);
    if (scoreBlock && scoreBlock->scoreText) {
        PulseObject(scoreBlock->scoreText->gameObject(), 1);
        // Shows the total after AddScore above has counted this goal.
        scoreBlock->scoreText->text = std::to_string(score);
    }
}

void ControllerVs3PtrPlayer::Fail(BallResultData rData) {
    // A miss ends the run of goals that Goal counts up.
    comboGoals = 0;
    const Ball* ball = rData.ball ? rData.ball->GetComponent<Ball>() : nullptr;
    const int32_t ballIdx = ball ? getBallIdxById(ball->ballId) : _ballIdx;
    BallCompleted(rData, false);
    if (uid == 0)
        if (ControllerVs3Ptr* mode = ptr3Ctrlr(); mode && mode->court()) mode->court()->BallComplete(ballIdx, false);
}

void ControllerVs3PtrPlayer::AddScore(int32_t dScore) {
    engine::Log::Info("ControllerVs3PtrPlayer.AddScore_{0} {1}", uid, dScore);
    ControllerVsRackPlayer::AddScore(dScore);
}

void ControllerVs3PtrPlayer::Reflect(engine::ClassBuilder<ControllerVs3PtrPlayer>& c) {
    using P = ControllerVs3PtrPlayer;
    // The lambda picks the overload without arguments, as the bare method name would be ambiguous.
    c.base<ControllerVsRackPlayer>()
        .property("ptr3Ctrlr", +[](P& p) { return static_cast<engine::Object*>(p.ptr3Ctrlr()); })
        .field("racks", &P::racks)
        .method("isLastBallInRack", +[](P* p) { return p->isLastBallInRack(); });
}

}  // namespace swish
