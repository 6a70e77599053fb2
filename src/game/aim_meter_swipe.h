#pragma once
// AimMeterSwipe: the swipe aim meter behind the facade AimMeter. The player draws a stroke from
// where the touch began: its longest projection on the gauge's swipe direction gives the error
// (30 % of the screen height is exact, 0 or less is -1, 60 % or more is 1), its mean bend gives
// a side error in metres, and its duration the apex factor (heightFactor). The stroke is drawn on
// the DrawPanel, with more of the panel's colours the nearer the error is to 0.
#include "engine/core/component.h"
#include "engine/core/math/math.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"

#include <cstdint>
#include <vector>

namespace engine {
class GameObject;
class Image;
class Text;
class ParticleSystem;
}  // namespace engine

namespace swish {

class AimMeter;
class DrawPanel;
class Shooter;

class AimMeterSwipe : public engine::Component {
public:
    engine::Ref<engine::GameObject> meter;  // the gauge; its z rotation turns the swipe direction
    engine::Ref<engine::Image> bg;
    engine::Ref<engine::Image> progress1;   // the short side, full at partial1 when error is 0
    engine::Ref<engine::Image> progress2;   // the long side, from partial2
    float partial1 = 0.5f, partial2 = 0.5f;
    engine::Ref<engine::Image> mark;
    engine::Ref<engine::Text> title;        // hint while the meter waits for a touch
    std::vector<engine::Ref<engine::ParticleSystem>> perfectParticles, goodParticles;
    engine::Ref<engine::GameObject> commentLeft, commentRight;  // trigger "show"

    float swipeAngle = 0;        // radians: an exact stroke's direction on screen
    engine::Vector2 swipeDire;   // (cos, sin) of swipeAngle
    bool aiming = false;
    float showTitleCd = -1;      // real seconds until the title shows; -1 while aiming
    float error = -1;
    bool ignoreSide = false;
    float sideError = 0;         // metres, to the left of the ball-to-ring line
    bool skipCalSideError = false;  // keep a written sideError at the end of aim and in ErrorOffset
    engine::Vector3 direVec;     // from the ball to the ring, or the dunk direction
    float diffDist = 2;          // horizontal metres of direVec
    float swipeTime = 0;         // real seconds aimed since the last reset
    engine::Vector3 mouseStartPos;  // pixels
    float maxSwipeDist = 1;      // pixels: longest projection so far
    float totalSwipeDist = 1;    // pixels: sum of the measured projections
    float totalSwipeDistAngle = 0;  // pixels x radians
    std::vector<engine::Vector3> drawPath;
    engine::Ref<DrawPanel> drawCanvas;
    engine::Ref<Shooter> shooter;

    void SetIgnoreSide(bool on) { ignoreSide = on; }
    void SetSideError(float e) { sideError = e; }
    void SetSkipCalSideError(bool on) { skipCalSideError = on; }
    float SwipeTime() const { return swipeTime; }
    bool Aiming() const { return aiming; }
    int64_t Uid() const;
    float Error() const { return error; }
    void SetError(float e) { error = e; }

    void OnAddBall(int64_t uid, engine::GameObject* ball);
    void OnStartAim(engine::Vector3 dire);
    void OnTouching();
    void OnEndAim();
    void OnThrow(int64_t uid);
    void OnInvalidThrow();
    void OnFailAim();
    void updateError(float e);
    void ResetStatus();
    void calSideError();
    engine::Vector3 ErrorOffset();
    void SetTransparent(float alpha);

    // The error of a stroke whose longest projection is maxDist pixels on a screen H pixels high.
    static float StrokeError(float maxDist, float screenHeight);
    // The deviation a (degrees) after damping: up to 5 in full, beyond 5 x (0.2 |a|)^0.7.
    static float DampAngle(float a);
    // The forward part's distance factor: d below 8 m, d^1.5 from 8 m on.
    static float ForwardFactor(float d);
    // The landing offset of (forward, side) along dire's horizontal part (+x, +z when it has none).
    static engine::Vector3 RotateOffset(float forward, float side, const engine::Vector3& dire);
    // The number of the panel's c colours a stroke of error e is drawn with (1 .. c).
    static int ColourCount(float e, int c);

    AimMeter* facade() const;

    void Start() override;
    void OnDestroy() override;
    void Update() override;
    static void Reflect(engine::ClassBuilder<AimMeterSwipe>& c);

private:
    void ShowTitle(bool show);
    void Listen(bool on);
    void DrawStroke(const engine::Vector3& pointer, float e);
    bool listening_ = false;
    engine::Ref<Shooter> listenedShooter_;
};

}  // namespace swish
