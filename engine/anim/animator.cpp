#include "engine/anim/animator.h"

#include "engine/anim/animator_system.h"
#include "engine/core/game_object.h"
#include "engine/core/guard.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Switches one layer may take in one update: enough for chains of short states in a long
// frame, and a stop for two states whose conditions send each other back and forth.
constexpr int kMaxSwitchesPerUpdate = 16;

bool IsKeep(float t) { return std::isinf(t) && t < 0; }

// A clip played to its end reads its last pose and has fired its events.
bool PlayedToItsEnd(const AnimatorStateDef& s, double time) { return (!s.loop || s.length <= 0) && time >= s.length; }


const char* KindName(AnimatorControllerParameterType t) {
    switch (t) {
    case AnimatorControllerParameterType::Float: return "Float";
    case AnimatorControllerParameterType::Int: return "Int";
    case AnimatorControllerParameterType::Bool: return "Bool";
    case AnimatorControllerParameterType::Trigger: return "Trigger";
    }
    return "?";
}

// The value an event without an argument gives a method that takes one.
Value DefaultArg(const TypeDesc& t) {
    switch (t.kind) {
    case TypeKind::Int: case TypeKind::Enum: return Value(0);
    case TypeKind::Float: return Value(0.0);
    case TypeKind::Bool: return Value(false);
    case TypeKind::String: return Value(std::string());
    default: return Value();
    }
}

}  // namespace

void AnimatorStateInfo::Reflect(ClassBuilder<AnimatorStateInfo>& c) {
    c.field("fullPath", &AnimatorStateInfo::fullPath)
        .field("shortName", &AnimatorStateInfo::shortName)
        .field("layer", &AnimatorStateInfo::layer)
        .field("normalizedTime", &AnimatorStateInfo::normalizedTime)
        .field("length", &AnimatorStateInfo::length)
        .field("speed", &AnimatorStateInfo::speed)
        .field("loop", &AnimatorStateInfo::loop)
        .method("IsName", +[](AnimatorStateInfo* i, std::string name) { return i->IsName(name); });
}

// ---- set-up and parameters ------------------------------------------------------------------

void Animator::SetController(std::shared_ptr<AnimatorController> controller) {
    WriteDeferred();
    Wake();
    controller_ = std::move(controller);
    IndexTransitions();
    ResetLayers();
}

// Per state, the transitions that may leave it (its own and the any-state ones, in the layer's
// order), so an update looks at a handful instead of every transition of the layer.
void Animator::IndexTransitions() {
    leaving_.clear();
    still_.clear();
    heldPose_.clear();
    firstEvent_.clear();
    eventMethods_.clear();
    if (!controller_) return;
    leaving_.resize(controller_->layers.size());
    still_.resize(controller_->layers.size());
    heldPose_.resize(controller_->layers.size());
    firstEvent_.resize(controller_->layers.size());
    std::size_t events = 0;
    for (std::size_t li = 0; li < controller_->layers.size(); ++li) {
        const AnimatorLayerDef& layer = controller_->layers[li];
        leaving_[li].resize(layer.states.size());
        for (const AnimatorStateDef& s : layer.states) {
            const bool held = std::all_of(s.tracks.begin(), s.tracks.end(), [](const TransformTrack& t) { return t.keys.size() <= 1; });
            heldPose_[li].push_back(held);
            still_[li].push_back(held && s.events.empty());
            firstEvent_[li].push_back(events);
            events += s.events.size();
        }
        for (int i = 0; i < static_cast<int>(layer.transitions.size()); ++i) {
            const AnimatorTransitionDef& t = layer.transitions[i];
            for (int s = 0; s < static_cast<int>(layer.states.size()); ++s) {
                if (t.from >= 0 && t.from != s) continue;
                if (t.from < 0 && t.to == s && !t.canTransitionToSelf) continue;
                leaving_[li][s].push_back(i);
            }
        }
    }
    eventMethods_.resize(events);
}

void Animator::ResetLayers() {
    WriteDeferred();
    ++generation_;
    ++paramsVersion_;
    params_.clear();
    layers_.clear();
    if (!controller_) return;
    for (const auto& p : controller_->parameters) params_.push_back({p.type, p.defaultValue});
    layers_.resize(controller_->layers.size());
}

const Animator::Param* Animator::FindParam(std::string_view name, AnimatorControllerParameterType type,
                                           const char* op) const {
    const std::string& owner = gameObject() ? gameObject()->name() : std::string();
    if (!controller_) {
        Log::Warn("Animator.{}: '{}' has no controller (parameter '{}')", op, owner, name);
        return nullptr;
    }
    int i = controller_->FindParameter(name);
    if (i < 0) {
        Log::Warn("Animator.{}: parameter '{}' does not exist in controller '{}' on '{}'", op, name, controller_->name, owner);
        return nullptr;
    }
    if (params_[i].type != type) {
        Log::Warn("Animator.{}: parameter '{}' is a {}, not a {} (controller '{}')", op, name, KindName(params_[i].type),
                  KindName(type), controller_->name);
        return nullptr;
    }
    return &params_[i];
}

