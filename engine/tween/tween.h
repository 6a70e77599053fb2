#pragma once
// Tweens: a value driven from its start to an end over a duration with an ease, updated once a
// frame in the Tween phase. Defaults: ease OutQuad, scaled game time (SetUpdate(true) for real
// time), one loop, auto-kill on completion. A tween whose target (SetTarget; the shortcuts set
// it) is destroyed ends at once without calling its setter or callbacks.
#include "engine/core/object.h"
#include "engine/core/value.h"
#include "engine/tween/ease.h"

#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Transform;
class RectTransform;
class Graphic;
class Image;
class CanvasGroup;

enum class LoopType { Restart, Yoyo, Incremental };
enum class PathType { Linear, CatmullRom, CubicBezier };

namespace detail {
struct TweenNode;
}

class Tween {
public:
    using Callback = std::function<void()>;
    Tween() = default;

    // ---- generic ----
    static Tween To(std::function<float()> get, std::function<void(float)> set, float end, float duration);
    static Tween To(std::function<Vector2()> get, std::function<void(Vector2)> set, Vector2 end, float duration);
    static Tween To(std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 end, float duration);
    static Tween To(std::function<Vector4()> get, std::function<void(Vector4)> set, Vector4 end, float duration);
    static Tween To(std::function<engine::Color()> get, std::function<void(engine::Color)> set, engine::Color end, float duration);
    static Tween To(std::function<Quaternion()> get, std::function<void(Quaternion)> set, Quaternion end, float duration);
    // A plain float from `from` to `to`.
    static Tween Float(float from, float to, float duration, std::function<void(float)> set);

    // ---- shortcuts (each sets its target) ----
    static Tween Move(Transform* t, Vector3 end, float duration);
    static Tween LocalMove(Transform* t, Vector3 end, float duration);
    static Tween Scale(Transform* t, Vector3 end, float duration);
    static Tween Scale(Transform* t, float end, float duration) { return Scale(t, Vector3(end, end, end), duration); }
    static Tween Rotate(Transform* t, Vector3 eulerDegrees, float duration);
    static Tween LocalRotate(Transform* t, Vector3 eulerDegrees, float duration);
    static Tween RotateQuaternion(Transform* t, Quaternion end, float duration);
    static Tween AnchorPos(RectTransform* r, Vector2 end, float duration);
    static Tween SizeDelta(RectTransform* r, Vector2 end, float duration);
    static Tween ColorTo(Graphic* g, engine::Color end, float duration);
    static Tween Fade(Graphic* g, float alpha, float duration);
    static Tween Fade(CanvasGroup* g, float alpha, float duration);
    static Tween FillAmount(Image* i, float end, float duration);
    // World-position path from the position at start through the waypoints. CubicBezier takes
    // triples (segment end, first control point, second control point); `resolution` is the
    // samples per curved segment used to move at an even speed.
    static Tween Path(Transform* t, std::vector<Vector3> waypoints, float duration, PathType type = PathType::Linear,
                      int resolution = 10);
    static Tween LocalPath(Transform* t, std::vector<Vector3> waypoints, float duration,
                           PathType type = PathType::Linear, int resolution = 10);
    // Swings away by `punch` and settles back at the start; vibrato is swings over the duration.
    static Tween PunchPosition(Transform* t, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1);
    static Tween PunchScale(Transform* t, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1);
    // Random jolts up to `strength` that die down, ending at the start value.
    static Tween ShakePosition(Transform* t, float duration, Vector3 strength, int vibrato = 10);
    static Tween ShakeScale(Transform* t, float duration, Vector3 strength, int vibrato = 10);

    // ---- settings (chainable, before the tween starts) ----
    Tween& SetEase(Ease ease, float overshoot = kDefaultOvershoot, float period = 0);
    Tween& SetDelay(float seconds);
    // loops -1: forever. Incremental adds the change again on every loop.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // true: real time (runs while the time scale is 0); false (default): scaled game time.
    Tween& SetUpdate(bool unscaled);
    Tween& SetId(engine::Value id);
    Tween& SetTarget(Object* target);
    Tween& SetAutoKill(bool autoKill);
    Tween& OnStart(Callback fn);
    Tween& OnUpdate(Callback fn);
    Tween& OnStepComplete(Callback fn);
    Tween& OnComplete(Callback fn);
    Tween& OnKill(Callback fn);

    // ---- control ----
    // Ends the tween; with complete it first jumps to the end (OnComplete runs).
    void Kill(bool complete = false);
    // Jumps to the end: the end value, OnComplete, and the kill unless auto-kill is off.
    void Complete();
    void Pause();
    void Play();
    bool IsActive() const;   // not killed
    bool IsPlaying() const;  // active, not paused, not complete
    bool IsComplete() const;
    // Seconds of one loop (or all loops; -1 for endless loops), without the delay.
    float Duration(bool includeLoops = true) const;
    float Elapsed() const;  // seconds played, without the delay
    bool valid() const { return node_ != nullptr; }

    // ---- all tweens of the current runtime ----
    static int KillById(const engine::Value& id, bool complete = false);
    static int KillByTarget(const Object* target, bool complete = false);
    static int KillAll(bool complete = false);
    static int CompleteById(const engine::Value& id);
    static bool IsTweening(const engine::Value& id);
    static bool IsTweening(const Object* target);
    static int TotalActiveTweens();

    // Internal: wraps a tween node (the factories use it).
    explicit Tween(std::shared_ptr<detail::TweenNode> n) : node_(std::move(n)) {}

protected:
    friend class Sequence;
    std::shared_ptr<detail::TweenNode> node_;
};

// A timeline of tweens, intervals and callbacks played as one tween (default ease Linear).
class Sequence : public Tween {
public:
    static Sequence Create();
    // After everything so far.
    Sequence& Append(Tween t);
    // At the start of the last appended item.
    Sequence& Join(Tween t);
    // At `at` seconds from the start of the sequence.
    Sequence& Insert(float at, Tween t);
    Sequence& AppendInterval(float seconds);
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(Callback fn);
    Sequence& InsertCallback(float at, Callback fn);

private:
    using Tween::Tween;
};

namespace detail {
// Advances every tween of the current runtime by this frame's delta (the Tween phase).
void UpdateTweens();
}

}  // namespace engine
