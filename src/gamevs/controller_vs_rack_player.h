#pragma once
// ControllerVsRackPlayer: what the participants of the two timed modes share (three-point,
// controller_vs_3ptr_player.h; time attack, controller_vs_time_attack_player.h). The participant
// walks its figure from site to site and takes every ball from a rack beside the site through the
// figure's pick-up animation ("pick_ball_grab" on the bus, its own uid only); the local player
// throws by touch, an opponent's AI agent through the same thrower.
//
// Pacing, each frame while the mode has started, the link is synced, the time is not up, the
// match not over and the participant not through: spawnCd counts down unscaled time, and while
// the held ball is in the air so does spawnCdAfterThrow (0.1 s after a ball, 1.0 s after the last
// of a rack); once the ball is thrown and both are spent the next ball is prepared, and spawnCd
// is 1 s again.
#include "src/gamevs/controller_vs_player.h"

#include <cstdint>
#include <string>

namespace engine {
class GameObject;
}

namespace swish {

class ControllerVsTimed;
class GenericDictionary;
class VsPlayerInfoTimed;

class ControllerVsRackPlayer : public ControllerVsPlayer {
public:
    static constexpr float PREPARE_EVERY_SECONDS = 1;
    static constexpr float AFTER_BALL_SECONDS = 0.1f, AFTER_RACK_SECONDS = 1.0f;
    static constexpr float RACK_SIDE = 0.8f, FIGURE_SIDE = 0.6f;  // metres beside a site

    engine::Ref<ControllerVsTimed> timedCtrlr;
    bool leftPos = true;          // which side of the sites
    float spawnCd = 0;            // seconds
    float spawnCdAfterThrow = 0;  // seconds

    VsPlayerInfoTimed* board() const;
    bool LeftPos() const { return leftPos; }
    void SetLeftPos(bool left) { leftPos = left; }

    void InitMe();
    void InitOtherPlayerWith(const VsPlayerData& playerData) override;
    // Prepares the next ball; false when there is none.
    virtual bool NextBall() = 0;
    virtual bool hasFinished() const { return false; }
    void OnPickBallGrab(const GenericDictionary& param);
    void OnBallThrow(int64_t uid) override;
    void BallCompleted(BallResultData rData, bool goal) override;
    void AddScore(int32_t dScore) override;
    // The time ran out while the ball was in hand: that ball fails.
    void OutOfTime();
    void GameEnd() {}

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    static void Reflect(engine::ClassBuilder<ControllerVsRackPlayer>& c);

    // The held ball's goal and fail, heard from its events.
    virtual void Goal(BallResultData rData) = 0;
    virtual void Fail(BallResultData rData) = 0;

protected:
    // "ControllerVs3PtrPlayer", "ControllerVsTimeAttackPlayer": the log lines' class.
    virtual const char* LogName() const = 0;
    // "[uid]Class.step".
    std::string Tag(const char* step) const;
    // The side offset of a site: the site's direction d turned -90 degrees about the vertical,
    // times -side on the left, +side on the right.
    engine::Vector3 Beside(const engine::Vector3& d, float side) const;
    // The mode's own steps: the start once the board knows the thrower, the first ball of the
    // rack handed out (the rack's front ball or none), the ball taken, the ball's record, the
    // throw, whether a ball is the money ball (the last of its rack).
    virtual void StartSites() {}
    virtual engine::GameObject* TakeRackBall() = 0;
    virtual void OnBallTaken() {}
    virtual void RecordBall(int32_t ballId) { (void)ballId; }
    virtual bool IsLastOfRack() const = 0;
    virtual void OnThrown() {}
    virtual bool IsMoneyBall(const BallResultData& rData) const = 0;
    virtual void BeforeBallCompleted(const BallResultData&) {}

private:
    void OnBallAdd(int64_t uid, engine::GameObject* ball);
    engine::Ref<Shooter> subscribed_;
    bool grabHeard_ = false;
};

}  // namespace swish