Animator::Param* Animator::FindParam(std::string_view name, AnimatorControllerParameterType type, const char* op) {
    return const_cast<Param*>(static_cast<const Animator*>(this)->FindParam(name, type, op));
}

// The value it already has changes nothing a condition reads.
void Animator::SetParam(Param& p, double value) {
    if (p.value == value) return;
    p.value = value;
    ParamsChanged();
}

void Animator::SetTrigger(std::string_view name) {
    if (Param* p = FindParam(name, AnimatorControllerParameterType::Trigger, "SetTrigger")) SetParam(*p, 1);
}
void Animator::ResetTrigger(std::string_view name) {
    if (Param* p = FindParam(name, AnimatorControllerParameterType::Trigger, "ResetTrigger")) SetParam(*p, 0);
}
void Animator::SetBool(std::string_view name, bool value) {
    if (Param* p = FindParam(name, AnimatorControllerParameterType::Bool, "SetBool")) SetParam(*p, value ? 1 : 0);
}
void Animator::SetInteger(std::string_view name, int value) {
    if (Param* p = FindParam(name, AnimatorControllerParameterType::Int, "SetInteger")) SetParam(*p, value);
}
void Animator::SetFloat(std::string_view name, float value) {
    if (Param* p = FindParam(name, AnimatorControllerParameterType::Float, "SetFloat")) SetParam(*p, value);
}
bool Animator::GetBool(std::string_view name) const {
    // A trigger reads as a bool: set until a transition consumes it.
    int i = controller_ ? controller_->FindParameter(name) : -1;
    if (i >= 0 && params_[i].type == AnimatorControllerParameterType::Trigger) return params_[i].value != 0;
    const Param* p = FindParam(name, AnimatorControllerParameterType::Bool, "GetBool");
    return p && p->value != 0;
}
int Animator::GetInteger(std::string_view name) const {
    const Param* p = FindParam(name, AnimatorControllerParameterType::Int, "GetInteger");
    return p ? static_cast<int>(p->value) : 0;
}
float Animator::GetFloat(std::string_view name) const {
    const Param* p = FindParam(name, AnimatorControllerParameterType::Float, "GetFloat");
    return p ? static_cast<float>(p->value) : 0.f;
}

// ---- requests and queries -------------------------------------------------------------------

bool Animator::LocateState(std::string_view name, int& layer, int& state, const char* op) const {
    if (!controller_) {
        Log::Warn("Animator.{}: '{}' has no controller (state '{}')", op, gameObject() ? gameObject()->name() : "", name);
        return false;
    }
    for (int li = 0; li < static_cast<int>(controller_->layers.size()); ++li) {
        if (layer >= 0 && li != layer) continue;
        int s = controller_->layers[li].FindState(name);
        if (s >= 0) {
            layer = li;
            state = s;
            return true;
        }
    }
    Log::Warn("Animator.{}: state '{}' not found in controller '{}'{}", op, name, controller_->name,
              layer >= 0 ? fmt::format(" layer {}", layer) : std::string());
    return false;
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
    int s = -1;
    if (!LocateState(state, layer, s, "Play")) return;
    Wake();
    layers_[layer].request = {true, s, false, normalizedTime, false, 0, false};
}

void Animator::CrossFade(std::string_view state, float normalizedDuration, int layer, float normalizedTimeOffset) {
    int s = -1;
    if (!LocateState(state, layer, s, "CrossFade")) return;
    Wake();
    layers_[layer].request = {true, s, true, normalizedTimeOffset, false, std::max(0.f, normalizedDuration), true};
}

void Animator::CrossFadeInFixedTime(std::string_view state, float fixedDuration, int layer, float fixedTimeOffset) {
    int s = -1;
    if (!LocateState(state, layer, s, "CrossFadeInFixedTime")) return;
    Wake();
    layers_[layer].request = {true, s, true, fixedTimeOffset, true, std::max(0.f, fixedDuration), false};
}

const AnimatorStateDef& Animator::StateDef(int layer, int state) const { return controller_->layers[layer].states[state]; }

AnimatorStateInfo Animator::Info(int layer, int state, double time) const {
    AnimatorStateInfo info;
    info.layer = layer;
    if (!controller_ || state < 0) return info;
    const AnimatorStateDef& s = StateDef(layer, state);
    info.fullPath = s.fullPath;
    info.shortName = s.name;
    info.length = s.length;
    info.speed = s.speed;
    info.loop = s.loop;
    info.normalizedTime = s.length > 0 ? static_cast<float>(time / s.length) : 1.f;
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    if (layer < 0 || layer >= layerCount()) return AnimatorStateInfo{};
    // A sleeper's time is brought up to date when it is read; the pose it holds does not change.
    const_cast<Animator*>(this)->CatchUp();
    int state = layers_[layer].state;
    // Before the first update the layer reads as its default state at time 0.
    if (state < 0 && controller_) state = controller_->layers[layer].defaultState;
    return Info(layer, state, layers_[layer].time);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    if (!IsInTransition(layer)) return AnimatorStateInfo{};
    return Info(layer, layers_[layer].next, layers_[layer].nextTime);
}

