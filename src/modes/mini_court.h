#pragma once
// MiniCourt: the small 2D map of a mode's shooting sites on a player board. Each site is a marker
// (MiniCourtBall) whose picture tells its status: not yet thrown, being shot, scored, missed. A
// mode lays the markers out from its site positions (SetPositions) and moves the current marker
// as its participant goes from site to site (setCurrentBallIdx).
//
// A site position (x, y) of the court map is drawn at (unitScale * y, unitScale * x) under
// `nodeBalls`: the map's second coordinate runs across the board, the first upward.
//
// Partly built: the versus perimeter board uses it now; the single-player perimeter mode adds
// what it needs of it later.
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

enum class MiniCourtBallStatus : int32_t { TODO = 0, SHOOTING = 1, GOAL = 2, MISS = 3 };

// One marker of a mini court: one child picture per status, exactly one shown.
class MiniCourtBall : public engine::Component {
public:
    static constexpr float ZOOM_SCALE = 1.1f;
    static constexpr float ZOOM_SECONDS = 0.1f;  // each way, game time

    engine::Ref<engine::GameObject> todoImage, shootingImage, goalImage, missImage;
    MiniCourtBallStatus status = MiniCourtBallStatus::TODO;

    void SetStatus(MiniCourtBallStatus s);
    // After `delay` seconds (waited only when above 0.01) the marker grows to 1.1 in 0.1 s and back.
    void HintZoom(float delay);

    void Awake() override;
    static void Reflect(engine::ClassBuilder<MiniCourtBall>& c);

private:
    engine::Routine Zoom(float delay);
};

class MiniCourt : public engine::Component {
public:
    std::shared_ptr<engine::Template> ballPrefab;  // a marker, carrying a MiniCourtBall
    engine::Ref<engine::GameObject> nodeBalls;      // parent of the markers
    float unitScale = 32;                           // board units per court-map unit
    std::vector<engine::Vector2> _positions;
    std::vector<engine::Ref<MiniCourtBall>> _balls;  // in site order
    int32_t _currentIdx = -1;                        // the marker being shot, -1 for none

    // Replaces the site list and makes one marker per site, every one TODO.
    void SetPositions(const std::vector<engine::Vector2>& positions);
    // The current marker (if any) takes lastBallStatus; marker idx becomes current, SHOOTING. An idx
    // past the markers leaves no current marker (a participant past its last site).
    void setCurrentBallIdx(int32_t idx, MiniCourtBallStatus lastBallStatus);
    MiniCourtBall* ball(int32_t idx) const;
    int32_t ballCount() const { return static_cast<int32_t>(_balls.size()); }

    static void Reflect(engine::ClassBuilder<MiniCourt>& c);

private:
    void RemoveMarkers();
};

}  // namespace swish
