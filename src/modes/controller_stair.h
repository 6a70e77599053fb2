#pragma once
// ControllerStair: the stair (daily mini-game 9804, "gameStair"). One board a row, each row
// higher and further along boardOffset; one step at the start, one more every won round, the
// camera widening to keep the stair in view. The thrower's target ring is a scene value this
// game never changes. Main thread only.
#include "src/modes/board_mini_game.h"

namespace swish {

class ControllerStair : public BoardMiniGame {
public:
    static constexpr float MAX_SPOT_X = 15;  // metres past boardPos0.x the ball stands at most
    static constexpr int32_t FRAME_MS = 1000;

    engine::Vector3 boardPos0;    // row 1 (row 0 stands one offset before it), under sceneNode
    engine::Vector3 boardOffset;  // from one step to the next
    std::vector<engine::Ref<engine::GameObject>> viewExtendObjs;  // kept in view; the first moves out

    ControllerStair() {
        stage = 0;
        INIT_LEVEL = 1;
    }
    int32_t RowNum() const override { return stage + INIT_LEVEL; }

    static void Reflect(engine::ClassBuilder<ControllerStair>& c);

protected:
    std::string Tag() const override { return "stair"; }
    std::string ClassName() const override { return "ControllerStair"; }
    int32_t LevelCode() const override { return static_cast<int32_t>(MiniGameMode::STAIR); }
    AchieveType GoalAchieve() const override { return AchieveType::STAIR_GOAL_NUM; }
    BookingEventType BookingReason() const override { return BookingEventType::MINI_STAIR; }
    float IconAngle() const override { return 0; }
    const char* StartClip() const override { return "Orient_Theme_Jingle"; }
    void SceneStart() override;
    engine::Vector3 BoardPosition(int32_t row, int32_t x) const override;
    void OnBoardBuilt(engine::GameObject* ring, int32_t row) override;
    void NextRound(int32_t rows) override;
    bool WonOutright() const override { return INIT_LEVEL + stage > MAX_LEVEL; }
};

}  // namespace swish