bool Animator::IsInTransition(int layer) const {
    return layer >= 0 && layer < layerCount() && layers_[layer].next >= 0;
}

// ---- the update -----------------------------------------------------------------------------

void Animator::Step(double seconds) {
    Wake();
    if (!controller_) return;
    for (int li = 0; li < layerCount(); ++li) {
        if (controller_->layers[li].states.empty()) continue;  // a controller made in code may have none
        if (!StepLayer(li, seconds)) return;
    }
}

bool Animator::StepLayer(int li, double seconds) {
    if (!ApplyRequest(li)) return false;
    double budget = std::max(0.0, seconds);
    if (StepPlain(li, budget)) return true;
    for (int guard = 0; guard < kMaxSwitchesPerUpdate; ++guard) {
        Layer& L = layers_[li];
        const AnimatorStateDef& s = StateDef(li, L.state);
        double rate = std::max(0.f, s.speed);
        double from = L.time;
        bool inclusive = L.fromStart;
        L.fromStart = false;
        if (L.next >= 0) {
            // Cross-fade: the source plays on until the duration has passed, then switches.
            double use = std::min(budget, L.fadeLeft);
            L.time = from + use * rate;
            L.fadeLeft -= use;
            budget -= use;
            if (!FireEvents(li, from, layers_[li].time, inclusive)) return false;
            Layer& after = layers_[li];
            if (after.fadeLeft > 1e-9) break;
            int next = after.next;
            double start = after.nextTime;
            after.next = -1;
            if (!Exit(li) || !Enter(li, next, start)) return false;
            continue;
        }
        double to = from + budget * rate;
        double at = 0;
        int ti = FindTransition(li, from, to, inclusive, at);
        if (ti < 0) {
            L.time = to;
            if (!FireEvents(li, from, to, inclusive)) return false;
            break;
        }
        // Play up to the transition point (its events included), then take it.
        L.time = at;
        if (!FireEvents(li, from, at, inclusive)) return false;
        if (rate > 0) budget = std::max(0.0, budget - (at - from) / rate);
        AnimatorTransitionDef t = controller_->layers[li].transitions[ti];
        if (!BeginTransition(li, t)) return false;
    }
    WritePose(li);
    return true;
}

// A state without clip events, with no cross-fade and no transition whose conditions hold: the
// full step would only move the time on and write the pose (or hold it back).
bool Animator::StepPlain(int li, double budget) {
    Layer& L = layers_[li];
    if (L.next >= 0 || L.fromStart || !L.quiet) return false;
    const Layer::Holding& h = L.holding;
    if (h.state != L.state || h.version != paramsVersion_ || !h.transitions.empty()) return false;
    double rate = std::max(0.f, StateDef(li, L.state).speed);
    L.time = L.time + budget * rate;
    WritePose(li);
    return true;
}

bool Animator::ApplyRequest(int li) {
    Layer& L = layers_[li];
    if (!L.request.active) return L.state >= 0 || Enter(li, controller_->layers[li].defaultState, 0);
    const Request r = L.request;
    L.request.active = false;
    const AnimatorStateDef& dst = StateDef(li, r.state);
    double start = IsKeep(r.time) ? 0.0 : (r.timeInSeconds ? r.time : r.time * dst.length);
    if (L.state < 0) return Enter(li, r.state, start);
    double duration = r.durationNormalized ? r.duration * StateDef(li, L.state).length : r.duration;
    if (!r.fade || duration <= 0) {
        if (!r.fade && IsKeep(r.time) && L.state == r.state && L.next < 0) return true;
        L.next = -1;
        return Exit(li) && Enter(li, r.state, start);
    }
    L.next = r.state;
    L.fadeLeft = duration;
    L.nextTime = start;
    return true;
}

bool Animator::ConditionsHold(const AnimatorTransitionDef& t) const {
    for (const auto& c : t.conditions) {
        double v = params_[c.parameter].value;
        bool ok = false;
        switch (c.mode) {
        case AnimatorConditionMode::If: ok = v != 0; break;
        case AnimatorConditionMode::IfNot: ok = v == 0; break;
        case AnimatorConditionMode::Greater: ok = v > c.threshold; break;
        case AnimatorConditionMode::Less: ok = v < c.threshold; break;
        case AnimatorConditionMode::Equals: ok = static_cast<int64_t>(v) == static_cast<int64_t>(c.threshold); break;
        case AnimatorConditionMode::NotEqual: ok = static_cast<int64_t>(v) != static_cast<int64_t>(c.threshold); break;
        }
        if (!ok) return false;
    }
    return true;
}

void Animator::ConsumeTriggers(const AnimatorTransitionDef& t) {
    for (const auto& c : t.conditions)
        if (params_[c.parameter].type == AnimatorControllerParameterType::Trigger) params_[c.parameter].value = 0;
    ++paramsVersion_;
}

