/*
 * Plays values over time: each tween is a node that can read its start value and write an eased
 * one. Factories register the node with the runtime's TweenManager, so it begins on the next
 * UpdateTweens without a call to Play. Each frame then runs GuardedGoto and Goto, which work out
 * delay, loop and ease, and either write the value or pass a position to a sequence's children.
 * Handles share the node through a shared_ptr, so settings and control calls act on the state the
 * update reads. Killing only marks a node; UpdateTweens drops marked nodes from the list after its
 * pass.
 */
#include "engine/tween/tween.h"

#include "engine/core/guard.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

namespace engine {
namespace detail {

// A node is either a value tween, using capture and apply, or a sequence, using children;
// isSequence decides which way Goto takes.
struct TweenNode {
    float duration = 0;  // one loop
    float delay = 0;
    Ease ease = Ease::Unset;
    float overshoot = kDefaultOvershoot;
    float period = 0;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    bool unscaled = false;
    Value id;
    bool hasTarget = false;
    Ref<Object> target;
    bool autoKill = true;
    Tween::Callback onStart, onUpdate, onStepComplete, onComplete, onKill;

    std::function<void()> capture;                    // reads the start value
    std::function<void(float eased, int loop)> apply;  // writes the value

    bool isSequence = false;
    // Holds a node or a callback, not both; SequenceGoto tests node first.
    struct Child {
        float at = 0;
        std::shared_ptr<TweenNode> node;
        Tween::Callback callback;
    };
    std::vector<Child> children;
    // Where Join places its tween: the start of the last appended tween or interval.
    float lastAppendAt = 0;
    // -1 means not played yet, which lets a callback at 0 count as crossed on the first pass.
    float prevSeqPos = -1;

    float time = 0;  // seconds since it was first updated, with the delay
    bool started = false, paused = false, killed = false, completed = false, inSequence = false;
    // Loops already reported through OnStepComplete. It never goes down, so rewinding does not
    // report a loop twice.
    int completedLoops = 0;

