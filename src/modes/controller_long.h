#pragma once
// ControllerLong: the long shot (daily mini-game 9802, "gameLong"). One ball at a time from a
// spot that moves 2.5 m farther out after every goal, through MAX_STAGE stages; each goal adds
// its stage's prize to a running total, paid when the game ends, won (every stage) or lost (a
// miss with no revive left; up to MAX_REVIVE revives, each at its own price). Open once day
// level 10 of the campaign is passed; before that the lock panel shows and play never starts.
// "ChooseStart" may come before this component's Start: the first-frame set-up runs on
// whichever comes first. Main thread only.
#include "src/modes/mode_parts.h"

#include "engine/core/component.h"
#include "engine/core/math/math.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace swish {

class GameController;
class Shooter;
struct BallResultData;

class ControllerLong : public engine::Component {
public:
    static constexpr float STEP_METRES = 2.5f;  // spot x per distance step
    static constexpr int32_t OPEN_DAY_LEVEL = 10;

    // ---- tuning (the scene may set all but MAX_REVIVE and statKey) ----
    int32_t startBallsCount = 1;
    int32_t MAX_STAGE = 10;
    int32_t MAX_REVIVE = 3;
    std::vector<int32_t> _revivePrices{20, 20, 20};                      // gems of revive 1, 2, 3
    std::vector<int32_t> _prizes{5, 10, 15, 20, 25, 30, 35, 40, 45, 50};  // gems of stage 1..10
    std::string statKey = "long";
    int32_t startDistance = 1;  // distance steps of the first stage

    // ---- scene references (each optional) ----
    engine::Ref<engine::GameObject> lockPanel, startPanel, revivePanel, failPanel, winPanel, correctionPanel;
    engine::Ref<engine::GameObject> titleNode, rewardNode, opNode, totalGemTxtHead;
    engine::Ref<engine::Text> numGemTxt, textWinGem;
    std::vector<engine::Ref<engine::Text>> totalGemTxt;

    // ---- run state ----
    engine::Ref<Shooter> shooter;
    int32_t stage = 0;        // stages cleared
    int32_t _distance = 0;    // distance steps of the current stage
    int32_t _numGemTotal = 0;
    int32_t currentBallsCount = 0;
    int64_t _id = 0;          // the journal row
    ReviveOffer revive{{.className = "ControllerLong", .adTag = "long", .totalRevive = 3,
                        .gemReason = BookingEventType::MINI_LONG, .shopAd = true}};

    // The spot of the current stage (x = 2.5 x distance, y random in [4, 5.4)).
    engine::Vector3 StageSpot() const;
    // max(5, 24 - 2 x stage).
    int32_t AimDots() const;
    int32_t RevivePrice() const;

    void ShowStartPanel();
    void toggleNoShowAgain(bool);
    void ChooseStart();
    void OnAddBall(int64_t uid, engine::GameObject* ball);
    void OnInvalidThrow();
    void Goal(BallResultData result);
    void Fail(BallResultData result);
    void UpdateAimDotsNum();
    void GameOver();
    void Lose();
    void WinALL();
    void PressReviveButtonGem();
    void PressReviveButton();
    void PressGiveupButton();
    void DoRevive();
    void GameEnd();

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;
    static void Reflect(engine::ClassBuilder<ControllerLong>& c);

private:
    void Prepare();
    void Subscribe(bool on);
    void FlyPrize(int32_t prize, engine::GameObject* ring);

    engine::Ref<GameController> gc_;
    bool prepared_ = false;
    bool ended_ = false;
};

}  // namespace swish