int Animator::FindTransition(int li, double from, double to, bool inclusive, double& at) const {
    const Layer& L = layers_[li];
    const AnimatorLayerDef& layer = controller_->layers[li];
    Layer::Holding& h = L.holding;
    if (h.state != L.state || h.version != paramsVersion_) {
        h.transitions.clear();
        for (int i : leaving_[li][L.state])
            if (ConditionsHold(layer.transitions[i])) h.transitions.push_back(i);
        h.state = L.state;
        h.version = paramsVersion_;
    }
    at = 0;
    if (h.transitions.empty()) return -1;
    const AnimatorStateDef& s = layer.states[L.state];
    double len = std::max(1e-6, static_cast<double>(s.length));
    int best = -1;
    double bestAt = 0;
    for (int i : h.transitions) {
        const AnimatorTransitionDef& t = layer.transitions[i];
        double when = from;
        if (t.hasExitTime) {
            double exit = t.exitTime * len;
            if (s.loop && t.exitTime < 1) {
                // Once per loop, at that fraction of it.
                double k = std::max(0.0, std::ceil((from - exit) / len));
                when = k * len + exit;
                if (when < from || (when == from && !inclusive)) when += len;
                if (when > to) continue;
            } else if (from < exit) {
                if (exit > to) continue;
                when = exit;
            }
        }
        if (best < 0 || when < bestAt) {
            best = i;
            bestAt = when;
        }
    }
    at = bestAt;
    return best;
}

bool Animator::BeginTransition(int li, const AnimatorTransitionDef& t) {
    ConsumeTriggers(t);
    Layer& L = layers_[li];
    const AnimatorStateDef& src = StateDef(li, L.state);
    const AnimatorStateDef& dst = StateDef(li, t.to);
    double duration = t.fixedDuration ? t.duration : t.duration * src.length;
    double start = t.offset * dst.length;
    if (duration <= 0) return Exit(li) && Enter(li, t.to, start);
    L.next = t.to;
    L.fadeLeft = duration;
    L.nextTime = start;
    return true;
}

// ---- callbacks, events and tracks -----------------------------------------------------------

bool Animator::Enter(int li, int state, double time) {
    WriteDeferred();  // the pose of the state left, as the last step left it
    ++AnimatorSystem::callbacks;
    Layer& L = layers_[li];
    L.state = state;
    L.heldPose = heldPose_[li][state];
    L.still = still_[li][state];
    L.quiet = StateDef(li, state).events.empty();
    L.time = time;
    L.fromStart = true;
    L.next = -1;
    ResolveTargets(li);
    return TellListeners(li, Info(li, state, time), true);
}

bool Animator::Exit(int li) {
    ++AnimatorSystem::callbacks;
    const Layer& L = layers_[li];
    if (L.state < 0) return true;
    return TellListeners(li, Info(li, L.state, L.time), false);
}

// The object's enabled listeners, then the handlers in code; false once this animator is gone
// or reset by one of them.
bool Animator::TellListeners(int li, const AnimatorStateInfo& info, bool entered) {
    Ref<Animator> self(this);
    const uint64_t gen = generation_;
    const auto components = Components();
    for (std::size_t i = 0; i < components->all.size(); ++i) {
        AnimatorStateListener* listener = components->listeners[i];
        if (!listener) continue;
        Component* c = components->all[i].get();
        if (!c || !c->enabled()) continue;
        if (entered) Guard(c->TypeName(), "OnStateEnter", [&] { listener->OnStateEnter(*this, info, li); });
        else Guard(c->TypeName(), "OnStateExit", [&] { listener->OnStateExit(*this, info, li); });
        if (!self || gen != generation_) return false;
    }
    (entered ? stateEntered : stateExited).Raise(*this, info, li);
    return self && gen == generation_;
}

bool Animator::FireEvents(int li, double from, double to, bool inclusive) {
    if (to < from || controller_->layers[li].states[layers_[li].state].events.empty()) return true;
    // Held from the first call: a handler may replace the controller.
    std::shared_ptr<AnimatorController> keep;
    const AnimatorStateDef& s = controller_->layers[li].states[layers_[li].state];
    auto hit = [&](double at) { return (inclusive ? at >= from : at > from) && at <= to; };
    const int state = layers_[li].state;
    auto call = [&](const AnimationEventDef& e) {
        if (!keep) keep = controller_;
        return CallEvent(li, state, e, s);
    };
    double len = s.length;
    if (s.loop && len > 0) {
        auto first = static_cast<int64_t>(std::floor(from / len));
        auto last = static_cast<int64_t>(std::floor(to / len));
        for (int64_t k = first; k <= last; ++k)
            for (const auto& e : s.events)
                if (e.time <= len && hit(k * len + e.time) && !call(e)) return false;
    } else {
        for (const auto& e : s.events)
            if (e.time <= len && hit(e.time) && !call(e)) return false;
    }
    return true;
}

