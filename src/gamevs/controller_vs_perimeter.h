#pragma once
// ControllerVsPerimeter: the perimeter versus mode (9704, scene "gameVsPerimeter"). The
// participants take turns at one shared sequence of shooting sites around the basket, one turn
// each per round in an order shuffled at the start. On turn a participant holds one ball; a goal
// moves it to the next site, a clean goal adds a ball, a miss costs one, and the turn ends when a
// miss leaves it with none. Each ball has roundTimeLimit seconds of match clock to be thrown. The
// score is the number of sites cleared; the match ends when someone clears every site (the rest
// of that round is played out), when the rounds run out, or on the local player's surrender.
//
// Turn order: the positions of `playerTurns` (every participant, local one included) - the
// cycle is as long as the list, whatever the scene's `playerNum` says, so a match with one or
// three participants plays every one of them.
//
// Reports: "VsBattle.InterResult" after every ball that lets the same participant go on,
// "VsBattle.Result" at the end. Rounds remaining are maxRound - roundIdx + 1 (37 in the first of
// 36). After every decided ball OnShootResult(uid, result) is raised for the AI agents.
//
// Sites: the base table (x, z, aim dots) scaled once per match by 1 - 0.03 max(0, 5 - stake)
// (0.88 at stake 1); a ball is placed at (3x, 4.5..5.5, 3z).
#include "src/config/ordered_map.h"

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math/math.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/scene/resources.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace swish {

class ControllerVsPerimeterPlayer;
class GameVsController;
class NextPlayerHint;
class VsScoresBlock;
struct BallResultData;
struct VsPlayerResult;

class ControllerVsPerimeter : public engine::Component {
public:
    using SiteRow = std::array<float, 3>;  // x, z, aim dots
    static constexpr std::array<SiteRow, 18> BASE_SITES{{
        {1.0f, 2.0f, 25}, {2.0f, 2.0f, 25}, {3.0f, 2.0f, 25}, {4.0f, 2.0f, 25}, {5.0f, 2.0f, 25},
        {5.0f, 0.0f, 24}, {5.0f, -2.0f, 23}, {4.0f, -2.0f, 22}, {3.0f, -2.0f, 21}, {2.0f, -2.0f, 20},
        {1.0f, -2.0f, 19}, {1.0f, -5.3f, 28}, {4.6f, -4.1f, 27}, {6.6f, 0.0f, 26}, {4.6f, 4.1f, 24},
        {1.0f, 5.3f, 22}, {2.7f, -5.0f, 27}, {2.7f, 5.0f, 24}}};
    static constexpr double START_DELAY_SECONDS = 1;     // real time before play starts
    static constexpr float SITE_SCALE = 3;               // table units to metres
    static constexpr float BALL_HEIGHT_MIN = 4.5f, BALL_HEIGHT_MAX = 5.5f;
    static constexpr float TICK_BELOW_SECONDS = 3, TICK_EVERY_SECONDS = 0.6f;
    static constexpr float TURN_BANNER_SECONDS = 2;      // real time
    static constexpr double MATCH_POINT_SECONDS = 3;     // real time

    static inline engine::Ref<ControllerVsPerimeter> instance;

    // ---- configuration (scene values) ----
    int32_t startBallsCount = 100;
    int32_t bonusRingClearCombo = 3;
    int32_t bonusAimCombo = 5;
    int32_t bonusAimMinShootNum = 10;
    int32_t bonusRingThrowsLimit = 1;
    int32_t bonusAimThrowsLimit = 1;
    int32_t maxRound = 36;
    int32_t playerNum = 2;        // kept for the scene; the turn cycle is playerTurns' length
    float roundTimeLimit = 8;     // seconds of match clock per throw

    // ---- scene objects ----
    engine::Ref<engine::GameObject> startPanel, matchPointHint, tipMyTurn, otherPlayersInfo;
    engine::Ref<NextPlayerHint> nextPlayerHint;
    engine::Ref<engine::Text> roundTxt, maxRoundTxt, hintTxt, tipOpTurn;
    engine::Ref<VsScoresBlock> scoresBlock;
    engine::Ref<ControllerVsPerimeterPlayer> playerMe;
    std::shared_ptr<engine::Template> playerPrefab;  // an opponent's participant
    engine::Ref<engine::Image> cdImage;

    // ---- match state ----
    OrderedMap<int64_t, engine::Ref<ControllerVsPerimeterPlayer>> playersCtrls;  // local first
    std::vector<int64_t> playerTurns;
    int32_t roundIdx = -1;
    int32_t currentPlayerIdx = -1;
    engine::Ref<ControllerVsPerimeterPlayer> currentPlayer;
    double roundStartTime = 0, roundEndTime = 0;  // the current throw's window, match clock
    bool timeUp = false;
    float ticTimer = 0;
    std::vector<int32_t> ballSeqPosIdxArr;  // rows of BASE_SITES, in site order
    std::vector<SiteRow> ballSeqPosArr;     // this match's scaled table

    engine::Event<> OnGameBegan;
    engine::Event<int64_t> OnShootThrown;
    engine::Event<int64_t, BallResultData> OnShootResult;

    // ---- rules without a scene ----
    static std::vector<int32_t> SiteListFor(int32_t stakeLevel);
    static float SiteScaleFor(int32_t stakeLevel);
    // Fills the site list and the scaled table for a stake level.
    void SetUpSites(int32_t stakeLevel);

    // ---- queries ----
    ControllerVsPerimeterPlayer* getPlayerCtrl(int64_t uid) const;
    int32_t ballSeqNum() const { return static_cast<int32_t>(ballSeqPosIdxArr.size()); }
    // (x, z) of a site of the scaled table; the index clamped to the sites.
    engine::Vector2 getBallSeqPos(int32_t ballSeqIdx) const;
    // Where a ball of that site is placed: (3x, a height drawn from [4.5, 5.5), 3z).
    engine::Vector3 BallSeqPos(int32_t ballSeqIdx) const;
    // The site's scaled aim dots; an index outside the sites counts as the last site.
    float getBallAimDotNum(int32_t ballSeqIdx) const;
    int32_t RoundsRemain() const { return maxRound - roundIdx + 1; }
    std::vector<VsPlayerResult> ResultsForReport() const;
    int32_t CalExp() const;

    // ---- the turns ----
    void NextPlayer();
    void NextBall();
    // The ball of the participant on turn is decided (it has moved its site, balls and score).
    void BallComplete(int64_t uid, bool goal);
    // Raises OnShootResult for the agents (the participant calls it before BallComplete).
    void ShootResult(int64_t uid, const BallResultData& rData);
    void GameOver();
    void QuitEarly();
    void SetScoreSelf(int32_t) {}
    void OnReplacePole(int64_t uid);
    void SimulateTimeSpan(double) {}
    // The throw clock's step (physics step): fill, time-out, tick.
    void StepThrowClock(float stepSeconds);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;
    static void Reflect(engine::ClassBuilder<ControllerVsPerimeter>& c);

private:
    GameVsController* Match() const;
    void RegisterParticipants();
    void HandOutScoreBlocks();
    void PlacePoles();
    void SubscribeThrowers();
    void UnsubscribeThrowers();
    void OnBallThrow(int64_t uid);
    void OnBallAdd(int64_t, engine::GameObject*) {}
    void ShowTurn();
    void EndMatch(int32_t roundsRemain);
    // The first participant before the current one in this round's order that has cleared
    // every site, or none.
    ControllerVsPerimeterPlayer* EarlierFinisher() const;
    double Clock() const;
    engine::Routine PlayStart();
    engine::Routine ShowMatchPoint();
    std::vector<engine::Ref<engine::Component>> subscribed_;  // throwers we listen to
};

}  // namespace swish