    // The delay counts once, not per loop: delay 0.5, duration 2 and 3 loops give 6.5.
    float Total() const {
        return loops < 0 ? std::numeric_limits<float>::infinity() : delay + duration * loops;
    }
    // hasTarget tells a tween that never had a target from one whose target has been destroyed;
    // target.get() is null in both cases.
    bool TargetGone() const { return hasTarget && !target.get(); }
};

namespace {

// Holds the nodes that UpdateTweens drives directly. Children of sequences are removed from here
// and kept alive by their parent's children list.
struct TweenManager {
    std::vector<std::shared_ptr<TweenNode>> nodes;
};

TweenManager& Manager() { return Runtime::Get().Service<TweenManager>(); }

// A negative duration becomes 0, and such a tween reaches its end on its first update after the
// delay.
std::shared_ptr<TweenNode> NewNode(float duration) {
    auto n = std::make_shared<TweenNode>();
    n->duration = Mathf::Max(0.f, duration);
    Manager().nodes.push_back(n);
    return n;
}

void Call(const Tween::Callback& fn, const char* hook) {
    if (fn) Guard("Tween", hook, fn);
}

// Declared ahead because Goto and SequenceGoto call each other, which is also what makes nested
// sequences work.
void Goto(TweenNode& n, float t);

// Moves the children to pos, in seconds from the start of the sequence. The direction comes from
// comparing pos with the previous call, so a Yoyo loop or a restart plays through here as a
// rewind.
void SequenceGoto(TweenNode& n, float pos) {
    bool forward = pos >= n.prevSeqPos;
    std::vector<std::size_t> order(n.children.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Earlier items first going forward, so a later move on the same value reads the end of
    // the one before it as its start.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        // Going backward the later items come first, so on a shared value the earliest one writes
        // last. With moves at 0 and 1, a rewind from 1.5 to 0.2 first puts the second at its
        // start, then the first at 0.2. The stable sort keeps items with equal times in the order
        // they were added.
        return forward ? n.children[a].at < n.children[b].at : n.children[a].at > n.children[b].at;
    });
    for (std::size_t i : order) {
        auto& c = n.children[i];
        if (c.node) {
            float local = pos - c.at;
            // A child whose time has not come is left untouched, so its start value is read when
            // it begins and not when the sequence does.
            if (local < 0 && !c.node->started) continue;
            // Clamping brings a child to its exact end even if the frame stepped past it. This is
            // a plain Goto, so a getter or setter that throws is caught at the sequence and ends
            // the whole sequence.
            Goto(*c.node, Mathf::Clamp(local, 0.f, c.node->Total()));
        } else if (c.callback) {
            // The forward window excludes the previous position and includes the new one, so a
            // callback on a frame boundary runs once: at 1, a step from 0.9 to 1 crosses it and
            // the next step from 1 does not.
            bool crossed = forward ? (n.prevSeqPos < c.at && pos >= c.at) || (n.prevSeqPos < 0 && c.at == 0)
                                   : (pos < c.at && n.prevSeqPos >= c.at);
            // Callbacks run only while moving forward; a rewind passes them silently.
            if (crossed && forward) Call(c.callback, "callback");
        }
        // A callback may have killed this sequence, in which case the remaining items must not
        // move.
        if (n.killed) return;
    }
    n.prevSeqPos = pos;
}

// Puts the tween at t, counted in seconds from its first update with the delay included. It sets
// an absolute position rather than adding to one, so updates, jumps to the end and sequence
// rewinds can all share it.
void Goto(TweenNode& n, float t) {
    if (n.killed) return;
    if (n.TargetGone()) {
        n.killed = true;  // its target is gone: nothing more is called
        return;
    }
    n.time = t;
    // While the delay runs only the time is recorded. A tween that has started goes on instead, so
    // a sequence that rewinds it into its delay shows its start value.
    if (t < n.delay && !n.started) return;
    float pos = Mathf::Max(0.f, t - n.delay);
    if (!n.started) {
        n.started = true;
        // The start value is read after the delay and before OnStart, so changes made to the value
        // while waiting are respected.
        if (n.capture) n.capture();
        Call(n.onStart, "OnStart");
        // Any callback may kill the tween, so killed is tested again before the value is written.
        if (n.killed) return;
    }
    float full = n.loops < 0 ? std::numeric_limits<float>::infinity() : n.duration * n.loops;
    bool done = pos >= full;
    int loop = 0;
    // Stays 1 when duration is 0, so such a tween writes its end value without dividing by zero.
    float local = 1;
    if (done) {
        pos = full;
        // At the end the position is the end of the last loop, not the start of one more: with 3
        // loops, loop is 2 and local stays 1.
        loop = Mathf::Max(n.loops - 1, 0);
    } else if (n.duration > 0) {
        // For a duration of 2, position 5 gives loop 2 and local 0.5.
        loop = static_cast<int>(std::floor(pos / n.duration));
        local = (pos - loop * n.duration) / n.duration;
    }
    // A long frame can pass several loops, and each one gets its own OnStepComplete: going from
    // 0.9 to 3.2 with duration 1 calls it three times. The last loop of a finished tween is
    // reported further down, after its final value is written.
    while (n.completedLoops < loop) {
        ++n.completedLoops;
        Call(n.onStepComplete, "OnStepComplete");
    }
    // Odd loops run in reverse, so a Yoyo tween with 2 loops finishes with progress 0, back at its
    // start value.
    bool backward = n.loopType == LoopType::Yoyo && loop % 2 == 1;
    float progress = backward ? 1 - local : local;
    Ease ease = n.ease == Ease::Unset ? (n.isSequence ? Ease::Linear : kDefaultEase) : n.ease;
    float eased = Evaluate(ease, progress, n.overshoot, n.period);
    // The ease of a sequence bends the time of all its children: a duration of 4 and an eased
    // value of 0.25 put them at second 1. The loop number reaches apply only for Incremental;
    // otherwise it gets 0.
    if (n.isSequence) SequenceGoto(n, eased * n.duration);
    else if (n.apply) n.apply(eased, n.loopType == LoopType::Incremental ? loop : 0);
    if (n.killed) return;
    Call(n.onUpdate, "OnUpdate");
    // The completed flag keeps OnComplete to one call however often the tween is put at its end.
    if (done && !n.completed) {
        n.completed = true;
        if (n.loops > 0 && n.completedLoops < n.loops) {
            n.completedLoops = n.loops;
            Call(n.onStepComplete, "OnStepComplete");
        }
        Call(n.onComplete, "OnComplete");
    } else if (!done) {
        // A child rewound by its sequence counts as unfinished again, so OnComplete can run on the
        // next pass.
        n.completed = false;
    }
}

// Goto behind a barrier: a getter or setter that throws kills its own tween (logged once, as
// the tween is gone after it) and no other.
void GuardedGoto(TweenNode& n, float t) {
    // The text is copied because the exception object may not outlive its handler.
    std::string what;
    try {
        Goto(n, t);
        return;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
        what = "unknown exception";
    }
    Log::Error("Tween.Update: a getter or setter threw: {}; the tween is killed", what);
    // Marked before OnKill, so a callback that kills the same tween again returns at once.
    n.killed = true;
    Call(n.onKill, "OnKill");
}

// With complete set, the jump to the end runs first, so an unstarted tween still gets its start
// value, OnStart, end value and OnComplete before OnKill. Only this node is marked: children of a
// killed sequence merely stop being driven, and their OnKill is not called here.
void KillNode(TweenNode& n, bool complete) {
    if (n.killed) return;
    if (complete && !n.completed && !n.TargetGone()) {
        // An endless tween has no last loop, so it is cut to a single one and finishes at the end
        // of that.
        float end = n.loops < 0 ? n.delay + n.duration : n.Total();
        if (n.loops < 0) n.loops = 1;
        GuardedGoto(n, end);
    }
    // The jump may already have killed the tween, through a callback or a throw, and OnKill must
    // not run twice.
    if (n.killed) return;
    n.killed = true;
    Call(n.onKill, "OnKill");
}

// Both closures share start through a pointer: capture fills it when the tween starts and apply
// reads it on each update. Goto guarantees that order, so apply does not see an unset start.
template <class T>
Tween MakeTo(std::function<T()> get, std::function<void(T)> set, T end, float duration,
             T (*lerp)(const T&, const T&, float)) {
    auto n = NewNode(duration);
    auto start = std::make_shared<T>();
    n->capture = [get, start] { *start = get(); };
    // From 0 to 10 in Incremental mode, loop 2 at eased 0.5 writes 25, since the factor is 2.5.
    n->apply = [set, start, end, lerp](float e, int loop) {
        if (loop == 0) set(lerp(*start, end, e));
        else set(lerp(*start, end, e + loop));  // incremental: the change again per loop
    };
    return Tween(n);
}

// Left unclamped because overshooting eases and Incremental loops use factors above 1: from 0 to
// 10, 1.1 gives 11.
template <class T> T LerpU(const T& a, const T& b, float t) { return a + (b - a) * t; }
Color LerpColor(const Color& a, const Color& b, float t) { return Color::LerpUnclamped(a, b, t); }
Quaternion SlerpQ(const Quaternion& a, const Quaternion& b, float t) { return Quaternion::SlerpUnclamped(a, b, t); }

// The shortcut closures hold raw pointers. Setting the target lets Goto stop the tween before it
// uses a destroyed object.
Tween Targeted(Tween t, Object* target) {
    t.SetTarget(target);
    return t;
}

// A polyline walked at even speed.
struct Polyline {
    std::vector<Vector3> points;
    std::vector<float> lengths;  // cumulative
    void Build() {
        // Must run again whenever points change, as At relies on one length per point.
        lengths.assign(points.size(), 0.f);
        for (std::size_t i = 1; i < points.size(); ++i)
            lengths[i] = lengths[i - 1] + Vector3::Distance(points[i - 1], points[i]);
    }
    // Turns the share u of the total length into a point. Points at x 0, 3 and 4 give lengths 0, 3
    // and 4, so u 0.5 is distance 2, two thirds along the first segment, at x 2. Values outside 0
    // to 1 are held at the ends, so an overshooting ease does not leave the path.
    Vector3 At(float u) const {
        if (points.empty()) return Vector3::zero();
        float total = lengths.back();
        if (total <= 0 || points.size() == 1) return points.back();
        float d = Mathf::Clamp01(u) * total;
        auto it = std::upper_bound(lengths.begin(), lengths.end(), d);
        // At the full distance upper_bound returns the end, so the index is held to the last
        // segment.
        std::size_t i = std::min<std::size_t>(std::max<std::ptrdiff_t>(it - lengths.begin(), 1), points.size() - 1);
        float seg = lengths[i] - lengths[i - 1];
        float f = seg > 0 ? (d - lengths[i - 1]) / seg : 1.f;
        return Vector3::LerpUnclamped(points[i - 1], points[i], f);
    }
};

Polyline BuildPath(Vector3 start, const std::vector<Vector3>& wp, PathType type, int res) {
    Polyline p;
    p.points.push_back(start);
    // With less than one sample a curved segment would add no points at all.
    res = Mathf::Max(1, res);
    if (type == PathType::Linear) {
        p.points.insert(p.points.end(), wp.begin(), wp.end());
    } else if (type == PathType::CubicBezier) {
        Vector3 p0 = start;
        // Incomplete triples at the end are ignored: 7 waypoints make two segments and the seventh
        // is not used.
        for (std::size_t i = 0; i + 2 < wp.size(); i += 3) {
            Vector3 p3 = wp[i], c1 = wp[i + 1], c2 = wp[i + 2];
            // Sampling starts at 1 because the segment's first point is already in the list.
            // Halfway, the weights are 0.125, 0.375, 0.375 and 0.125.
            for (int s = 1; s <= res; ++s) {
                float t = static_cast<float>(s) / res, u = 1 - t;
                p.points.push_back(p0 * (u * u * u) + c1 * (3 * u * u * t) + c2 * (3 * u * t * t) + p3 * (t * t * t));
            }
            p0 = p3;
        }
    } else {
        std::vector<Vector3> all{start};
        all.insert(all.end(), wp.begin(), wp.end());
        for (std::size_t i = 0; i + 1 < all.size(); ++i) {
            // The curve runs from b to c, with a and d shaping its bends. At either end of the
            // path the missing neighbour is replaced by the end point itself.
            Vector3 a = i > 0 ? all[i - 1] : all[i], b = all[i], c = all[i + 1], d = i + 2 < all.size() ? all[i + 2] : all[i + 1];
            for (int s = 1; s <= res; ++s) {
                float t = static_cast<float>(s) / res, t2 = t * t, t3 = t2 * t;
                p.points.push_back((b * 2.f + (c - a) * t + (a * 2.f - b * 5.f + c * 4.f - d) * t2 + (b * 3.f - a - c * 3.f + d) * t3) * 0.5f);
            }
        }
    }
    p.Build();
    return p;
}

Tween MakePath(Transform* t, std::vector<Vector3> wp, float duration, PathType type, int res, bool local) {
    auto n = NewNode(duration);
    auto path = std::make_shared<Polyline>();
    // Built when the tween starts, since the first point is the transform's position at that
    // moment.
    n->capture = [=] { *path = BuildPath(local ? t->localPosition() : t->position(), wp, type, res); };
    n->apply = [=](float e, int) {
        Vector3 p = path->At(e);
        if (local) t->SetLocalPosition(p);
        else t->SetPosition(p);
    };
    return Targeted(Tween(n), t);
}

Tween MakePunch(Transform* t, Vector3 punch, float duration, int vibrato, float elasticity, bool scale) {
    auto n = NewNode(duration);
    auto start = std::make_shared<Vector3>();
    n->capture = [=] { *start = scale ? t->localScale() : t->localPosition(); };
    n->apply = [=](float e, int) {
        // vibrato counts half waves, alternating toward and away from punch. With vibrato 2, e
        // 0.25 gives a full swing of 1, and the 1 - e factor below reduces it to 0.75.
        float swing = std::sin(e * Mathf::PI * Mathf::Max(1, vibrato));
        // Swings away from punch are scaled by elasticity; at 0 the value never passes to the
        // other side.
        if (swing < 0) swing *= Mathf::Clamp01(elasticity);
        Vector3 v = *start + punch * (swing * (1 - e));
        if (scale) t->SetLocalScale(v);
        else t->SetLocalPosition(v);
    };
    // Keeps the swings evenly spaced, because an unset ease would become kDefaultEase in Goto.
    // SetEase can still replace it.
    n->ease = Ease::Linear;
    return Targeted(Tween(n), t);
}

Tween MakeShake(Transform* t, float duration, Vector3 strength, int vibrato, bool scale) {
    auto n = NewNode(duration);
    auto start = std::make_shared<Vector3>();
    auto offsets = std::make_shared<std::vector<Vector3>>();
    static uint32_t seed = 1;
    // Each shake gets its own seed, so shakes running together move differently, while a restarted
    // program hands out the same seeds in the same order.
    uint32_t mySeed = seed++;
    n->capture = [=] {
        *start = scale ? t->localScale() : t->localPosition();
        std::mt19937 rng(mySeed);
        std::uniform_real_distribution<float> u(-1.f, 1.f);
        // At least 2 steps leave one jolt between the fixed ends. vibrato 10 over 0.5 seconds
        // gives 5 steps and 6 offsets.
        int steps = Mathf::Max(2, static_cast<int>(vibrato * duration));
        offsets->assign(steps + 1, Vector3::zero());
        // The first and last offsets stay zero, so the shake begins and ends at the start value.
        // With 5 steps the jolts fade from 0.8 to 0.2.
        for (int k = 1; k < steps; ++k) {
            float fade = 1 - static_cast<float>(k) / steps;
            (*offsets)[k] = Vector3(u(rng) * strength.x, u(rng) * strength.y, u(rng) * strength.z) * fade;
        }
    };
    n->apply = [=](float e, int) {
        float f = e * (offsets->size() - 1);
        // At e 1 the index is held to the last pair, so i + 1 stays in range and the result is the
        // final zero offset.
        std::size_t i = std::min<std::size_t>(static_cast<std::size_t>(f), offsets->size() - 2);
        Vector3 v = *start + Vector3::LerpUnclamped((*offsets)[i], (*offsets)[i + 1], f - i);
        if (scale) t->SetLocalScale(v);
        else t->SetLocalPosition(v);
    };
    n->ease = Ease::Linear;
    return Targeted(Tween(n), t);
}

}  // namespace

void UpdateTweens() {
    Runtime* rt = Runtime::Current();
    if (!rt) return;
    TweenManager& m = rt->Service<TweenManager>();
    const TimeState& ts = rt->time();
    // The copy also keeps the loop valid when a callback adds to the list, and keeps its nodes
    // alive until the pass is over.
    auto nodes = m.nodes;  // tweens made by callbacks start next frame
    for (auto& p : nodes) {
        TweenNode& n = *p;
        // A finished tween without auto-kill stays registered but is no longer moved.
        if (n.killed || n.inSequence || n.paused || (n.completed && !n.autoKill)) continue;
        float dt = static_cast<float>(n.unscaled ? ts.unscaledDeltaTime : ts.deltaTime);
        GuardedGoto(n, n.time + dt);
        if (!n.killed && n.completed && n.autoKill) KillNode(n, false);
    }
    m.nodes.erase(std::remove_if(m.nodes.begin(), m.nodes.end(), [](auto& p) { return p->killed || p->inSequence; }),
                  m.nodes.end());
}

}  // namespace detail