bool Animator::CallEvent(int li, int state, const AnimationEventDef& e, const AnimatorStateDef& s) {
    ++AnimatorSystem::callbacks;
    Ref<Animator> self(this);
    uint64_t gen = generation_;
    GameObject* go = gameObject();
    const auto components = Components();
    const std::size_t slot = firstEvent_[li][state] + static_cast<std::size_t>(&e - s.events.data());
    int received = 0;
    for (const auto& ref : components->all) {
        Component* c = ref.get();
        if (!c || !c->classInfo()) continue;
        const ClassInfo* info = c->classInfo();
        const MethodInfo* m = EventMethod(slot, e, info);
        if (!m) continue;
        ++received;
        Value arg = e.arg;
        if (m->arity() > 0 && arg.isNil()) arg = DefaultArg(m->params[0]);
        std::string error;
        Value result;
        bool ok = true;
        Guard(c->TypeName(), e.function, [&] {
            ok = m->invoke(Instance(c), std::span<const Value>(&arg, m->arity() > 0 ? 1 : 0), result, error);
        });
        if (!ok)
            Log::Error("Animator: event '{}' of state '{}' on {} of '{}': {}", e.function, s.fullPath, c->TypeName(),
                       go->name(), error);
        if (!self || gen != generation_) return false;
    }
    if (received == 0)
        Log::Warn("Animator: event '{}' of state '{}' has no receiver on '{}'", e.function, s.fullPath, go->name());
    return self && gen == generation_;
}

std::shared_ptr<const Animator::ObjectComponents> Animator::Components() {
    const auto& now = gameObject()->components();
    if (components_ && components_->all.size() == now.size() &&
        std::equal(now.begin(), now.end(), components_->all.begin(),
                   [](const std::unique_ptr<Component>& c, const Ref<Component>& kept) { return kept.get() == c.get(); }))
        return components_;
    auto fresh = std::make_shared<ObjectComponents>();
    for (const auto& c : now) {
        fresh->all.emplace_back(c.get());
        fresh->listeners.push_back(dynamic_cast<AnimatorStateListener*>(c.get()));
    }
    components_ = std::move(fresh);
    return components_;
}

// The arity the event's argument asks for first, then the other.
const MethodInfo* Animator::EventMethod(std::size_t slot, const AnimationEventDef& e, const ClassInfo* info) {
    auto& known = eventMethods_[slot];
    for (const auto& [cls, method] : known)
        if (cls == info) return method;
    const int want = e.arg.isNil() ? 0 : 1;
    const MethodInfo* m = info->FindMethod(e.function, want);
    if (!m) m = info->FindMethod(e.function, 1 - want);
    known.emplace_back(info, m);
    return m;
}

void Animator::ResolveTargets(int li) {
    Layer& L = layers_[li];
    const AnimatorStateDef& s = StateDef(li, L.state);
    L.targets.clear();
    L.plainTargets = true;
    for (const auto& track : s.tracks) {
        Transform* t = track.path.empty() ? transform() : transform()->Find(track.path);
        if (!t)
            Log::Warn("Animator: track '{}' of state '{}' names nothing below '{}'", track.path, s.fullPath,
                      gameObject()->name());
        else if (!t->CanDefer())
            L.plainTargets = false;
        L.targets.emplace_back(t);
    }
    L.written.assign(s.tracks.size(), {});
}

namespace {
bool SameRotation(const Quaternion& a, const Quaternion& b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }
}  // namespace

// Quaternion::Euler's product of the three turns; a turn whose angle is the one of the last call
// is not worked out again (a clip often moves one angle of three).
Quaternion Animator::EulerTurns::Rotation(const Vector3& deg) {
    if (!valid || deg.y != angles.y) y = Quaternion::AngleAxis(deg.y, Vector3::up());
    if (!valid || deg.x != angles.x) x = Quaternion::AngleAxis(deg.x, Vector3::right());
    if (!valid || deg.z != angles.z) z = Quaternion::AngleAxis(deg.z, Vector3::forward());
    valid = true;
    angles = deg;
    return y * x * z;
}

// fmod is exact, so time - k * length made with one rounding (fma) is it whenever it lies in
// [0, length), and lies outside whenever k is not the count.
double Animator::Wrap(double time, double length, double& loops) {
    if (time > 0 && time < 0x1p52 * length) {
        double r = std::fma(-loops, length, time);
        if (r >= 0 && r < length) return r;
        for (const double k : {std::floor(time / length), std::floor(time / length) - 1, std::floor(time / length) + 1}) {
            r = std::fma(-k, length, time);
            if (k >= 0 && r >= 0 && r < length) {
                loops = k;
                return r;
            }
        }
    }
    return std::fmod(time, length);
}

