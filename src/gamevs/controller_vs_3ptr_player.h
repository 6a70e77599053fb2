#pragma once
// ControllerVs3PtrPlayer: one participant of a three-point match (the local player in the scene,
// or an opponent from the participant template). At its start it sets up one rack per position
// of the layout "Config/levels/9907" beside the site - n - 1 balls of its own look and the money
// ball (999) last - and then walks the figure from rack to rack, taking each ball through the
// pick-up animation. A goal scores the layout entry recorded when that very ball was taken; the
// last ball of a rack is special and counts as a money ball. After its 25th ball it is through.
//
// The layout must hold five positions of five balls; any other (or a missing one) is logged
// with its name and the participant is through at once, with no racks.
#include "src/config/level_data.h"
#include "src/gamevs/controller_vs_rack_player.h"

#include <cstdint>
#include <map>
#include <vector>

namespace swish {

class BallHolder;
class ControllerVs3Ptr;
class VsPlayerInfo3Ptr;

class ControllerVs3PtrPlayer : public ControllerVsRackPlayer {
public:
    static constexpr int32_t LAYOUT_LEVEL = 9907;

    LevelData _levelData;
    int32_t _currentPosIdx = -1;                  // the layout position of the current site
    LevelDataBall _currentBallData;               // the entry of the ball being prepared
    std::map<int32_t, LevelDataBall> _levelBallDatas;  // ball id -> its layout entry
    std::vector<engine::Ref<BallHolder>> racks;   // one per layout position

    ControllerVs3Ptr* ptr3Ctrlr() const;
    VsPlayerInfo3Ptr* board3Ptr() const;
    bool hasFinished() const override;
    bool NextBall() override;
    bool isLastBallInRack() const;
    bool isLastBallInRack(int32_t site, int32_t idxInSite) const;
    // False, with an error naming the layout, unless it holds five positions of five balls.
    static bool LayoutFits(const LevelData& layout);
    void AddScore(int32_t dScore) override;

    static void Reflect(engine::ClassBuilder<ControllerVs3PtrPlayer>& c);

    // The ball's goal and fail (its events).
    void Goal(BallResultData rData) override;
    void Fail(BallResultData rData) override;

protected:
    const char* LogName() const override { return "ControllerVs3PtrPlayer"; }
    void StartSites() override;
    engine::GameObject* TakeRackBall() override;
    void OnBallTaken() override;
    void RecordBall(int32_t ballId) override;
    bool IsLastOfRack() const override { return isLastBallInRack(); }
    bool IsMoneyBall(const BallResultData& rData) const override;

private:
    bool LoadLayout();
    void BuildRacks();
    engine::Vector3 RingPos() const;
    // A site's direction from the ring (the layout offset over its length, height dropped).
    static engine::Vector3 SiteDirection(const engine::Vector3& p);
    int32_t BallCountAt(int32_t site) const;
    bool layoutOk_ = false;
};

}  // namespace swish