using detail::TweenNode;

// ---- factories ------------------------------------------------------------------------------

Tween Tween::To(std::function<float()> g, std::function<void(float)> s, float end, float d) {
    return detail::MakeTo<float>(g, s, end, d, &detail::LerpU<float>);
}
Tween Tween::To(std::function<Vector2()> g, std::function<void(Vector2)> s, Vector2 end, float d) {
    return detail::MakeTo<Vector2>(g, s, end, d, &detail::LerpU<Vector2>);
}
Tween Tween::To(std::function<Vector3()> g, std::function<void(Vector3)> s, Vector3 end, float d) {
    return detail::MakeTo<Vector3>(g, s, end, d, &detail::LerpU<Vector3>);
}
Tween Tween::To(std::function<Vector4()> g, std::function<void(Vector4)> s, Vector4 end, float d) {
    return detail::MakeTo<Vector4>(g, s, end, d, &detail::LerpU<Vector4>);
}
Tween Tween::To(std::function<engine::Color()> g, std::function<void(engine::Color)> s, engine::Color end, float d) {
    return detail::MakeTo<engine::Color>(g, s, end, d, &detail::LerpColor);
}
Tween Tween::To(std::function<Quaternion()> g, std::function<void(Quaternion)> s, Quaternion end, float d) {
    return detail::MakeTo<Quaternion>(g, s, end, d, &detail::SlerpQ);
}
Tween Tween::Float(float from, float to, float duration, std::function<void(float)> set) {
    // The getter returns a constant, so the tween begins at from whatever the setter's value was
    // before.
    return To([from] { return from; }, std::move(set), to, duration);
}

