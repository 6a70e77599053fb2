/*
 * Turns the running score into milestone stages and plays their announcements. The controller
 * polls the score each frame; when a change reaches the target, it first moves score1, score2 and
 * stage on and then starts a routine that pays the gems and drives the panel and the HUD bar. The
 * bars find the task through its shared instance and hold their own copies of the stage's ends,
 * taken by UpdateScores and not by the stage change itself, so the routine decides when they
 * switch. Between those calls each bar chases the running score on its own. Panel and bars are
 * optional and looked up at each use.
 */
#include "src/modes/game_task.h"

#include "src/common/ui_controller.h"
#include "src/data/data_booking.h"
#include "src/data/data_player.h"
#include "src/modes/game_controller.h"

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/time/time.h"
#include "engine/ui/graphic.h"

#include <string>

namespace swish {

using engine::GameObject;

namespace {
// Share of the stage's span gained per second: from 100 to 300 that is 60 points a second, so an
// empty bar needs about 3.3 s to fill.
constexpr float FILL_SPAN_PER_SECOND = 0.3f;
// Gives 0 while no GameController exists, which equals the initial lastScore, so the task stays
// idle until then.
int32_t RunningScore() {
    GameController* gc = GameController::instance.get();
    return gc ? gc->Score() : 0;
}
}  // namespace

// ---- GameTaskProgress ----------------------------------------------------------------------------

void GameTaskProgress::Start() {
    if (engine::Image* img = progress.get()) img->SetFillAmount(0);
    displayScore = 0;
    UpdateScores();
}

// Without a task the bar keeps the ends it has and only writes them out again.
void GameTaskProgress::UpdateScores() {
    if (GameTaskController* task = GameTaskController::instance.get()) {
        score1 = task->Score1();
        score2 = task->Score2();
    }
    if (engine::Text* t = textScore1.get()) t->text = std::to_string(score1);
    if (engine::Text* t = textScore2.get()) t->text = std::to_string(score2);
}

void GameTaskProgress::Update() {
    const float span = static_cast<float>(score2 - score1);
    // Moves only while behind the score and stops on the first frame at or past it. With a span of
    // 200 and a frame of 1/60 s the step is 1 point. A falling score does not pull the bar back.
    if (displayScore < static_cast<float>(RunningScore()))
        displayScore += engine::Time::unscaledDeltaTime() * span * FILL_SPAN_PER_SECOND;
    // The ends are equal, both 0, until UpdateScores has read a task, and the check avoids
    // dividing by that. A shown score of 150 between 100 and 300 fills 50 / 200 = 0.25.
    if (engine::Image* img = progress.get(); img && span != 0)
        img->SetFillAmount((displayScore - static_cast<float>(score1)) / span);
}

void GameTaskProgress::Reflect(engine::ClassBuilder<GameTaskProgress>& c) {
    c.base<engine::Component>()
        .field("progress", &GameTaskProgress::progress)
        .field("textScore1", &GameTaskProgress::textScore1)
        .field("textScore2", &GameTaskProgress::textScore2)
        .field("displayScore", &GameTaskProgress::displayScore)
        .field("score1", &GameTaskProgress::score1)
        .field("score2", &GameTaskProgress::score2)
        .property("DisplayScore", &GameTaskProgress::DisplayScore, &GameTaskProgress::SetDisplayScore)
        .method("UpdateScores", &GameTaskProgress::UpdateScores);
}

// ---- PanelGameTask -------------------------------------------------------------------------------

void PanelGameTask::Show() {
    // The object is activated before the trigger is set, so that the animator is running when it
    // arrives.
    gameObject()->SetActive(true);
    if (auto* anim = GetComponent<engine::Animator>()) anim->SetTrigger("show");
}

// Only starts the animation. The object is not deactivated here.
void PanelGameTask::Hide() {
    if (auto* anim = GetComponent<engine::Animator>()) anim->SetTrigger("hide");
}

void PanelGameTask::SetGem(int32_t gem) {
    if (engine::Text* t = gemText.get()) t->text = std::to_string(gem);
}

GameTaskProgress* PanelGameTask::Bar() const {
    return progressBar ? progressBar->GetComponent<GameTaskProgress>() : nullptr;
}

void PanelGameTask::Reflect(engine::ClassBuilder<PanelGameTask>& c) {
    c.base<engine::Component>()
        .field("progressBar", &PanelGameTask::progressBar)
        .field("gemText", &PanelGameTask::gemText)
        .method("Show", &PanelGameTask::Show)
        .method("Hide", &PanelGameTask::Hide)
        .method("SetGem", &PanelGameTask::SetGem);
}

// ---- GameTaskController --------------------------------------------------------------------------

void GameTaskController::Awake() {
    // The scores are set before the instance is published, so a bar that finds the task reads a
    // valid first target.
    score1 = lastScore = 0;
    score2 = Scores.empty() ? 0 : Scores.front();
    if (enabled()) instance = this;
}

void GameTaskController::OnDestroy() {
    // Clears the instance only if it is this one; another controller that has registered since
    // stays in place.
    if (instance.get() == this) instance = nullptr;
}

PanelGameTask* GameTaskController::Panel() const { return panel ? panel->GetComponent<PanelGameTask>() : nullptr; }

GameTaskProgress* GameTaskController::HudBar() const {
    return progressBar ? progressBar->GetComponent<GameTaskProgress>() : nullptr;
}

void GameTaskController::Update() {
    const int32_t score = RunningScore();
    if (score != lastScore) OnScoreChange(score);
}

void GameTaskController::OnScoreChange(int32_t score) {
    // A single test, not a loop: a jump from 0 to 350 passes the target 100 only, and 300 is taken
    // at the next change of the score.
    if (score >= score2) {
        // Kept because score1 is overwritten before the last step is worked out. On reaching 2000
        // with a start of 1000 the next target is 2 * 2000 - 1000 = 3000, then 4000.
        const int32_t old1 = score1;
        score1 = score2;
        // Stage counts from 1, so before its increment it is also the index of the next target:
        // reaching 100 in stage 1 reads Scores[1], which is 300. The increment must stay below
        // this line.
        if (stage < static_cast<int32_t>(Scores.size())) score2 = Scores[static_cast<std::size_t>(stage)];
        else score2 = 2 * score2 - old1;  // the last step repeats
        stage += 1;
        engine::Log::Info("GameTaskController.OnScoreChange stage {0} next {1}", stage, score2);
        NextStage(true);
    }
    lastScore = score;
}

// Returns without waiting for the announcement, which runs on as a routine.
void GameTaskController::NextStage(bool reward) { StartRoutine(nextStage(reward)); }

// With a reward the waits add up to 7.5 s of real time, without one to 3.5 s. The panel is fetched
// again after each wait, as it may have been destroyed meanwhile.
engine::Routine GameTaskController::nextStage(bool giveReward) {
    if (giveReward) {
        if (PanelGameTask* p = Panel()) {
            p->Show();
            if (GameTaskProgress* bar = p->Bar(); bar && HudBar()) bar->displayScore = HudBar()->displayScore;
        }
        // Hidden until the last step of this routine, while the panel shows its own bar.
        if (GameTaskProgress* hud = HudBar()) hud->gameObject()->SetActive(false);
        co_await engine::WaitRealSeconds(1);
        // OnScoreChange has already raised stage, hence the minus one: reaching 300 leaves stage
        // at 3 and pays 2 gems.
        const int32_t gems = stage - 1;  // read now: a later stage may have come meanwhile
        // Booked before the gift panel is made, so the gems are paid even when there is no
        // UIController to show them.
        DataPlayer::getInstance().AddGem(gems, static_cast<int32_t>(BookingEventType::GAME_TASK), "", true);
        if (UIController* ui = UIController::instance.get()) {
            RewardConfig reward;
            reward.rewardItems.push_back(RewardItemConfig::createGem(gems));
            ui->CreateGiftPanel(reward);
        }
        co_await engine::WaitRealSeconds(1);
        if (PanelGameTask* p = Panel()) p->Hide();
        co_await engine::WaitRealSeconds(2);
    }
    if (PanelGameTask* p = Panel()) {
        p->Show();
        // Reaching the next target will raise stage by one and pay stage - 1, which is the present
        // value of stage.
        p->SetGem(stage);
        if (GameTaskProgress* bar = p->Bar()) bar->UpdateScores();
    }
    co_await engine::WaitRealSeconds(3);
    if (PanelGameTask* p = Panel()) p->Hide();
    co_await engine::WaitRealSeconds(0.5);
    if (GameTaskProgress* hud = HudBar()) {
        // The new ends are read before the bar is shown, so it does not reappear with those of the
        // finished stage.
        hud->UpdateScores();
        hud->gameObject()->SetActive(true);
    }
}

// The plain fields are registered as well as the getter properties Stage, Score1 and Score2. The
// strings are separate from the C++ names, so renaming a member does not change them.
void GameTaskController::Reflect(engine::ClassBuilder<GameTaskController>& c) {
    c.base<engine::Component>()
        .staticField("instance", &GameTaskController::instance)
        .field("Scores", &GameTaskController::Scores)
        .field("panel", &GameTaskController::panel)
        .field("progressBar", &GameTaskController::progressBar)
        .field("stage", &GameTaskController::stage)
        .field("score1", &GameTaskController::score1)
        .field("score2", &GameTaskController::score2)
        .field("lastScore", &GameTaskController::lastScore)
        .property("Stage", &GameTaskController::Stage)
        .property("Score1", &GameTaskController::Score1)
        .property("Score2", &GameTaskController::Score2)
        .method("OnScoreChange", &GameTaskController::OnScoreChange)
        .method("NextStage", &GameTaskController::NextStage);
}

}  // namespace swish
