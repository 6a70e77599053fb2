#pragma once
// Controller3Ptr: the mode controller of the three-point contest (9907, "game3Ptr"). Racks stand
// at the sites of the layout "Config/levels/9907"; the figure is placed at each site in turn and
// picks the rack's balls one by one (its pick animation raises "pick_ball_grab", when the ball
// is taken from the rack); each goal scores the layout's points of that ball, and every rack's
// last ball is the money ball. A 71 s countdown of real time runs while the scene controller is
// InGame; the next ball is served once the serve period (scaled time) after a throw has passed,
// so a thrown ball may still fly when the next one comes. The game ends when the clock reaches 0
// with nothing in the air, or when the last ball of the last rack is judged with nothing else
// in the air; the contest offers no revive. Experience is twice the score.
//
// Order: "ChooseStart" may arrive from inside the scene controller's Start (help hidden), before
// this component's own first frame has read the layout and built the racks; it is then kept and
// run at the end of that first frame. A missing or empty layout, or a site without balls, is
// logged: no rack is built, no ball is served, and the clock still ends the game.
//
// The all-star variant (AllStarController3Ptr) overrides the virtual hooks. Main thread only.
#include "src/config/level_data.h"
#include "src/modes/mode_parts.h"

#include "engine/core/component.h"
#include "engine/core/math/math.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"

#include <cstdint>
#include <map>

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace swish {

class GameController;
class GenericDictionary;
class Shooter;
class SiteInfo;
class TimeCdBlock;
struct BallResultData;

class Controller3Ptr : public engine::Component {
public:
    static constexpr float TimeLimit = 71.0f;          // seconds of real time
    static constexpr int32_t LAYOUT_NUMBER = 9907;     // "Config/levels/9907", also for the all-star
    static constexpr const char* HELP_TAG = "3pts";    // "3ptsHideHelp"
    static constexpr float RACK_LAST_EXTRA_SECONDS = 1;  // added to the serve period after a rack's last ball
    static constexpr float SITE_OFFSET_X = 2;          // the figure and the rack stand 2 m out from the site
    static constexpr int32_t SHOOT_ID = 2;

    // ---- scene references ----
    engine::Ref<engine::GameObject> startPanel;
    engine::Ref<engine::GameObject> revivePanel;       // optional; hidden at the start and the end
    engine::Ref<engine::GameObject> siteInfoNode;      // carries SiteInfo
    engine::Ref<engine::GameObject> doubleScoreNode;   // optional money-ball marker
    engine::Ref<engine::Text> scoreTxt, bestScoreTxt, plusScoreTxt;
    engine::Ref<engine::GameObject> timeCdBlock;       // carries TimeCdBlock

    // ---- tuning ----
    float spawnPeriod = 0.6f;   // scaled seconds from a throw to the next ball
    int32_t rateMinScore = 15;

    // ---- run state ----
    engine::Ref<Shooter> shooter;
    int32_t score = 0;
    int32_t comboGoals = 0;
    ScoreRecord record;  // lastRecord
    bool ballThrown = false;
    float currentTimeCd = TimeLimit;  // seconds left
    float ballTimer = 0;              // scaled seconds since the last throw
    int32_t _siteIdx = 0;
    int32_t _ballIdx = -1;            // over the whole game
    int32_t _idxInSite = -1;
    int32_t _numBallInAir = 0;
    LevelData _levelData;
    LevelDataBall _currentBallData;
    std::map<int32_t, LevelDataBall> _levelBallDatas;  // ball id given by the shooter -> its record

    // ---- scene messages and start-panel buttons ----
    void ShowStartPanel();
    void HideStartPanel();
    void toggleNoShowAgain(bool on);
    void ChooseStart();
    virtual void GameEndEarly() { GameEnd(0); }

    // ---- play ----
    bool NextBall();
    void SpawnBall();
    void TryNewSiteInfo();
    bool EndIfShould(engine::GameObject* ball);
    void UpdateTimeCd();
    void ResetData();
    void AddScore(int32_t dScore);
    void HitNewRecord();
    virtual void GameOver();
    virtual void GameEnd(int32_t star);
    void LogicUpdate();

    void OnPickBallGrab(const GenericDictionary& param);
    void OnBallAdd(int64_t uid, engine::GameObject* ball);
    void OnThrowBall(int64_t uid);
    void Goal(BallResultData rData);
    void Fail(BallResultData rData);
    void BallCompleted(const BallResultData& rData, bool goal);

    // The site in play, or null when the layout has none.
    const LevelDataPos* CurrentSite() const;
    // The rack and figure spot of a site: (x + 2, 0, z).
    static engine::Vector3 RackPos(const LevelDataPos& site);
    bool Started() const { return started_; }
    bool Ended() const { return ended_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    static void Reflect(engine::ClassBuilder<Controller3Ptr>& c);

protected:
    GameController* gc() const { return gc_.get(); }
    // The end of a game, once: false when it already ended.
    bool MarkEnded();
    engine::Ref<GameController> gc_;

private:
    void Subscribe(bool on);
    void ReadLayout();
    void BuildRacks();
    bool IsRackLast() const;
    bool IsLastOfLastSite(engine::GameObject* ball) const;
    void ShowMoneyMarker();
    SiteInfo* Site() const;
    TimeCdBlock* Clock() const;

    bool started_ = false;       // the first frame's set-up has run
    bool chooseStartPending_ = false;
    bool ended_ = false;
};

}  // namespace swish