Tween Tween::Move(Transform* t, Vector3 end, float d) {
    return detail::Targeted(To([t] { return t->position(); }, [t](Vector3 v) { t->SetPosition(v); }, end, d), t);
}
Tween Tween::LocalMove(Transform* t, Vector3 end, float d) {
    return detail::Targeted(To([t] { return t->localPosition(); }, [t](Vector3 v) { t->SetLocalPosition(v); }, end, d), t);
}
Tween Tween::Scale(Transform* t, Vector3 end, float d) {
    return detail::Targeted(To([t] { return t->localScale(); }, [t](Vector3 v) { t->SetLocalScale(v); }, end, d), t);
}
// The angles become one end orientation up front, so the tween blends between two orientations
// rather than through the angles.
Tween Tween::Rotate(Transform* t, Vector3 e, float d) { return RotateQuaternion(t, Quaternion::Euler(e), d); }
Tween Tween::LocalRotate(Transform* t, Vector3 e, float d) {
    return detail::Targeted(To([t] { return t->localRotation(); }, [t](Quaternion q) { t->SetLocalRotation(q); },
                               Quaternion::Euler(e), d), t);
}
Tween Tween::RotateQuaternion(Transform* t, Quaternion end, float d) {
    return detail::Targeted(To([t] { return t->rotation(); }, [t](Quaternion q) { t->SetRotation(q); }, end, d), t);
}
Tween Tween::AnchorPos(RectTransform* r, Vector2 end, float d) {
    return detail::Targeted(To([r] { return r->anchoredPosition(); }, [r](Vector2 v) { r->SetAnchoredPosition(v); }, end, d), r);
}
Tween Tween::SizeDelta(RectTransform* r, Vector2 end, float d) {
    return detail::Targeted(To([r] { return r->sizeDelta(); }, [r](Vector2 v) { r->SetSizeDelta(v); }, end, d), r);
}
Tween Tween::ColorTo(Graphic* g, engine::Color end, float d) {
    return detail::Targeted(To([g] { return g->color; }, [g](engine::Color c) { g->color = c; }, end, d), g);
}
Tween Tween::Fade(Graphic* g, float a, float d) {
    return detail::Targeted(To([g] { return g->color.a; }, [g](float v) { g->color.a = v; }, a, d), g);
}
Tween Tween::Fade(CanvasGroup* g, float a, float d) {
    return detail::Targeted(To([g] { return g->alpha; }, [g](float v) { g->alpha = v; }, a, d), g);
}
Tween Tween::FillAmount(Image* i, float end, float d) {
    return detail::Targeted(To([i] { return i->fillAmount(); }, [i](float v) { i->SetFillAmount(v); }, end, d), i);
}
Tween Tween::Path(Transform* t, std::vector<Vector3> wp, float d, PathType type, int res) {
    return detail::MakePath(t, std::move(wp), d, type, res, false);
}
Tween Tween::LocalPath(Transform* t, std::vector<Vector3> wp, float d, PathType type, int res) {
    return detail::MakePath(t, std::move(wp), d, type, res, true);
}
Tween Tween::PunchPosition(Transform* t, Vector3 p, float d, int v, float e) { return detail::MakePunch(t, p, d, v, e, false); }
Tween Tween::PunchScale(Transform* t, Vector3 p, float d, int v, float e) { return detail::MakePunch(t, p, d, v, e, true); }
Tween Tween::ShakePosition(Transform* t, float d, Vector3 s, int v) { return detail::MakeShake(t, d, s, v, false); }
Tween Tween::ShakeScale(Transform* t, float d, Vector3 s, int v) { return detail::MakeShake(t, d, s, v, true); }

