/*
 * Runs a turn-based shooting match on the match clock. Start builds the sites for the stake level,
 * registers the participants and shuffles their order; PlayStart then opens the first turn through
 * NextPlayer, which hands over to NextBall. From there BallComplete drives everything: each
 * decided ball leads to another ball, another turn or the end of the match. StepThrowClock runs
 * beside it and fails a ball still held when its window closes. Both paths share currentPlayer,
 * roundEndTime and timeUp, so a new ball must renew the window and the flag together.
 */
#include "src/gamevs/controller_vs_perimeter.h"

#include "src/common/common_util.h"
#include "src/common/random_util.h"
#include "src/config/enums.h"
#include "src/game/adaptive_camera.h"
#include "src/game/ball.h"
#include "src/game/shooter.h"
#include "src/gamevs/controller_vs_perimeter_player.h"
#include "src/gamevs/game_vs_controller.h"
#include "src/gamevs/vs_controller.h"
#include "src/gamevs/vs_hud.h"
#include "src/gamevs/vs_hud_modes.h"

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/scene/scene_loader.h"
#include "engine/time/time.h"
#include "engine/ui/graphic.h"

#include <algorithm>
#include <random>

namespace swish {

using engine::Vector3;

namespace {
// Values are rows of BASE_SITES and are used as indexes without a bounds check, so each must stay
// below its 18 rows. The three lists share their first eleven sites and differ only in what
// follows.
const std::vector<int32_t> kSites12{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13};
const std::vector<int32_t> kSites14{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 16, 13, 17};
const std::vector<int32_t> kSites16{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
}  // namespace

GameVsController* ControllerVsPerimeter::Match() const { return GameVsController::instance.get(); }

// Match time, not real time, so the throw window follows the match controller's clock. Without a
// controller it reads 0.
double ControllerVsPerimeter::Clock() const {
    GameVsController* m = Match();
    return m ? m->GameTime() : 0;
}

// ---------------------------------------------------------------------------------------------
// Lifecycle

void ControllerVsPerimeter::Awake() {
    // Set here rather than in Start, so that it is in place before the Start of objects woken
    // together with this one.
    instance = this;
    if (maxRoundTxt) maxRoundTxt->text = "/" + std::to_string(maxRound);
    for (engine::GameObject* go : {tipMyTurn.get(), matchPointHint.get()})
        if (go) go->SetActive(false);
    for (engine::Text* t : {tipOpTurn.get(), hintTxt.get()})
        if (t) t->gameObject()->SetActive(false);
}

void ControllerVsPerimeter::OnEnable() {
    if (GameVsController* m = gameObject()->GetComponent<GameVsController>()) {
        m->OnReplacePole.Add(this, &ControllerVsPerimeter::OnReplacePole);
        m->OnSimulateTimeSpan.Add(this, &ControllerVsPerimeter::SimulateTimeSpan);
        m->OnQuitEarly.Add(this, &ControllerVsPerimeter::QuitEarly);
        // The handler is a lambda, which cannot be matched by address later, so it is registered
        // under the name "CalExp" and OnDisable removes it by that name.
        m->OnCalExp.Add(this, "CalExp", [this, m] { m->matchExp = CalExp(); });
    }
}

void ControllerVsPerimeter::OnDisable() {
    if (GameVsController* m = gameObject()->GetComponent<GameVsController>()) {
        m->OnReplacePole.Remove(this, &ControllerVsPerimeter::OnReplacePole);
        m->OnSimulateTimeSpan.Remove(this, &ControllerVsPerimeter::SimulateTimeSpan);
        m->OnQuitEarly.Remove(this, &ControllerVsPerimeter::QuitEarly);
        m->OnCalExp.Remove(this, std::string("CalExp"));
    }
}

void ControllerVsPerimeter::OnDestroy() {
    // Throwers are subscribed once in Start, so they are released here and not in OnDisable;
    // disabling the component leaves those handlers in place.
    UnsubscribeThrowers();
    // Cleared only while it still points here, since another controller may already have put
    // itself in its place.
    if (instance.get() == this) instance = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Sites

std::vector<int32_t> ControllerVsPerimeter::SiteListFor(int32_t L) {
    if (L == 1) return kSites12;
    if (L == 2) return kSites14;
    // Any level other than 1 or 2 lands here, zero and negative ones included.
    return kSites16;
}

float ControllerVsPerimeter::SiteScaleFor(int32_t L) {
    // Stake 3 gives 1 - 0.03 * 2 = 0.94; from stake 5 on the max holds the factor at 1, so the
    // table never grows beyond its base size.
    return 1.0f - 0.03f * static_cast<float>(std::max(0, 5 - L));
}

void ControllerVsPerimeter::SetUpSites(int32_t L) {
    ballSeqPosIdxArr = SiteListFor(L);
    const float k = SiteScaleFor(L);
    ballSeqPosArr.clear();
    // All 18 rows are scaled, not just the listed ones, because the site list indexes this table
    // by base row. The aim dots shrink as well: 25 dots at stake 1 become 22.
    for (const SiteRow& row : BASE_SITES) ballSeqPosArr.push_back({row[0] * k, row[1] * k, row[2] * k});
}

engine::Vector2 ControllerVsPerimeter::getBallSeqPos(int32_t i) const {
    if (ballSeqPosIdxArr.empty()) return {};
    i = std::clamp(i, 0, ballSeqNum() - 1);
    // Two lookups: the site number picks a row number, and that picks the row. At stake 1 site 11
    // is row 13, so x is 6.6 * 0.88 = 5.808.
    const SiteRow& row = ballSeqPosArr[static_cast<std::size_t>(ballSeqPosIdxArr[static_cast<std::size_t>(i)])];
    return {row[0], row[1]};
}

Vector3 ControllerVsPerimeter::BallSeqPos(int32_t i) const {
    const engine::Vector2 p = getBallSeqPos(i);
    // Drawn anew on every call, so asking twice for the same site gives two heights. A caller that
    // needs the position again has to keep it.
    const float h = std::uniform_real_distribution<float>(BALL_HEIGHT_MIN, BALL_HEIGHT_MAX)(RandomUtil::Generator());
    return {SITE_SCALE * p.x, h, SITE_SCALE * p.y};
}

float ControllerVsPerimeter::getBallAimDotNum(int32_t i) const {
    if (ballSeqPosIdxArr.empty()) return 0;
    // Unlike getBallSeqPos, a negative index goes to the last site here, not to the first.
    if (i < 0 || i >= ballSeqNum()) i = ballSeqNum() - 1;
    return ballSeqPosArr[static_cast<std::size_t>(ballSeqPosIdxArr[static_cast<std::size_t>(i)])][2];
}

// ---------------------------------------------------------------------------------------------
// Set-up

void ControllerVsPerimeter::Start() {
    GameVsController* m = Match();
    if (!m) {
        engine::Log::Error("ControllerVsPerimeter.Start no match controller in the scene");
        return;
    }
    // The site list must exist before anything asks for a ball position, aim dots or the number of
    // sites; until then those queries return zeros.
    SetUpSites(m->VsLevel());
    roundStartTime = Clock();
    roundEndTime = roundStartTime + roundTimeLimit;
    RegisterParticipants();
    // Only the turn order is shuffled. playersCtrls keeps the local participant first, and the
    // score blocks and reports follow that table.
    playerTurns = CommonUtil::shuffle(playerTurns);
    HandOutScoreBlocks();
    for (const auto& [uid, p] : playersCtrls)
        if (p) p->ResetData();
    PlacePoles();
    AdaptiveCamera::AdaptCam(Vector3(20, 0, 0), {}, 0);
    StartRoutine(PlayStart());
    if (VsController* session = VsController::instance.get()) session->StartReq(0, 0);
    SubscribeThrowers();
}

void ControllerVsPerimeter::RegisterParticipants() {
    GameVsController* m = Match();
    playersCtrls.clear();
    playerTurns.clear();
    // The local participant lives in the scene and always has uid 0 and index 0; opponents are
    // instantiated below and numbered from 1.
    if (playerMe) {
        playerMe->uid = 0;
        playerMe->playerIdx = 0;
        playerMe->perimeterCtrlr = this;
        playersCtrls.Set(0, playerMe);
        m->playersCtrls[0] = playerMe.get();
        m->playerMe = playerMe.get();
        playerMe->InitMe();
        playerTurns.push_back(0);
    }
    int32_t k = 1;
    for (const VsPlayerData& record : m->getOtherPlayers()) {
        engine::GameObject* go = playerPrefab ? engine::Instantiate(playerPrefab, m->sceneObj ? m->sceneObj->transform() : nullptr) : nullptr;
        auto* p = go ? go->GetComponent<ControllerVsPerimeterPlayer>() : nullptr;
        if (!p) {
            engine::Log::Error("ControllerVsPerimeter.Start the participant template has no ControllerVsPerimeterPlayer");
            // Every opponent comes from the same template, so the remaining records would fail in
            // the same way. The match goes on with those registered so far.
            break;
        }
        go->SetName("player_" + std::to_string(record.Uid));
        playersCtrls.Set(record.Uid, p);
        m->playersCtrls[record.Uid] = p;
        if (p->shooter) m->AddShooter(record.Uid, p->shooter.get());
        p->uid = record.Uid;
        p->playerIdx = k++;
        p->perimeterCtrlr = this;
        p->InitWith(record);
        playerTurns.push_back(record.Uid);
    }
}

void ControllerVsPerimeter::HandOutScoreBlocks() {
    if (!scoresBlock) return;
    scoresBlock->InitNum(static_cast<int32_t>(playersCtrls.size()));
    int32_t i = 0;
    for (const auto& [uid, p] : playersCtrls)
        if (p) p->scoreBlock = scoresBlock->getScoreBlock(i++);
}

void ControllerVsPerimeter::PlacePoles() {
    // Every participant gets the same zero offset; NextPlayer then shows only the pole of the one
    // on turn. Start has already checked that the match controller exists.
    Match()->PlacePoles([](int32_t) { return Vector3::zero(); });
}

void ControllerVsPerimeter::SubscribeThrowers() {
    for (const auto& [uid, p] : playersCtrls) {
        if (!p || !p->shooter) continue;
        p->shooter->_OnAddBall.Add(this, &ControllerVsPerimeter::OnBallAdd);
        p->shooter->_OnThrowBall.Add(this, &ControllerVsPerimeter::OnBallThrow);
        // Remembers exactly the throwers that were subscribed, so that the release does not depend
        // on what playersCtrls holds by then.
        subscribed_.emplace_back(p->shooter.get());
    }
}

void ControllerVsPerimeter::UnsubscribeThrowers() {
    for (auto& ref : subscribed_)
        if (auto* s = dynamic_cast<Shooter*>(ref.get())) {
            s->_OnAddBall.Remove(this, &ControllerVsPerimeter::OnBallAdd);
            s->_OnThrowBall.Remove(this, &ControllerVsPerimeter::OnBallThrow);
        }
    subscribed_.clear();
}

void ControllerVsPerimeter::OnBallThrow(int64_t uid) { OnShootThrown.Raise(uid); }

engine::Routine ControllerVsPerimeter::PlayStart() {
    // The wait also lets Start finish, so the throwers are subscribed before the first ball is
    // spawned.
    co_await engine::WaitRealSeconds(START_DELAY_SECONDS);
    if (GameVsController* m = Match()) m->StartPlay();
    if (startPanel && startPanel->activeSelf()) startPanel->SetActive(false);
    NextPlayer();
    // Raised after NextPlayer, so listeners already find a current participant with its first
    // ball.
    OnGameBegan.Raise();
}

// ---------------------------------------------------------------------------------------------
// Turns

void ControllerVsPerimeter::NextPlayer() {
    GameVsController* m = Match();
    if (!m || m->isGameOver() || playerTurns.empty()) return;
    // Both indexes start at -1, so the first call yields position 0 and round 0. With three
    // participants the positions run 0, 1, 2, 0, and each return to 0 opens a new round.
    currentPlayerIdx = (currentPlayerIdx + 1) % static_cast<int32_t>(playerTurns.size());
    if (currentPlayerIdx == 0) {
        roundIdx += 1;
        if (hintTxt) hintTxt->gameObject()->SetActive(false);
    }
    // roundIdx counts from 0: with maxRound 36, rounds 0 to 35 are played and the step to 36 ends
    // the match before another turn is set up.
    if (roundIdx >= maxRound) {
        GameOver();
        return;
    }
    if (roundTxt) roundTxt->text = std::to_string(roundIdx + 1);
    currentPlayer = getPlayerCtrl(playerTurns[static_cast<std::size_t>(currentPlayerIdx)]);
    if (currentPlayer) {
        // The turn is initialised before NextBall spawns its first ball and opens the throw
        // window.
        currentPlayer->InitTurn();
        NextBall();
    }
    // Runs over the whole order rather than just the previous participant, so the first turn also
    // hides the poles of those still waiting.
    for (int64_t uid : playerTurns) {
        const bool onTurn = currentPlayer && uid == currentPlayer->uid;
        if (engine::GameObject* pole = m->getPole(uid)) pole->SetActive(onTurn);
        if (!onTurn)
            if (ControllerVsPerimeterPlayer* p = getPlayerCtrl(uid)) p->EndTurn();
    }
    if (AdaptiveCamera* cam = AdaptiveCamera::instance.get(); cam && currentPlayer) cam->shooter = currentPlayer->shooter;
    ShowTurn();
    engine::Log::Info("ControllerVsPerimeter.NextPlayer startTime {0} endTime {1}", static_cast<int64_t>(roundStartTime),
                      static_cast<int64_t>(roundEndTime));
}

void ControllerVsPerimeter::ShowTurn() {
    if (!currentPlayer) return;
    const bool mine = currentPlayer->isMe();
    const VsPlayerData* record = currentPlayer->PlayerData();
    // An opponent without a record is announced with an empty name.
    const std::string text = mine ? "Your Turn" : (record ? record->nickname : std::string()) + "'s Turn";
    if (nextPlayerHint) {
        nextPlayerHint->SetTitleText(text);
        nextPlayerHint->Show();
        nextPlayerHint->Hide(TURN_BANNER_SECONDS);
    }
    if (tipMyTurn) tipMyTurn->SetActive(mine);
    if (tipOpTurn) {
        if (!mine) tipOpTurn->text = text;
        tipOpTurn->gameObject()->SetActive(!mine);
    }
}

void ControllerVsPerimeter::NextBall() {
    if (!currentPlayer) return;
    currentPlayer->SpawnBall();
    if (currentPlayer->isTheLastBall()) StartRoutine(ShowMatchPoint());
    // Clearing the flag and moving the window belong together: a cleared flag with the old end
    // time would make the next clock step fail the new ball at once.
    timeUp = false;
    roundStartTime = Clock();
    roundEndTime = roundStartTime + roundTimeLimit;
}

engine::Routine ControllerVsPerimeter::ShowMatchPoint() {
    if (!matchPointHint) co_return;
    matchPointHint->SetActive(true);
    co_await engine::WaitRealSeconds(MATCH_POINT_SECONDS);
    matchPointHint->SetActive(false);
}

ControllerVsPerimeterPlayer* ControllerVsPerimeter::EarlierFinisher() const {
    // Looks only at positions already played this round, so the first participant in the order
    // never finds anyone.
    for (int32_t i = 0; i < currentPlayerIdx && i < static_cast<int32_t>(playerTurns.size()); ++i)
        if (ControllerVsPerimeterPlayer* p = getPlayerCtrl(playerTurns[static_cast<std::size_t>(i)]); p && p->hasFinished())
            return p;
    return nullptr;
}

void ControllerVsPerimeter::ShootResult(int64_t uid, const BallResultData& rData) { OnShootResult.Raise(uid, rData); }

void ControllerVsPerimeter::BallComplete(int64_t uid, bool goal) {
    GameVsController* m = Match();
    ControllerVsPerimeterPlayer* p = currentPlayer.get();
    // A result from anyone not on turn is dropped; otherwise a late ball could move the turn on
    // for somebody else.
    if (!m || !p || p->uid != uid) {
        engine::Log::Info("ControllerVsPerimeter.BallComplete {0} is not on turn", uid);
        return;
    }
    // The participant has already booked the ball, so BallsCount is the number left after it. A
    // miss with balls in hand therefore continues the turn just as a goal does.
    if (goal || p->BallsCount() > 0) {
        if (p->hasFinished()) {
            // The last in the order has nobody left to wait for, so clearing all sites there ends
            // the match at once.
            if (currentPlayerIdx >= static_cast<int32_t>(playerTurns.size()) - 1) {
                GameOver();
                return;
            }
            if (hintTxt) {
                hintTxt->text = "Wait For Other Players to Finish This Round";
                hintTxt->gameObject()->SetActive(true);
            }
            NextPlayer();
            return;
        }
        NextBall();
        if (!m->isGameOver())
            if (VsController* session = VsController::instance.get()) session->InterResultReq(RoundsRemain(), ResultsForReport());
        return;
    }
    // The turn ended on a miss with no balls left. With two participants, where the first has
    // cleared all sites and the second runs out here, the match ends instead of wrapping into
    // another round.
    if (ControllerVsPerimeterPlayer* finisher = EarlierFinisher()) {
        if (hintTxt) {
            const VsPlayerData* record = finisher->PlayerData();
            hintTxt->text = (finisher->isMe() ? std::string("You") : (record ? record->nickname : std::string())) +
                            " Has Finished All Balls";
            hintTxt->gameObject()->SetActive(true);
        }
        GameOver();
        return;
    }
    NextPlayer();
}

// ---------------------------------------------------------------------------------------------
// Throw clock

void ControllerVsPerimeter::FixedUpdate() { StepThrowClock(engine::Time::fixedDeltaTime()); }

void ControllerVsPerimeter::StepThrowClock(float stepSeconds) {
    GameVsController* m = Match();
    if (!m || !m->isSync || m->isGameOver()) return;
    const double now = Clock();
    if (now < roundEndTime) {
        // The fill is the share of the window left: 2 of 8 seconds gives 0.25.
        if (cdImage) cdImage->SetFillAmount(static_cast<float>((roundEndTime - now) / roundTimeLimit));
    } else if (!timeUp) {
        // Marked first: the failed ball may pass the turn at once, and the next ball's fresh
        // window must keep its own flag.
        timeUp = true;
        // A ball already in flight when time runs out is left to finish; only one still held is
        // failed.
        if (currentPlayer && currentPlayer->shooter && !currentPlayer->shooter->isBallThrown) currentPlayer->RoundOutOfTime();
    }
    const bool meThrown = playerMe && playerMe->shooter && playerMe->shooter->isBallThrown;
    // The end time is read again because the time-out above may have opened a new window. The tick
    // also sounds in opponents' turns and stops only while the local thrower's ball is thrown.
    if (roundEndTime - now < TICK_BELOW_SECONDS && !meThrown) {
        ticTimer += stepSeconds;
        if (ticTimer > TICK_EVERY_SECONDS) {
            if (auto* src = GetComponent<engine::AudioSource>()) src->Play();
            ticTimer = 0;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// End, reports

std::vector<VsPlayerResult> ControllerVsPerimeter::ResultsForReport() const {
    std::vector<VsPlayerResult> out;
    // Lines follow the table, local participant first. The last value is the number of sites still
    // ahead: with 12 sites and a sequence index of 5 it is 7.
    for (const auto& [uid, p] : playersCtrls)
        if (p) out.emplace_back(uid, p->score, p->numShoot, p->numGoal, ballSeqNum() - p->BallSeqIdx());
    return out;
}

void ControllerVsPerimeter::EndMatch(int32_t roundsRemain) {
    GameVsController::EndMatch(Match(), roundsRemain, ResultsForReport());
}

void ControllerVsPerimeter::GameOver() { EndMatch(0); }

// A surrender reports the rounds still open, where a regular end reports 0: with maxRound 36 and
// roundIdx 2 it sends 35.
void ControllerVsPerimeter::QuitEarly() { EndMatch(RoundsRemain()); }

int32_t ControllerVsPerimeter::CalExp() const { return playerMe ? playerMe->score : 0; }

void ControllerVsPerimeter::OnReplacePole(int64_t uid) {
    if (GameVsController* m = Match()) m->ShowPoleName(uid);
}

ControllerVsPerimeterPlayer* ControllerVsPerimeter::getPlayerCtrl(int64_t uid) const {
    const auto* p = playersCtrls.Find(uid);
    return p ? p->get() : nullptr;
}

}  // namespace swish
