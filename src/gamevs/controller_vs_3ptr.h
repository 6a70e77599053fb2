#pragma once
// ControllerVs3Ptr: the three-point versus mode (9702, scene "gameVs3Ptr"), a 71 s race on one
// shared court (controller_vs_timed.h has the clock, leader and reports it shares with the time
// attack). Every participant shoots five racks of five balls from the five sites of the layout
// "Config/levels/9907", the last ball of each rack a money ball (controller_vs_3ptr_player.h).
// The match ends at once when everyone has taken its 25 balls and a completion comes, else by
// the clock. The order numbers (playerIdx) are shuffled at set-up. The scene's mini court
// follows the local participant's racks.
#include "src/gamevs/controller_vs_timed.h"

#include <array>

namespace engine {
class Text;
}

namespace swish {

class ControllerVs3PtrPlayer;
class MiniCourtPtr3Vs;

class ControllerVs3Ptr : public ControllerVsTimed {
public:
    static constexpr int32_t NUM_PER_SITE = 5;
    static constexpr float TIME_LIMIT = 71;
    static constexpr float TICK_BELOW_SECONDS = 10, TICK_EVERY_SECONDS = 0.6f;
    // The sites in order (court-map units): x, z.
    static constexpr std::array<std::array<float, 2>, 5> ballSeqPosArr{
        {{1.0f, 6.5f}, {5.5f, 5.0f}, {7.8f, 0.0f}, {5.5f, -5.0f}, {1.0f, -6.5f}}};
    static constexpr const char* WAIT_HINT = "Wait For Other Players To Finish";

    static inline engine::Ref<ControllerVs3Ptr> instance;

    engine::Ref<engine::GameObject> miniCourt, nextPosHint;  // miniCourt carries a MiniCourtPtr3Vs
    engine::Ref<engine::Text> maxPosIdxTxt, hintTxt, posIdxTxt;
    engine::Ref<ControllerVs3PtrPlayer> playerMe;

    static int32_t ballSiteNum() { return static_cast<int32_t>(ballSeqPosArr.size()); }
    float TimeLimit() const override { return TIME_LIMIT; }
    bool isAllFinished() const;
    MiniCourtPtr3Vs* court() const;
    void OnReplacePole(int64_t uid) override;

    void Awake() override;
    void OnDestroy() override;
    static void Reflect(engine::ClassBuilder<ControllerVs3Ptr>& c);

protected:
    const char* LogName() const override { return "ControllerVs3Ptr"; }
    ControllerVsRackPlayer* LocalFromScene() const override;
    void AfterRegister() override;
    void Tick(float unscaled, float scaled) override;
    bool AllFinished() const override { return isAllFinished(); }
    void OnFinishedBall(int64_t uid) override;
    void OnGameOver() override;
};

}  // namespace swish