// ---- settings -------------------------------------------------------------------------------

Tween& Tween::SetEase(Ease e, float overshoot, float period) {
    if (node_) { node_->ease = e; node_->overshoot = overshoot; node_->period = period; }
    return *this;
}
Tween& Tween::SetDelay(float s) { if (node_) node_->delay = Mathf::Max(0.f, s); return *this; }
Tween& Tween::SetLoops(int loops, LoopType type) {
    // Zero loops is taken as one; any negative count is treated as endless.
    if (node_) { node_->loops = loops == 0 ? 1 : loops; node_->loopType = type; }
    return *this;
}
Tween& Tween::SetUpdate(bool unscaled) { if (node_) node_->unscaled = unscaled; return *this; }
Tween& Tween::SetId(engine::Value id) { if (node_) node_->id = std::move(id); return *this; }
Tween& Tween::SetTarget(Object* target) {
    // A null target clears hasTarget, so the tween runs without one instead of counting as
    // orphaned.
    if (node_) { node_->target = target; node_->hasTarget = target != nullptr; }
    return *this;
}
Tween& Tween::SetAutoKill(bool a) { if (node_) node_->autoKill = a; return *this; }
Tween& Tween::OnStart(Callback fn) { if (node_) node_->onStart = std::move(fn); return *this; }
Tween& Tween::OnUpdate(Callback fn) { if (node_) node_->onUpdate = std::move(fn); return *this; }
Tween& Tween::OnStepComplete(Callback fn) { if (node_) node_->onStepComplete = std::move(fn); return *this; }
Tween& Tween::OnComplete(Callback fn) { if (node_) node_->onComplete = std::move(fn); return *this; }
Tween& Tween::OnKill(Callback fn) { if (node_) node_->onKill = std::move(fn); return *this; }