void Animator::ApplyTracks(int li, double time, Tracks which, const Transform* only) {
    Layer& L = layers_[li];
    const AnimatorStateDef& s = StateDef(li, L.state);
    if (s.tracks.empty()) return;
    // The time into the clip, worked out only for a track that changes over it: a held pose
    // (one key) reads the same at every time, and a long-looping state's wrap costs a division.
    bool timed = false;
    double t = 0;
    auto clipTime = [&] {
        if (!timed) {
            t = time;
            if (s.loop && s.length > 0) t = Wrap(t, static_cast<double>(s.length), L.loops);
            else t = std::min(t, static_cast<double>(s.length));
            timed = true;
        }
        return static_cast<float>(t);
    };
    for (std::size_t i = 0; i < s.tracks.size() && i < L.targets.size(); ++i) {
        Layer::Written& w = L.written[i];
        if (which != Tracks::All && w.held != (which == Tracks::Held)) continue;
        Transform* target = L.targets[i].get();
        if (!target || (only && target != only)) continue;
        const TransformTrack& track = s.tracks[i];
        // One key reads the same at every time.
        Vector3 v = track.keys.size() == 1 ? track.keys.front().value : track.Evaluate(clipTime(), w.segment);
        switch (track.property) {
        case TrackProperty::LocalPosition: target->SetLocalPosition(v); break;
        case TrackProperty::LocalRotation: {
            // The same angles onto the rotation they gave last time would change nothing.
            if (w.valid && w.euler == v && SameRotation(target->localRotation(), w.rotation)) break;
            target->SetLocalRotation(w.turns.Rotation(v));
            w.valid = true;
            w.euler = v;
            w.rotation = target->localRotation();
            break;
        }
        case TrackProperty::LocalScale: target->SetLocalScale(v); break;
        }
    }
}

// A step whose targets may hold its writes back only moves the time they are for on.
void Animator::WritePose(int li) {
    Layer& L = layers_[li];
    if (L.deferred.on && !L.deferred.partial) {
        L.deferred.time = L.time;
        L.deferred.order = ++writes_;
        return;
    }
    if (StateDef(li, L.state).tracks.empty()) return;
    if (!L.plainTargets) {
        // Never held back: the writes held back by other layers come first.
        WriteDeferred();
        ApplyTracks(li, L.time);
        return;
    }
    bool partial = false;
    if (!DeferTracks(li, partial)) {
        ApplyTracks(li, L.time);
        return;
    }
    L.deferred = {true, L.time, ++writes_, partial};
    deferring_ = true;
    if (partial) ApplyTracks(li, L.time, Tracks::Written);
}

// A target held back by another layer of this animator is still unseen, so it is held back here
// too, and the layers' writes to it are made in step order; one seen is written by each layer
// at its step.
// A target still held back from the last step stays so.
bool Animator::DeferTracks(int li, bool& partial) {
    Layer& L = layers_[li];
    const bool kept = L.deferred.on;
    bool any = false;
    partial = false;
    for (std::size_t i = 0; i < L.targets.size(); ++i) {
        Transform* t = L.targets[i].get();
        Layer::Written& w = L.written[i];
        if (!kept || !w.held) w.held = t && t->Defer(this);
        any = any || w.held;
        partial = partial || (t && !w.held);
    }
    return any;
}

void Animator::WriteDeferred() {
    if (!deferring_) return;
    CatchUp();  // a sleeper's pose is for the time it has now
    deferring_ = false;
    for (Layer& L : layers_)
        for (auto& target : L.targets)
            if (Transform* t = target.get(); t && t->DeferredTo(this)) {
                t->EndDefer();
                t->Unwatch(this);
            }
    for (;;) {
        int first = -1;
        for (int li = 0; li < layerCount(); ++li)
            if (layers_[li].deferred.on && (first < 0 || layers_[li].deferred.order < layers_[first].deferred.order)) first = li;
        if (first < 0) return;
        layers_[first].deferred.on = false;
        ApplyTracks(first, layers_[first].deferred.time, Tracks::Held);
    }
}

// The others stay held back: the target's own writes are all its reader needs (one reading
// the world placement below it asks each transform on the way up for its own).
void Animator::WriteDeferred(Transform& target) {
    CatchUp();  // a sleeper's pose is for the time it has now
    target.EndDefer();
    target.Unwatch(this);
    for (;;) {
        int first = -1;
        for (int li = 0; li < layerCount(); ++li) {
            const Layer& L = layers_[li];
            if (!L.deferred.on || (first >= 0 && L.deferred.order >= layers_[first].deferred.order)) continue;
            for (std::size_t i = 0; i < L.targets.size(); ++i)
                if (L.written[i].held && L.targets[i].get() == &target) {
                    first = li;
                    break;
                }
        }
        if (first < 0) break;
        Layer& L = layers_[first];
        ApplyTracks(first, L.deferred.time, Tracks::Held, &target);
        bool held = false;
        for (std::size_t i = 0; i < L.targets.size(); ++i) {
            if (L.targets[i].get() == &target) L.written[i].held = false;
            held = held || L.written[i].held;
        }
        L.deferred.on = held;
        L.deferred.partial = true;
    }
    deferring_ = std::any_of(layers_.begin(), layers_.end(), [](const Layer& L) { return L.deferred.on; });
}

