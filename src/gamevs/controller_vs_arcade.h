#pragma once
// ControllerVsArcade: the arcade versus mode (9701, scene "gameVsArcade"). Every participant
// throws at its own basket at the same time, one ball per round at the next position of a ball
// sequence shared by all, with roundTimeLimit seconds to throw it. A miss costs a ball, a clean
// goal earns one, goals in a row build a combo. The match ends after the last round, when
// nobody has balls left, or on the local player's surrender; every finished round and the end
// are reported to the server, which decides the winner.
//
// Round clock (physics steps, so it stands still while the game is frozen): each step adds its
// own unscaled time; at the limit every participant still holding its ball misses it. A round
// begins when the item pause after NextRound has run out; before it the items played on each
// participant take effect for that round, and at the next round change they end.
#include "src/config/ordered_map.h"

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math/math.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/scene/resources.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class AudioSource;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace swish {

class ControllerVsArcadePlayer;
class GameVsController;
class VsScoresBlock;
class VsScoresPk;
struct BallResultData;
struct VsPlayerResult;

class ControllerVsArcade : public engine::Component {
public:
    static constexpr int32_t SEQUENCE_LENGTH = 200;  // generated ball offsets
    static constexpr double START_DELAY_SECONDS = 1;  // real time before play starts
    static constexpr float ITEM_PAUSE_SECONDS = 1.5f;
    static constexpr float TICK_BELOW_SECONDS = 3, TICK_EVERY_SECONDS = 0.6f;

    static inline engine::Ref<ControllerVsArcade> instance;

    engine::Ref<engine::GameObject> startPanel, itemsOpNode;
    std::vector<int32_t> vsItemIds;
    int32_t startBallsCount = 6;
    int32_t bonusRingClearCombo = 3;
    int32_t bonusAimCombo = 5;
    int32_t bonusAimMinShootNum = 10;
    int32_t bonusRingThrowsLimit = 1;
    int32_t bonusAimThrowsLimit = 1;
    std::vector<int32_t> maxRoundNums{10};
    int32_t maxRound = 10;
    engine::Ref<engine::Text> roundTxt, maxRoundTxt;
    engine::Ref<VsScoresBlock> scoresBlock;
    engine::Ref<VsScoresPk> scoresPk;
    engine::Ref<engine::GameObject> tipUsedAllBalls, otherPlayersInfo;
    engine::Ref<ControllerVsArcadePlayer> playerMe;
    std::shared_ptr<engine::Template> playerPrefab;  // an opponent's participant
    OrderedMap<int64_t, engine::Ref<ControllerVsArcadePlayer>> playersCtrls;  // local first
    std::vector<engine::Vector3> poleOffsetArr;
    int32_t roundIdx = 0;
    float roundTimeLimit = 9;       // seconds
    double roundStartTime = 0;      // match time of the round clock's start
    double roundElapsedTime = 0;    // seconds the round clock has run
    engine::Ref<engine::Image> cdImage;
    std::vector<engine::Vector3> ballSeqPosArr;
    int32_t itemNumLimit = 3;
    float ticTimer = 0;
    // Clothes ids the opponents wear when their record gives none or the local player's.
    std::vector<int32_t> opponentClothes{2, 3, 4};
    // Each round the match camera moves so that every throwing spot is in view, the outermost
    // at this share of the half width from the centre (the rotation stays the scene's).
    float viewFill = 0.6f;

    engine::Event<> OnGameBegan;
    engine::Event<int64_t> OnShootThrown;
    engine::Event<int64_t, BallResultData> OnShootResult;

    ControllerVsArcadePlayer* getPlayerCtrl(int64_t uid) const;
    engine::GameObject* getOpponent() const;
    int32_t StartBallsCount() const { return startBallsCount; }
    int32_t ItemNumLimit() const { return itemNumLimit; }
    engine::Vector3 getBallSeqPos(int32_t ballSeqIdx);
    engine::Vector3 GenRandomPosForBall(int32_t ballIdx) const;
    // Appends the forced positions queued so far (emptying the queue), then 200 generated ones.
    void BuildBallSequence();
    void BallComplete(int64_t uid, BallResultData rData);
    void NextRound();
    void GameOver();
    void QuitEarly();
    int32_t CalExp() const;
    static int32_t CalExp(int32_t score);
    // The rules of a stake level L: balls clamp(L + 5, 6, 10), rounds the entry at
    // clamp(L - 1, 0, last) (0 without entries), items L + 2.
    static int32_t StartBallsFor(int32_t L) { return L + 5 < 6 ? 6 : (L + 5 > 10 ? 10 : L + 5); }
    static int32_t RoundsFor(int32_t L, const std::vector<int32_t>& roundNums);
    static int32_t ItemLimitFor(int32_t L) { return L + 2; }
    bool isWin(int64_t uid) const;
    void OnReplacePole(int64_t uid);
    void MsgUseItem(engine::Value pair);
    void ResetPlayersData();
    void SetScoreSelf(int32_t) {}
    void OnBallAdd(int64_t, engine::GameObject*) {}
    void OpponentQuitEarly() {}
    void SimulateTimeSpan(double) {}
    void ShowStartPanel();
    void HideStartPanel();
    // One report line per participant, in table order.
    std::vector<VsPlayerResult> Results() const;
    // The round clock's step of `stepSeconds` unscaled and `scaledSeconds` game time.
    void StepRoundClock(double stepSeconds, float scaledSeconds);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;
    static void Reflect(engine::ClassBuilder<ControllerVsArcade>& c);

private:
    GameVsController* Match() const;
    engine::Routine SetUp();
    engine::Routine PlayStart();
    engine::Routine StartRound(double delay);
    void SetUpRules(int32_t stakeLevel);
    void RegisterParticipants();
    void PlacePoles();
    void SendMatchStart();
    void SubscribeThrowers();
    void UnsubscribeThrowers();
    void OnThrowBall(int64_t uid);
    void RefreshPoleScore(int64_t uid);
    void DressFigures();
    void FrameSpots();
    void UpdateScoreBar(int64_t uid);
    void EndMatch(int32_t roundsRemain);
    std::vector<engine::Ref<engine::Component>> subscribed_;  // throwers we listen to
    bool viewBaseSet_ = false;  // the scene's camera pose, taken at set-up
    engine::Vector3 viewBasePos_;
    engine::Quaternion viewBaseRot_;
};

}  // namespace swish
