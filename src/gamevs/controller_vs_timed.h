#pragma once
// ControllerVsTimed: what the two timed versus modes share, the three-point race (71 s,
// controller_vs_3ptr.h) and the time attack (90 s, controller_vs_time_attack.h). Every
// participant - the local player and one per opponent, made from the participant template -
// shoots at its own pole, all poles at the scene root's origin, from racks beside the mode's
// sites, the local player on one side of them and the opponents on the other. Only the leader's
// basket is drawn. Play starts 3 s of real time after the scene; every decided ball is reported
// ("VsBattle.InterResult") and the end once more ("VsBattle.Result").
//
// Clock, each physics step while the link is synced and the match not Complete:
//   - timeElapsed grows by the step's unscaled time, from -0.1 at creation (so it runs down
//     during the start delay too); the start routine sets it to 0;
//   - up to the limit: the ring image fills 1 - t / limit, the countdown block shows the whole
//     seconds left, and the mode's tick rule runs;
//   - the first step past the limit fails every ball still in hand and starts a 6 s grace;
//     when the grace runs out the match is over. Before that, the first ball completion that
//     finds every thrown ball resolved ends it.
// Seconds left in reports: ceil(limit - t) in roundsRemain, trunc(limit - t) in every remain,
// both 0 once the time is up.
//
// Play starts only when the start routine has run (isStarted): the participants prepare their
// first ball during the delay, but neither they nor the AI agents go on before.
#include "src/config/ordered_map.h"

#include "engine/core/component.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/scene/resources.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class Image;
}  // namespace engine

namespace swish {

class ControllerVsRackPlayer;
class GameVsController;
class TimeCdBlock;
class VsScoresBlock;
struct VsPlayerResult;

class ControllerVsTimed : public engine::Component {
public:
    static constexpr double START_DELAY_SECONDS = 3;  // real time
    static constexpr float GRACE_SECONDS = 6;         // real time after the time is up
    static constexpr float START_CLOCK = -0.1f;

    // ---- scene objects ----
    engine::Ref<engine::GameObject> startPanel, otherPlayersInfo, opNode;
    engine::Ref<VsScoresBlock> scoresBlock;
    engine::Ref<engine::Image> cdImage;
    engine::Ref<TimeCdBlock> timeCdBlock;
    std::shared_ptr<engine::Template> playerPrefab;  // an opponent's participant

    // ---- tuning shared by the two modes (only the time attack reads the ring pair) ----
    int32_t playerNum = 2;
    int32_t bonusRingClearCombo = 0;
    int32_t bonusAimCombo = 5;
    int32_t bonusAimMinShootNum = 10;
    int32_t bonusRingThrowsLimit = 1;
    int32_t bonusAimThrowsLimit = 1;

    // ---- match state ----
    float timeElapsed = START_CLOCK;  // seconds of the match clock
    bool timeUp = false;
    float ticTimer = 0;
    float maxWaitAfterTimeUp = 0;     // grace left, seconds
    OrderedMap<int64_t, engine::Ref<ControllerVsRackPlayer>> playersCtrls;  // local first
    engine::Ref<ControllerVsRackPlayer> maxScorePlayer;                      // the leader

    virtual float TimeLimit() const = 0;
    int32_t PlayerNum() const { return static_cast<int32_t>(playersCtrls.size()); }
    bool isStarted() const { return started_ && timeElapsed > 0; }
    bool isTimeUp() const { return timeUp; }
    ControllerVsRackPlayer* getPlayerCtrl(int64_t uid) const;
    ControllerVsRackPlayer* Local() const { return getPlayerCtrl(0); }
    // ceil / trunc of the seconds left, 0 once the time is up.
    int32_t SecondsLeftCeil() const;
    int32_t SecondsLeftTrunc() const;

    void ShowStartPanel();
    void HideStartPanel();
    void SetScoreSelf(int32_t) {}
    void OnBallAdd(engine::GameObject*) {}
    // A ball of participant uid is resolved.
    void BallComplete(int64_t uid, bool goal);
    // The leader changes only to a strictly greater score; only its pole is drawn.
    void UpdateLeader();
    void HideOtherPole();
    bool isAllBallsFinished() const;
    void ResetPlayersData();
    std::vector<VsPlayerResult> ResultsForReport() const;
    void GameOver();
    void QuitEarly();
    int32_t CalExp() const;
    virtual void OnReplacePole(int64_t uid) = 0;
    void SimulateTimeSpan(double) {}
    // The clock's step of `unscaled` real and `scaled` game seconds.
    void StepClock(float unscaled, float scaled);

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void FixedUpdate() override;
    static void Reflect(engine::ClassBuilder<ControllerVsTimed>& c);

protected:
    GameVsController* Match() const;
    // "ControllerVs3Ptr", "ControllerVsTimeAttack": the log lines' class.
    virtual const char* LogName() const = 0;
    virtual ControllerVsRackPlayer* LocalFromScene() const = 0;
    // The mode's own steps: after the participants are registered (before the reset), the tick
    // while time is left, the first step past the limit, each grace step, a resolved ball
    // before the end check, whether every participant is through, a ball of a participant that
    // is through, the end.
    virtual void AfterRegister() {}
    virtual void Tick(float unscaled, float scaled) = 0;
    virtual void OnTimeUp() {}
    virtual void OnGraceStep() {}
    virtual void OnBallResolved(int64_t) {}
    virtual bool AllFinished() const { return false; }
    virtual void OnFinishedBall(int64_t) {}
    virtual void OnGameOver() {}

private:
    void RegisterParticipants();
    void PlacePoles();
    void EndMatch(int32_t roundsRemain);
    engine::Routine PlayStart();
    bool started_ = false;  // the start routine has run
};

}  // namespace swish
