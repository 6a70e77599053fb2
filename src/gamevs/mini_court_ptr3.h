#pragma once
// The three-point mini court: a small map of the five rack sites (MiniCourtPtr3Vs), one marker
// set of five balls per site (MiniCourtPtr3Ballset, its markers MiniCourtBall). A site's set
// appears when its rack is reached (NextPos); each ball's marker shows being shot, scored or
// missed. A point (x, y) of the court map is placed at (32 y, 32 x): the second coordinate runs
// across, the first upward.
#include "src/modes/mini_court.h"

#include "engine/core/component.h"
#include "engine/core/math/math.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/scene/resources.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class GameObject;
}

namespace swish {

class MiniCourtPtr3Ballset : public engine::Component {
public:
    static constexpr double APPEAR_STEP_SECONDS = 0.3;  // game time between markers

    std::vector<engine::Ref<MiniCourtBall>> balls;  // five, in ball order
    engine::Ref<MiniCourtBall> _currentBall;

    // Marker i shows 0.3 i s later, TODO from the end of that frame.
    void Appear();
    void setCurrentBallIdx(int32_t idx);
    void SetBallStatus(int32_t idx, MiniCourtBallStatus ballStatus);
    void HintZoomCurrentBall(float delay);

    void Awake() override;
    static void Reflect(engine::ClassBuilder<MiniCourtPtr3Ballset>& c);

private:
    MiniCourtBall* Marker(int32_t idx) const;
    engine::Routine AppearMarker(int32_t idx);
};

class MiniCourtPtr3Vs : public engine::Component {
public:
    static constexpr float UNIT = 32;  // board units per court-map unit
    static constexpr int32_t BALLS_PER_SET = 5;

    std::shared_ptr<engine::Template> ballsetPrefab;  // carries a MiniCourtPtr3Ballset
    engine::Ref<engine::GameObject> nodeBalls;
    std::vector<engine::Vector2> _positions;
    int32_t _posIdx = -1;
    std::vector<engine::Ref<MiniCourtPtr3Ballset>> _ballsets;

    // Replaces the points and removes every set; no set is made here.
    void SetPositions(const std::vector<engine::Vector2>& points);
    // The next site's set appears.
    void NextPos();
    // A participant's ball idx (0-based): the first of a rack opens the next site's set, the
    // others mark their ball in the current set as being shot.
    void SetBallSeqIdx(int32_t idx);
    void BallComplete(int32_t idx, bool goal);
    MiniCourtPtr3Ballset* ballset(int32_t i) const;

    static void Reflect(engine::ClassBuilder<MiniCourtPtr3Vs>& c);
};

}  // namespace swish
