#pragma once
// Earth: the chapter globe of the level select. It turns so that a chapter's city faces the
// viewer (along -z), shrinks and grows while it turns, colours each city marker by progress,
// lights the cities at night and lets its cloud layer drift.
//
// The motion is a keyframe sequence of its own, driven by unscaled time: leg i runs from
// keyframe i to keyframe i + 1 over seqResizeTime[i] seconds with k = (t / d)^0.6 (an ease-out),
// the turn on `root` (about the vertical axis), the tilt on this component's own object (about
// x) and the scale on `root`. A new move replaces a running one and starts from the current
// pose; only the end of the last leg raises OnFinishMove. The city-light tweens and the landmark
// pop use the tweening library on scaled time.
//
// Hierarchy the component expects (the scene builds it): this object (tilt) > `root` (turn and
// scale) > the sphere `earthObj`, the `cloudNode`, the city markers `places` (each with an
// EarthCity and a Light among its children) and the `landMarks`. Marker positions are local to
// `root`. Main thread only; OnFinishMove handlers run inside Update.
#include "src/config/enums.h"

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math/math.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"
#include "engine/tween/tween.h"
#include "engine/view/renderer.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class GameObject;
}  // namespace engine

namespace swish {

class Earth : public engine::Component {
public:
    using Quaternion = engine::Quaternion;
    using Vector3 = engine::Vector3;

    // A move's turn (for `root`) and tilt (for the globe's own object).
    struct Pose {
        Quaternion turn = Quaternion::identity();
        Quaternion tilt = Quaternion::identity();
    };

    static constexpr float TILT_DEGREES = 20;        // the city settles this far above the centre
    static constexpr float EASE_POWER = 0.6f;        // k = (t / d)^EASE_POWER
    static constexpr float MOVE_SECONDS = 1;         // ToPlace
    static constexpr float BOUNCE_DEGREES = 3;       // a bounced move overshoots the city by this
    static constexpr float SETTLE_SECONDS = 0.1f;    // and comes back in this
    static constexpr float SPIN_IN_DEGREES = -20;    // the pose the globe starts from when enabled
    static constexpr float SPIN_IN_SCALE = 0.8f;
    static constexpr float SPIN_IN_SECONDS = 0.5f;
    static constexpr float CLOUD_DEGREES_PER_FRAME = 0.01f;
    static constexpr float CITY_LIGHT_SECONDS = 1;
    // Landmark i pops after POP_DELAY + POP_STAGGER x i seconds: from POP_FROM x its scale to
    // POP_PEAK x in POP_GROW seconds, back in POP_SETTLE seconds.
    static constexpr float POP_DELAY = 1, POP_STAGGER = 0.1f, POP_FROM = 0.2f, POP_PEAK = 1.28f;
    static constexpr float POP_GROW = 0.5f, POP_SETTLE = 0.2f;

    // ---- set in the scene ----
    engine::Ref<engine::GameObject> root;       // receives the turn and the scale
    engine::Ref<engine::GameObject> earthObj;   // the sphere; centre of the cloud drift
    engine::Ref<engine::GameObject> cloudNode;  // the cloud layer
    std::vector<engine::Ref<engine::GameObject>> places;     // one marker per chapter city
    std::vector<engine::Ref<engine::GameObject>> landMarks;  // pop in when the globe is enabled
    std::shared_ptr<engine::Material> passedMat;  // a city before the highest open chapter
    std::shared_ptr<engine::Material> openMat;    // the highest open chapter's city
    std::shared_ptr<engine::Material> lockedMat;  // a city beyond it

    // ---- state ----
    Vector3 originScale = Vector3::one();  // own local scale when woken; read by nothing
    bool needResize = false;               // a motion sequence is running
    float currentLerpTime = 0;             // seconds spent in the current leg
    int32_t resizeIdx = 0;                 // the current leg
    std::vector<Quaternion> seqRotate;      // keyframes of the own local rotation (tilt)
    std::vector<Quaternion> seqRootRotate;  // keyframes of root's local rotation (turn)
    std::vector<Vector3> seqScale;          // keyframes of root's local scale
    std::vector<float> seqResizeTime;       // seconds of each leg
    engine::Event<> OnFinishMove;           // a sequence has ended

    // ---- moves ----
    // A one-leg move of MOVE_SECONDS to the named city.
    void ToPlace(const std::string& name, Vector3 scale);
    // The keyframes for a city at local position `pos`: started as a sequence when `time` is
    // above 0 (with `bounce`, BOUNCE_DEGREES past the city in `time`, back in SETTLE_SECONDS),
    // otherwise applied at once.
    void ToPos(Vector3 pos, Vector3 scale, float time, bool bounce);
    // Starts a sequence through the keyframes from the current pose, or, without durations,
    // applies the last keyframes at once (no event, a running sequence goes on).
    void RotateTo(const std::vector<Quaternion>& turns, const std::vector<Quaternion>& tilts,
                  const std::vector<Vector3>& scales, const std::optional<std::vector<float>>& durations);
    // The turn that brings the city's horizontal direction to (0, 0, -1) and the tilt of
    // TILT_DEGREES minus its latitude about x. Logs "Earth.ToPos pos={0}".
    static Pose calRotate(Vector3 pos);
    // Advances the running sequence by this frame's unscaled time.
    void UpdateTrans();

    // ---- cities ----
    // The first marker whose name equals `name`, compared in lower case; null when none.
    engine::GameObject* getPlaceByName(const std::string& name) const;
    // The marker's local position; (0, 0, -1) when no marker has that name.
    Vector3 getPosByName(const std::string& name) const;
    // City lights on at night, off by day (their intensity, over CITY_LIGHT_SECONDS).
    void SetDayMode(StageDayMode mode);
    // Colours each chapter's marker by the highest open chapter of the half.
    void ColourCities(StageDayMode mode);

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    static void Reflect(engine::ClassBuilder<Earth>& c);

private:
    void FaceMarkersOutward();
    void PopLandmarks();
    void SpinIn(int32_t chapter);

    std::vector<Vector3> landmarkScales_;  // each landmark's own scale, kept when woken
    std::vector<engine::Tween> pops_;      // the running landmark pops
};

// A city marker on the globe: its renderer shows the chapter's progress.
class EarthCity : public engine::Component {
public:
    engine::Ref<engine::MeshRenderer> colorRenderer;

    static void Reflect(engine::ClassBuilder<EarthCity>& c);
};

}  // namespace swish