// ---- control --------------------------------------------------------------------------------

void Tween::Kill(bool complete) { if (node_) detail::KillNode(*node_, complete); }
void Tween::Complete() {
    if (!node_ || node_->killed) return;
    // With auto-kill off, OnComplete runs but OnKill does not, and the tween stays registered.
    if (node_->autoKill) detail::KillNode(*node_, true);
    else if (!node_->completed) detail::GuardedGoto(*node_, node_->loops < 0 ? node_->delay + node_->duration : node_->Total());
}
void Tween::Pause() { if (node_) node_->paused = true; }
void Tween::Play() { if (node_) node_->paused = false; }
// Turns false as soon as the target is gone, even before the next update marks the node killed.
bool Tween::IsActive() const { return node_ && !node_->killed && !node_->TargetGone(); }
bool Tween::IsPlaying() const { return IsActive() && !node_->paused && !node_->completed; }
bool Tween::IsComplete() const { return node_ && node_->completed; }
float Tween::Duration(bool includeLoops) const {
    if (!node_) return 0;
    if (!includeLoops) return node_->duration;
    return node_->loops < 0 ? -1.f : node_->duration * node_->loops;
}
float Tween::Elapsed() const { return node_ ? Mathf::Max(0.f, node_->time - node_->delay) : 0.f; }