// ---- sleep and lifecycle --------------------------------------------------------------------

// After a step: whether the next steps of the layer would only move its time on (and write a
// pose that does not change, or hold back one nobody has seen), until its next clip event.
Animator::Rest Animator::LayerRest(int li) {
    Layer& L = layers_[li];
    L.alarm = std::numeric_limits<double>::infinity();
    if (L.state < 0 || L.next >= 0 || L.fromStart || L.request.active) return Rest::None;
    const Layer::Holding& h = L.holding;
    if (h.state != L.state || h.version != paramsVersion_ || !h.transitions.empty()) return Rest::None;
    if (L.still) return Rest::Still;
    const AnimatorStateDef& s = StateDef(li, L.state);
    if (PlayedToItsEnd(s, L.time)) return Rest::Unseen;
    if (!L.heldPose && (!L.deferred.on || L.deferred.partial)) return Rest::None;
    if (s.events.empty()) return Rest::Unseen;
    L.alarm = NextEvent(s, L.time);
    return std::isnan(L.alarm) ? Rest::None : Rest::Timed;
}

// The earliest time after `from` at which FireEvents may call an event of the state (infinity
// when none is left; NaN when it cannot tell). A loop's event comes at k * length + its time,
// from the loop FireEvents starts at.
double Animator::NextEvent(const AnimatorStateDef& s, double from) {
    const double len = s.length;
    double next = std::numeric_limits<double>::infinity();
    for (const auto& e : s.events) {
        if (e.time > len) continue;
        if (!(s.loop && len > 0)) {
            if (e.time > from) next = std::min(next, static_cast<double>(e.time));
            continue;
        }
        const auto first = static_cast<int64_t>(std::floor(from / len));
        bool found = false;
        for (int64_t k = first; k <= first + 3 && !found; ++k)
            if (const double at = k * len + e.time; at > from) {
                next = std::min(next, at);
                found = true;
            }
        if (!found) return std::numeric_limits<double>::quiet_NaN();
    }
    return next;
}

// Some layer holds back a pose that changes with its time.
bool Animator::PoseMoves() const {
    for (int li = 0; li < layerCount(); ++li) {
        const Layer& L = layers_[li];
        if (!L.deferred.on || L.heldPose) continue;
        const AnimatorStateDef& s = StateDef(li, L.state);
        if (!PlayedToItsEnd(s, L.time)) return true;
    }
    return false;
}

Animator::Rest Animator::CanSleep() {
    if (!controller_ || sleep_.on) return Rest::None;
    Rest rest = Rest::Still;
    for (int li = 0; li < layerCount(); ++li) {
        if (controller_->layers[li].states.empty()) continue;
        const Rest r = LayerRest(li);
        if (r == Rest::None) return Rest::None;
        rest = std::max(rest, r);
    }
    return rest;
}

// A frame of a timed sleeper, at its place in the step: its layers move on as their steps would
// have, unless one reaches its next event (false: it needs the step).
bool Animator::Tick(double seconds, std::size_t frames) {
    const double budget = std::max(0.0, seconds);
    for (int li = 0; li < layerCount(); ++li) {
        if (controller_->layers[li].states.empty()) continue;
        const Layer& L = layers_[li];
        if (L.time + budget * std::max(0.f, StateDef(li, L.state).speed) >= L.alarm) return false;
    }
    for (int li = 0; li < layerCount(); ++li) {
        if (controller_->layers[li].states.empty()) continue;
        Layer& L = layers_[li];
        L.time = L.time + budget * std::max(0.f, StateDef(li, L.state).speed);
        if (L.deferred.on) {
            L.deferred.time = L.time;
            L.deferred.order = ++writes_;
        }
    }
    sleep_.mark = frames;
    return true;
}

// A pose that no longer changes is written now (asleep, it watches the same targets for others'
// writes); one that moves unseen keeps its writes held back. A still pose leaves the step list.
bool Animator::Sleep(AnimatorSystem& system, bool listed, bool timed) {
    if (!PoseMoves()) WriteDeferred();
    for (Layer& L : layers_)
        for (auto& target : L.targets)
            if (Transform* t = target.get(); t && !t->Watch(this)) {
                StopWatching();
                return false;
            }
    sleep_ = {true, system.Mark(), speed, listed, timed};
    system.AddSleeper(*this);
    return true;
}

// Targets holding writes back stay watched until the writes are made.
void Animator::StopWatching() {
    for (Layer& L : layers_)
        for (auto& target : L.targets)
            if (Transform* t = target.get(); t && !t->DeferredTo(this)) t->Unwatch(this);
}

