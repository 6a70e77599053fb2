#pragma once
// ControllerLuckyShot: the lucky shot (daily mini-game 9801, "gameLuckyshot"). One ball from a
// far spot and one revive; a goal wins a prize of gems that grows with every failed day (a lost
// game adds one), and every failed day also adds an aim dot. The prize is fixed when the scene
// object is created; a loss raises it for the next visit only. "ChooseStart" may come before
// this component's Start: the first-frame set-up runs on whichever comes first. Main thread only.
#include "src/game/shooter.h"
#include "src/modes/mode_parts.h"

#include "engine/core/component.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"

#include <cstdint>
#include <vector>

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace swish {

class GameController;
struct BallResultData;

class ControllerLuckyShot : public engine::Component {
public:
    static constexpr int32_t MaxDotsNum = 30;
    static constexpr int32_t BASE_PRIZE = 20;  // gems with no failed day
    static constexpr int32_t SHOOT_ID = 2;     // the figure's "shoot_id"

    // ---- tuning ----
    int32_t startBallsCount = 1;
    int32_t startDistance = 0;  // the spot's x (below 2: 0)

    // ---- scene references (each optional) ----
    engine::Ref<engine::GameObject> startPanel, revivePanel, failPanel, winPanel, correctionPanel, opNode, nodeDotsUp;
    engine::Ref<engine::Text> numGemTxt, textWinGem, textGemUp, textDotsUp;

    // ---- run state ----
    engine::Ref<Shooter> shooter;
    int32_t _numGem = 0;
    int32_t currentBallsCount = 0;
    int64_t _id = 0;  // the journal row
    std::vector<ShootData> shootDatas;
    ReviveOffer revive{{.className = "ControllerLuckyShot", .adTag = "lucky_shot", .totalRevive = 1,
                        .gemReason = BookingEventType::MINI_LUCKY_SHOT, .shopAd = true, .adCantTag = "luckyshot"}};

    // The prize growth of failed day d (from 1): 5 up to 5, 4 up to 10, then 3.
    static int32_t prizeGemPlus(int32_t day);
    // 20 plus the growth of each failed day 1..days.
    static int32_t Prize(int32_t failedDays);
    static int32_t FailedDays();

    void ShowStartPanel();
    void toggleNoShowAgain(bool);
    void ChooseStart();
    void OnAddBall(int64_t uid, engine::GameObject* ball);
    void OnThrowBall(int64_t uid);
    void OnInvalidThrow();
    void Goal(BallResultData result);
    void Fail(BallResultData result);
    void UpdateAimDotsNum();
    void SpawnBall();
    void GameOver();
    void Win();
    void Lose();
    void PressReviveButtonGem();
    void PressReviveButton();
    void PressGiveupButton();
    void DoRevive();
    void GameEnd(bool win);
    void EndStage();

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;
    static void Reflect(engine::ClassBuilder<ControllerLuckyShot>& c);

private:
    void Prepare();
    void Subscribe(bool on);
    std::string ReplayText();

    engine::Ref<GameController> gc_;
    bool prepared_ = false;
    bool ended_ = false;
};

}  // namespace swish