namespace {
// Works on a copy of the list because OnComplete and OnKill may create tweens. The killed test
// happens when each node is reached, so one already killed by an earlier callback is not counted.
// Children of sequences are skipped.
template <class Pred>
int KillWhere(Pred pred, bool complete) {
    Runtime* rt = Runtime::Current();
    if (!rt) return 0;
    auto nodes = rt->Service<detail::TweenManager>().nodes;
    int n = 0;
    for (auto& p : nodes)
        if (!p->killed && !p->inSequence && pred(*p)) {
            detail::KillNode(*p, complete);
            ++n;
        }
    return n;
}
}  // namespace

int Tween::KillById(const engine::Value& id, bool complete) {
    // A nil id matches nothing.
    return KillWhere([&](TweenNode& n) { return !id.isNil() && n.id == id; }, complete);
}
int Tween::KillByTarget(const Object* target, bool complete) {
    return KillWhere([&](TweenNode& n) { return target && n.hasTarget && n.target.get() == target; }, complete);
}
int Tween::KillAll(bool complete) { return KillWhere([](TweenNode&) { return true; }, complete); }
int Tween::CompleteById(const engine::Value& id) { return KillById(id, true); }

bool Tween::IsTweening(const engine::Value& id) {
    Runtime* rt = Runtime::Current();
    if (!rt) return false;
    for (auto& p : rt->Service<detail::TweenManager>().nodes)
        if (!p->killed && !p->inSequence && !p->completed && !p->paused && p->id == id) return true;
    return false;
}
bool Tween::IsTweening(const Object* target) {
    Runtime* rt = Runtime::Current();
    if (!rt || !target) return false;
    for (auto& p : rt->Service<detail::TweenManager>().nodes)
        if (!p->killed && !p->inSequence && !p->completed && !p->paused && p->target.get() == target) return true;
    return false;
}
// Counts paused tweens and finished ones without auto-kill, which IsTweening leaves out.
int Tween::TotalActiveTweens() {
    Runtime* rt = Runtime::Current();
    if (!rt) return 0;
    int n = 0;
    for (auto& p : rt->Service<detail::TweenManager>().nodes)
        if (!p->killed && !p->inSequence) ++n;
    return n;
}