void Animator::CatchUp() {
    if (!sleep_.on) return;
    AnimatorSystem* system = AnimatorSystem::Of(false);
    if (!system) return;
    const std::size_t end = system->Owed(order_);
    if (end <= sleep_.mark) return;
    for (int li = 0; li < layerCount(); ++li) {
        if (controller_->layers[li].states.empty()) continue;
        Layer& L = layers_[li];
        const double rate = std::max(0.f, StateDef(li, L.state).speed);
        // As Step, StepLayer and StepPlain add it, frame by frame (at once where that is the same).
        double time = 0;
        if (sleep_.speed == 1.f && rate == 1.0 && system->AddAtOnce(L.time, sleep_.mark, end, time)) {
            L.time = time;
        } else {
            for (std::size_t f = sleep_.mark; f < end; ++f)
                L.time = L.time + std::max(0.0, static_cast<double>(system->deltas[f]) * sleep_.speed) * rate;
        }
        // Each of those steps would have held its pose back again, for its time, in layer order.
        if (L.deferred.on) {
            L.deferred.time = L.time;
            L.deferred.order = ++writes_;
        }
    }
    sleep_.mark = end;
}

void Animator::Wake() {
    if (!sleep_.on) return;
    CatchUp();
    StopWatching();
    sleep_.on = false;
    if (AnimatorSystem* system = AnimatorSystem::Of(false)) system->Woke(*this, sleep_.listed, sleep_.listed && !sleep_.timed);
}

// A sleeper whose held-back pose is needed moves on in the frame's step from now.
void Animator::OnWritesNeeded(Transform& t) {
    WriteDeferred(t);
    Wake();
}

void Animator::ParamsChanged() {
    ++paramsVersion_;
    Wake();
}

void Animator::OnEnable() { AnimatorSystem::Of(true)->Enable(*this); }

void Animator::OnDisable() {
    WriteDeferred();
    if (AnimatorSystem* system = AnimatorSystem::Of(false)) system->Disable(*this);
    if (!keepAnimatorStateOnDisable) ResetLayers();
}

Animator::~Animator() {
    WriteDeferred();
    if (sleep_.on) StopWatching();
}

void StepAnimators(float scaledDelta) {
    if (AnimatorSystem* system = AnimatorSystem::Of(true)) system->Step(scaledDelta);
}

namespace {
void PlayName(Animator* a, std::string state) { a->Play(state); }
void PlayInLayer(Animator* a, std::string state, int layer) { a->Play(state, layer); }
void PlayAt(Animator* a, std::string state, int layer, float t) { a->Play(state, layer, t); }
void CrossFadeName(Animator* a, std::string state, float d) { a->CrossFade(state, d); }
void CrossFadeFull(Animator* a, std::string state, float d, int layer, float offset) { a->CrossFade(state, d, layer, offset); }
void CrossFadeFixedName(Animator* a, std::string state, float d) { a->CrossFadeInFixedTime(state, d); }
void CrossFadeFixedFull(Animator* a, std::string state, float d, int layer, float offset) {
    a->CrossFadeInFixedTime(state, d, layer, offset);
}
void SetTriggerS(Animator* a, std::string n) { a->SetTrigger(n); }
void ResetTriggerS(Animator* a, std::string n) { a->ResetTrigger(n); }
void SetBoolS(Animator* a, std::string n, bool v) { a->SetBool(n, v); }
void SetIntegerS(Animator* a, std::string n, int v) { a->SetInteger(n, v); }
void SetFloatS(Animator* a, std::string n, float v) { a->SetFloat(n, v); }
bool GetBoolS(Animator* a, std::string n) { return a->GetBool(n); }
int GetIntegerS(Animator* a, std::string n) { return a->GetInteger(n); }
float GetFloatS(Animator* a, std::string n) { return a->GetFloat(n); }
}  // namespace

void Animator::Reflect(ClassBuilder<Animator>& c) {
    c.base<Component>()
        .field("speed", &Animator::speed)
        .field("keepAnimatorStateOnDisable", &Animator::keepAnimatorStateOnDisable)
        .property("runtimeAnimatorController", &Animator::runtimeAnimatorController, &Animator::SetController)
        .property("layerCount", &Animator::layerCount)
        // Scripts leave trailing arguments out: these keep the C++ defaults (any layer, keep time).
        .method("Play", &PlayName)
        .method("Play", &PlayInLayer)
        .method("Play", &PlayAt)
        .method("CrossFade", &CrossFadeName)
        .method("CrossFade", &CrossFadeFull)
        .method("CrossFadeInFixedTime", &CrossFadeFixedName)
        .method("CrossFadeInFixedTime", &CrossFadeFixedFull)
        .method("SetTrigger", &SetTriggerS)
        .method("ResetTrigger", &ResetTriggerS)
        .method("SetBool", &SetBoolS)
        .method("SetInteger", &SetIntegerS)
        .method("SetFloat", &SetFloatS)
        .method("GetBool", &GetBoolS)
        .method("GetInteger", &GetIntegerS)
        .method("GetFloat", &GetFloatS)
        .method("GetCurrentAnimatorStateInfo", &Animator::GetCurrentAnimatorStateInfo)
        .method("GetNextAnimatorStateInfo", &Animator::GetNextAnimatorStateInfo)
        .method("IsInTransition", &Animator::IsInTransition);
}

}  // namespace engine
