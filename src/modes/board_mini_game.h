#pragma once
// BoardMiniGame: what the pyramid (9803) and the stair (9804) share. Basket boards stand in
// rows under `sceneNode`, every ring paying its reward into the game's gem total; one
// multi-basket ball a round. A ball that has scored a ring of the top row wins the round: a row
// is added and the next ball comes; a ball that ends without it offers a revive (20 gems or the
// shop rewarded advertisement, at most MAX_REVIVE), else the game is lost. The top ring of row
// MAX_LEVEL wins the game. The gems are booked once, at the end. The two games differ in where
// boards stand, how rows grow and how the camera follows: ControllerPyramid, ControllerStair.
// Main thread only.
#include "src/modes/mode_parts.h"

#include "engine/core/component.h"
#include "engine/core/math/math.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class Template;
class Text;
}  // namespace engine

namespace swish {

class GameController;
class PyramidRewardConfig;
class Ball;
class Shooter;
struct BallResultData;

class BoardMiniGame : public engine::Component {
public:
    static constexpr float PRIZE_FLIGHT_SCALE = 1.5f;
    static constexpr float ICON_STEP_SECONDS = 0.3f;   // between the first icons
    static constexpr float ICON_AFTER_BOARD_SECONDS = 0.2f;

    // ---- tuning ----
    int32_t stage = 0;       // round counter, raised by each won round
    int32_t INIT_LEVEL = 1;  // rows at the start
    int32_t MAX_LEVEL = 7;   // rows at which the game is won outright
    int32_t MAX_REVIVE = 3;
    int32_t startBallsCount = 1;
    int32_t startDistance = 0;

    // ---- scene references (each optional) ----
    engine::Ref<engine::GameObject> startPanel, revivePanel, failPanel, winPanel, correctionPanel, opNode, sceneNode;
    std::vector<std::shared_ptr<engine::Template>> boardPrefabs;  // one per row index
    std::shared_ptr<engine::Template> rewardPrefab;               // the reward icon
    engine::Ref<engine::Text> numGemTxt, textWinGem, textWinGemFinalPanel;

    // ---- run state ----
    engine::Ref<Shooter> shooter;
    int32_t _numGemTotal = 0;
    int64_t _id = 0;  // the journal row
    int32_t _distance = 0;
    engine::Vector3 newBallPos;
    std::vector<engine::Ref<engine::GameObject>> rings;  // in creation order
    ReviveOffer revive{{.className = "BoardMiniGame", .adTag = "", .totalRevive = 3, .shopAd = true}};

    // Rows in play; the top row is RowNum() - 1 and its rings have level RowNum().
    virtual int32_t RowNum() const = 0;

    void ShowStartPanel();
    void toggleNoShowAgain(bool);
    void HideStartPanel();
    void ChooseStart();
    void OnAddBall(int64_t uid, engine::GameObject* ball);
    void OnInvalidThrow();
    void Goal(BallResultData result);
    void Fail(BallResultData result);
    void Win();
    void FailGameOver();
    void Lose();
    void WinALL();
    void GameEnd();
    void PressReviveButtonGem();
    void PressReviveButton();
    void PressGiveupButton();
    void DoRevive();
    // After `delay` seconds of game time the board of `row` (at place x of the row), then its icon.
    void genBoard(float delay, int32_t row, int32_t x = 0);
    // After `delay` seconds of game time the next ball at newBallPos.
    void spawnBall(float delay);

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;
    static void Reflect(engine::ClassBuilder<BoardMiniGame>& c);

protected:
    // ---- what the two games do differently ----
    virtual std::string Tag() const = 0;         // "pyramid", "stair"
    virtual std::string ClassName() const = 0;   // begins the log lines
    virtual int32_t LevelCode() const = 0;
    virtual AchieveType GoalAchieve() const = 0;
    virtual BookingEventType BookingReason() const = 0;
    virtual float IconAngle() const = 0;
    virtual const char* StartClip() const = 0;
    // The scene's start after the thrower is known (the first rows and ball, in the game's order).
    virtual void SceneStart() = 0;
    // Local position of a new board under sceneNode.
    virtual engine::Vector3 BoardPosition(int32_t row, int32_t x) const = 0;
    // A board was built: its ring is the row's (net and camera as the game wants).
    virtual void OnBoardBuilt(engine::GameObject* ring, int32_t row) {}
    // The board built by genBoard got its icon.
    virtual void OnBoardShown(engine::GameObject* ring) {}
    // The won round's new rows, ball and wait; `rows` is the new row count.
    virtual void NextRound(int32_t rows) = 0;
    // True when the round just won (stage already raised) ends the game.
    virtual bool WonOutright() const = 0;
    virtual void OnThrowBallHook(bool on) {}
    // A new ball in hand (already a multi-basket ball).
    virtual void PrepareBall(Ball& ball) {}

    // Builds a board now (none for a row without template: the last template serves).
    engine::GameObject* BuildBoard(int32_t row, int32_t x);
    void PlayStartClip();
    float RandomIn(float from, float to) const;

    engine::Ref<GameController> gc_;

private:
    void Subscribe(bool on);
    engine::Routine _genBoard(float delay, int32_t row, int32_t x);
    engine::Routine _spawnBall(float delay);
    engine::Routine genRewardObjs();
    static PyramidRewardConfig* RewardOf(engine::GameObject* ring);
    void FlyPrize(int32_t amount, engine::GameObject* ring);

    bool ended_ = false;
};

}  // namespace swish