// ---- sequences ------------------------------------------------------------------------------

Sequence Sequence::Create() {
    // The length starts at 0 and grows with each item. The sequence is registered at once, so it
    // should be filled before the next update.
    auto n = detail::NewNode(0);
    n->isSequence = true;
    return Sequence(n);
}

namespace {
// Extends the sequence to its latest end and never shortens it. An endless child counts as its
// delay plus one loop, since an infinite end would leave no place to append. Lengths are read at
// insertion, so a child's delay and loops should be set before.
void Recompute(TweenNode& s) {
    float end = 0;
    for (auto& c : s.children) {
        float len = c.node ? c.node->Total() : 0.f;
        if (std::isfinite(len)) end = Mathf::Max(end, c.at + len);
        else end = Mathf::Max(end, c.at + (c.node ? c.node->delay + c.node->duration : 0.f));
    }
    s.duration = Mathf::Max(s.duration, end);  // appended intervals count too
}
}  // namespace

Sequence& Sequence::Insert(float at, Tween t) {
    // A sequence placed in itself would make Goto recurse without end.
    if (!node_ || !t.node_ || t.node_.get() == node_.get()) return *this;
    // From now on only the parent advances this tween; UpdateTweens skips it and drops it from its
    // list.
    t.node_->inSequence = true;
    node_->children.push_back({Mathf::Max(0.f, at), t.node_, nullptr});
    Recompute(*node_);
    return *this;
}
Sequence& Sequence::Append(Tween t) {
    if (!node_) return *this;
    // Read before Insert, which moves the end. After a 2 second tween the next one starts at 2,
    // and a 3 second Join beside it makes the following Append start at 5.
    float at = node_->duration;
    Insert(at, std::move(t));
    node_->lastAppendAt = at;
    return *this;
}
Sequence& Sequence::Join(Tween t) { return node_ ? Insert(node_->lastAppendAt, std::move(t)) : *this; }
Sequence& Sequence::AppendInterval(float seconds) {
    if (node_) {
        // Adds no child, only length. After 3 seconds, an interval of 2 puts the next Append at 5,
        // while a Join would start at 3.
        node_->lastAppendAt = node_->duration;
        node_->duration += Mathf::Max(0.f, seconds);
    }
    return *this;
}
Sequence& Sequence::PrependInterval(float seconds) {
    if (!node_) return *this;
    float s = Mathf::Max(0.f, seconds);
    for (auto& c : node_->children) c.at += s;
    // Shifted along with the children so a later Join still lines up with the last appended item.
    node_->lastAppendAt += s;
    node_->duration += s;
    return *this;
}
Sequence& Sequence::AppendCallback(Callback fn) { return node_ ? InsertCallback(node_->duration, std::move(fn)) : *this; }
Sequence& Sequence::InsertCallback(float at, Callback fn) {
    if (!node_) return *this;
    node_->children.push_back({Mathf::Max(0.f, at), nullptr, std::move(fn)});
    // Extends the sequence so that a callback placed past its end is still reached.
    node_->duration = Mathf::Max(node_->duration, at);
    return *this;
}

}  // namespace engine
