#pragma once
// MiniCourt: the small map in the HUD that shows the shooting spots of a round as markers, one
// per spot (MiniCourtBall), and which is being played, which are done and which are to come. The
// perimeter fills it at the start of every round and moves the current marker after each goal;
// the versus perimeter fills it once for a match. A spot (x, y) in metres is drawn at
// (30 x, 30 y, 0) under `nodeBalls`. Markers fade in one after another, 0.2 s apart, on the
// scene's game time. Main thread only.
#include "engine/core/component.h"
#include "engine/core/math/math.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"
#include "engine/scene/resources.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class GameObject;
class Image;
}  // namespace engine

namespace swish {

enum class MiniCourtBallStatus : int32_t { TODO = 0, SHOOTING = 1, GOAL = 2, MISS = 3 };

// One marker: one image per status (none for MISS), exactly the status's image shown.
class MiniCourtBall : public engine::Component {
public:
    static constexpr float FADE_SECONDS = 1;      // game time
    static constexpr float ZOOM_SCALE = 1.1f;
    static constexpr float ZOOM_SECONDS = 0.1f;   // each way, game time
    static constexpr float MIN_DELAY = 0.01f;     // shorter delays are not waited

    engine::Ref<engine::Image> imageBall;   // SHOOTING
    engine::Ref<engine::Image> imageCheck;  // GOAL
    engine::Ref<engine::Image> imageTodo;   // TODO
    MiniCourtBallStatus _status = MiniCourtBallStatus::TODO;

    void SetStatus(MiniCourtBallStatus status);
    // The status's image (check for GOAL, ball for SHOOTING, else todo) goes transparent and,
    // after `seconds`, fades in over 1 s.
    void ShowAfter(float seconds);
    // Grows to 1.1 in 0.1 s and back, after `delay` when that is above 0.01 s.
    void HintZoom(float delay);

    void Awake() override;
    static void Reflect(engine::ClassBuilder<MiniCourtBall>& c);
};

class MiniCourt : public engine::Component {
public:
    static constexpr float UNITS_PER_METRE = 30;
    static constexpr float SHOW_STEP_SECONDS = 0.2f;  // between markers fading in

    std::shared_ptr<engine::Template> ballPrefab;  // one marker, carrying a MiniCourtBall
    engine::Ref<engine::GameObject> nodeBalls;     // parent of the markers
    std::vector<engine::Vector2> _positions;        // metres
    std::vector<engine::Ref<MiniCourtBall>> _balls;  // in the order of the positions
    engine::Ref<MiniCourtBall> _currentBall;         // none at first and after SetPositions

    // Replaces every marker by one per position: the first SHOOTING, the others TODO.
    void SetPositions(std::vector<engine::Vector2> posArr);
    // The current marker (if any) takes lastBallStatus; marker idx becomes current, SHOOTING. An
    // idx outside the markers is logged and changes nothing.
    void setCurrentBallIdx(int32_t idx, MiniCourtBallStatus lastBallStatus);
    // The zoom hint on the current marker; nothing without one.
    void HintZoomCurrentBall(float delay);
    int32_t ballCount() const { return static_cast<int32_t>(_balls.size()); }
    MiniCourtBall* ball(int32_t idx) const;

    static void Reflect(engine::ClassBuilder<MiniCourt>& c);

private:
    void RemoveMarkers();
};

}  // namespace swish
