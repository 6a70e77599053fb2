#pragma once
// ControllerDistance: the mode controller of the distance mode (9903, "gameDistance"). The player
// shoots from a line straight out from the basket, starting close: every goal moves the spot out
// by one to four steps (how clean, whether it bounced on the floor, how high the arc), a miss
// costs one ball of a stock of 10 and keeps the spot. The score is the distance of the last goal
// in whole units shown with "ft", and the best distance is the mode's best score. The next ball
// is asked for at once after every judgement, at a new random height. Up to 3 revives of 2
// balls; experience is 10 per unit of the last goal's distance. Main thread only.
#include "src/modes/mode_parts.h"

#include "engine/core/component.h"
#include "engine/core/math/math.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"

#include <cstdint>
#include <string>

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace swish {

class GameController;
class Shooter;
class SubBallsCount;
struct BallResultData;

class ControllerDistance : public engine::Component {
public:
    static inline const std::string UNIT = "ft";
    static constexpr const char* HELP_TAG = "distance";  // "distanceHideHelp"
    static constexpr int32_t MAX_REVIVE = 3;
    static constexpr int32_t REVIVE_BALLS = 2;
    static constexpr float SPOT_OFFSET_X = 2.4f;           // m beyond the distance
    static constexpr float MIN_Y = 3.5f, MAX_Y = 5.0f;     // m, the ball's random height
    static constexpr float HIGH_ARC_MIN = 8;               // the high-arc threshold never falls below this
    static constexpr float FRAMING_X = 20;                 // the camera frames a ball this far out

    // ---- scene references ----
    engine::Ref<engine::GameObject> startPanel, revivePanel, opNode;
    engine::Ref<SubBallsCount> subBallCount;  // optional
    engine::Ref<engine::Text> ballsCountTxt, distanceTxt, bestDistanceTxt, plusDistanceTxt;

    // ---- tuning ----
    int32_t startBallsCount = 10;
    int32_t startDistance = 1;
    int32_t distanceStep = 1;
    int32_t rateMinDistance = 12;

    // ---- run state ----
    engine::Ref<Shooter> shooter;
    int32_t currentBallsCount = 0;
    int32_t _distance = 1;      // at least 1
    int32_t _lastDistance = 0;  // of the last goal; 0 without one
    int32_t lastRecord = 0;
    engine::Vector3 newBallPos;
    ReviveOffer revive{{"ControllerDistance", "distance", MAX_REVIVE}};

    void ShowStartPanel();
    void HideStartPanel();
    void toggleNoShowAgain(bool on);
    void ChooseStart();
    void GameEndEarly() { GameEnd(0); }
    void PressReviveButtonGem();
    void PressReviveButton();
    void PressGiveupButton();

    void Goal(BallResultData rData);
    void Fail(BallResultData rData);
    // Steps of a goal: clean and (floored or high arc) 4, clean 2, floored 2, high arc 3, else 1.
    static int32_t GainSteps(bool clear, bool floored, bool highArc);
    // The apex measure must exceed max(8, distance / 2).
    static bool IsHighArc(float maxHeight, int32_t distance);
    void UpdateDistance(int32_t deltaDistance);
    void UpdateBallsCount();
    void ResetData();
    void HitNewRecord();
    void GameOver();
    void DoRevive();
    void GameEnd(int32_t star);
    static std::string WithUnit(int32_t d) { return std::to_string(d) + UNIT; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void OnDestroy() override;
    static void Reflect(engine::ClassBuilder<ControllerDistance>& c);

private:
    void SetNewBallPos();
    void Subscribe(bool on);
    bool Ended() const;
    engine::Ref<GameController> gc_;
};

}  // namespace swish
