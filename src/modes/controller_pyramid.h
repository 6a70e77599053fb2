#pragma once
// ControllerPyramid: the pyramid (daily mini-game 9803, "gamePyramid"). Row r (from 0 at the
// bottom) holds one board more than the row above; two rows at the start, and every won round
// adds a board to each row and a new top row of one. The balls fly in the plane of the pyramid
// and are all special; the aim error grows by a tenth with every won round. Main thread only.
#include "src/modes/board_mini_game.h"

namespace swish {

class ControllerPyramid : public BoardMiniGame {
public:
    static constexpr int32_t MAX_DEPTH = 8;  // distance steps the ball stands at most

    engine::Vector3 boardPos1;    // row 0, under sceneNode
    engine::Vector3 boardPos2;    // row 1; the rows above follow boardOffset.y
    engine::Vector3 boardOffset;  // z: one board along a row

    ControllerPyramid() {
        stage = 1;
        INIT_LEVEL = 2;
    }
    int32_t RowNum() const override { return stage + INIT_LEVEL - 1; }

    void OnThrowBall(int64_t uid);
    static void Reflect(engine::ClassBuilder<ControllerPyramid>& c);

protected:
    std::string Tag() const override { return "pyramid"; }
    std::string ClassName() const override { return "ControllerPyramid"; }
    int32_t LevelCode() const override { return static_cast<int32_t>(MiniGameMode::PYRAMID); }
    AchieveType GoalAchieve() const override { return AchieveType::PYRAMID_GOAL_NUM; }
    BookingEventType BookingReason() const override { return BookingEventType::MINI_PYRAMID; }
    float IconAngle() const override { return -90; }
    const char* StartClip() const override { return "Marble_Deluxe"; }
    void SceneStart() override;
    engine::Vector3 BoardPosition(int32_t row, int32_t x) const override;
    void OnBoardBuilt(engine::GameObject* ring, int32_t row) override;
    void OnBoardShown(engine::GameObject* ring) override;
    void NextRound(int32_t rows) override;
    bool WonOutright() const override { return stage - 1 + INIT_LEVEL > MAX_LEVEL; }
    void OnThrowBallHook(bool on) override;
    void PrepareBall(Ball& ball) override;

private:
    engine::Vector3 BallSpot(float depth) const;
};

}  // namespace swish
