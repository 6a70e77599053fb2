#pragma once
// The score milestone task of a scene: a chain of score targets for the running game (the
// configured ones, then each 1000 further, the last step repeated), each reached target paying
// its stage's gems at once (100 pays 1, 300 pays 2, 1000 pays 3 ...).
//   GameTaskController: the task; watches GameController's score each frame, advances at most
//     one stage per change of the score, and runs the announcement on real time.
//   PanelGameTask: the panel that announces the reward and the next target (triggers "show",
//     "hide").
//   GameTaskProgress: a progress bar (one in the HUD, one in the panel) filling from the stage's
//     start score towards its target at 30 % of the span per second of real time.
// A disabled task registers nothing, so the modes find none. Main thread only.
#include "engine/core/component.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"

#include <cstdint>
#include <vector>

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace swish {

class GameTaskProgress : public engine::Component {
public:
    engine::Ref<engine::Image> progress;  // fill: the shown score between the stage's ends
    engine::Ref<engine::Text> textScore1, textScore2;
    float displayScore = 0;  // catches up with the running score
    int32_t score1 = 0, score2 = 0;

    float DisplayScore() const { return displayScore; }
    void SetDisplayScore(float s) { displayScore = s; }
    // The stage's start score and target from the task.
    void UpdateScores();

    void Start() override;
    void Update() override;
    static void Reflect(engine::ClassBuilder<GameTaskProgress>& c);
};

class PanelGameTask : public engine::Component {
public:
    engine::Ref<engine::GameObject> progressBar;  // the panel's own GameTaskProgress
    engine::Ref<engine::Text> gemText;            // the gems of the next target

    void Show();  // activates the panel, trigger "show"
    void Hide();  // trigger "hide"
    void SetGem(int32_t gem);
    GameTaskProgress* Bar() const;
    static void Reflect(engine::ClassBuilder<PanelGameTask>& c);
};

class GameTaskController : public engine::Component {
public:
    static inline engine::Ref<GameTaskController> instance;

    std::vector<int32_t> Scores{100, 300, 1000, 2000};  // the first targets
    engine::Ref<engine::GameObject> panel;        // carries PanelGameTask
    engine::Ref<engine::GameObject> progressBar;  // the HUD bar (GameTaskProgress)
    int32_t stage = 1;   // the current target's number, from 1
    int32_t score1 = 0;  // the stage's start score
    int32_t score2 = 0;  // the stage's target
    int32_t lastScore = 0;

    int32_t Stage() const { return stage; }
    int32_t Score1() const { return score1; }
    int32_t Score2() const { return score2; }

    // At most one stage for the change: the next target, stage + 1 and the announcement with
    // its reward.
    void OnScoreChange(int32_t score);
    // The announcement: with a reward, stage - 1 gems (read when booked, a second later) and the
    // gift panel first; then the next target, shown for 3 s.
    void NextStage(bool reward);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    static void Reflect(engine::ClassBuilder<GameTaskController>& c);

private:
    engine::Routine nextStage(bool giveReward);
    PanelGameTask* Panel() const;
    GameTaskProgress* HudBar() const;
};

}  // namespace swish
