#pragma once
// The result panel of the single modes and the all-star three-point: PanelComplete shows the
// final score beside the stored best, the racks, the gems the game paid, the new-record mark and
// the statistic cells, counts the experience bar, and offers the doubling advertisement (the
// game's gems once more), a claim, a restart and the way home. Its own animation starts the
// experience count (EventExpStartCount) and plays the trigger "claim".
//   ResultScoreNode: the score and the high score.
//   ResultExp: the experience bar counting from the player's experience before the game to the
//     experience after it, one second of real time for the rest of each level.
//   ResultStatItem: one statistic cell (shots, time, percentage, streak, clean goals).
// Main thread only.
#include "src/modes/mode_parts.h"
#include "src/modes/rack_stat_data.h"

#include "engine/core/component.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace swish {

class ResultScoreNode : public engine::Component {
public:
    engine::Ref<engine::Text> textScore, textHighScore;
    void InitWith(int32_t score, int32_t highScore);
    static void Reflect(engine::ClassBuilder<ResultScoreNode>& c);
};

class ResultExp : public engine::Component {
public:
    engine::Ref<engine::Text> expText;
    engine::Ref<engine::Image> progress;  // fill: progress through the displayed level
    double displayExp = 0;                // the experience on display
    int64_t exp1 = 0, exp2 = 0;           // where the displayed level starts and the next one starts
    int32_t displayLevel = 0;
    float expSpeed = 0;  // experience per second of real time
    bool counting = false;

    void StartCount();  // logs "ResultExp.StartCount"
    // The displayed level and its span from displayExp; the rest of the level fills in 1 s.
    void Cal();
    void UpdateUI();

    void Start() override;
    // While counting; it stops once the shown value reaches the player's experience, and at the
    // top level (999), which has no next level to count towards.
    void Update() override;
    static void Reflect(engine::ClassBuilder<ResultExp>& c);
};

class ResultStatItem : public engine::Component {
public:
    enum class ResultStatType : int32_t { Shot = 1, Time = 2, Percent = 3, Streak = 4, Clear = 5, AirBall = 6, MoneyBall = 7 };
    ResultStatType type = ResultStatType::Shot;
    engine::Ref<engine::Text> textData;

    // The cell's text from the scene controller's counters; "None" for Shot and Percent with no throw.
    void InitWith();
    static std::string TextFor(ResultStatType type, int32_t numShoot, int32_t numGoal, int32_t numClear,
                               int32_t maxCombo, int64_t sessionMs);

    void Start() override { InitWith(); }
    static void Reflect(engine::ClassBuilder<ResultStatItem>& c);
};

class PanelComplete : public engine::Component {
public:
    engine::Ref<engine::GameObject> buttonClaim;    // its Button is disabled once the doubling paid
    engine::Ref<engine::GameObject> scoreNode;      // holds a ResultScoreNode
    engine::Ref<engine::GameObject> expNode;        // holds a ResultExp
    engine::Ref<engine::Text> coinText;             // gems paid by this game
    engine::Ref<engine::GameObject> newRecordNode;  // shown when the game set a new record
    engine::Ref<engine::GameObject> rackStatNode;   // holds a RackStatNode
    engine::Ref<engine::GameObject> rankPanel;      // holds a RankPracticePanel
    std::string event_tag = "double_single";        // analytics name of the doubling advertisement
    RewardedAdWatch ad;                             // lastRewardedAd, isRewardedAdFinished

    // Right after the panel was made visible by the scene controller's completion. The racks
    // are listed again from the scene controller's record before the panel's first frame.
    void Show(const std::vector<RackStatData>& rackStatDatas);
    void TouchClaim();
    void TouchClaimAd();
    void TouchRestart();
    void TouchMenu();
    void EventExpStartCount();

    void OnEnable() override;
    void Start() override;
    void OnDestroy() override;
    static void Reflect(engine::ClassBuilder<PanelComplete>& c);

private:
    void PayDouble();
    void ShowRacks(const std::vector<RackStatData>& rackStatDatas);
};

}  // namespace swish
