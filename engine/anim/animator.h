#pragma once
// Animator: plays an AnimatorController on its object once a frame (Phase::Animation, scaled
// time times `speed`): parameters, transitions, state-enter/exit callbacks, clip events and
// transform tracks. A cross-fade is a switch after its duration: the source state keeps playing
// (its events fire, its tracks move) until the duration has passed, then the destination starts.
#include "engine/anim/animator_controller.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/transform.h"

#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Animator;
struct AnimatorSystem;

// What a layer is playing.
struct AnimatorStateInfo {
    std::string fullPath;   // "Base Layer.idle"
    std::string shortName;  // "idle"
    int layer = 0;
    float normalizedTime = 0;  // time / length; the integer part counts loops
    float length = 0;          // seconds at speed 1
    float speed = 1;
    bool loop = false;
    // True for the short name or the full path.
    bool IsName(std::string_view name) const { return !name.empty() && (name == shortName || name == fullPath); }

    static void Reflect(ClassBuilder<AnimatorStateInfo>& c);
};

// Components on the animator's object that implement this hear every state change, before the
// entered state's events fire.
class AnimatorStateListener {
public:
    virtual ~AnimatorStateListener() = default;
    virtual void OnStateEnter(Animator& animator, const AnimatorStateInfo& state, int layerIndex) {}
    virtual void OnStateExit(Animator& animator, const AnimatorStateInfo& state, int layerIndex) {}
};

// A held pose (every layer in a state whose tracks have one key and no clip events, or whose
// clip has played to its end, with no cross-fade and no transition whose conditions hold) is not
// stepped: the animator sleeps until a parameter, a request, the controller, a write to one of
// its targets or a disable may end the hold, and its time is caught up on read as if it had
// stepped every frame (animator_system.h). A pose that moves but whose writes are all held back
// (below), in states without clip events, sleeps the same way until one of its targets is needed;
// a pose that does not change, or is held back, in states with clip events sleeps until the frame
// that reaches its next event, its time moved on at its place in each frame's step.
// A still pose reads `speed` when it falls asleep (a change while it sleeps counts from the next
// wake); any other sleeper wakes at its place in the frame's step when `speed` changes.
// A step whose targets nobody has looked at since they last moved holds its writes back
// (Transform::Defer): the pose is worked out from the layer's state and time of that step when
// a target or anything below it is read or written, or before the layer changes state, so every
// read sees what writing each frame would have left.
class Animator : public Component, private TransformWatcher {
public:
    static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();

    float speed = 1;  // multiplies scaled time
    // Off: disabling the object returns every layer to its default state.
    bool keepAnimatorStateOnDisable = false;

    const std::shared_ptr<AnimatorController>& runtimeAnimatorController() const { return controller_; }
    // Resets parameters and layers. The controller's transitions are indexed here: a controller
    // edited in code is given to the animator again.
    void SetController(std::shared_ptr<AnimatorController> controller);

    // Parameters; an unknown name or wrong kind logs a warning and changes nothing.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    void SetBool(std::string_view name, bool value);
    void SetInteger(std::string_view name, int value);
    void SetFloat(std::string_view name, float value);
    bool GetBool(std::string_view name) const;
    int GetInteger(std::string_view name) const;
    float GetFloat(std::string_view name) const;

    // Starts a state (short name or "Layer.state") at the next animator update. layer -1 finds
    // it in any layer. normalizedTime kKeepTime: from 0, or no change if it is already playing.
    void Play(std::string_view state, int layer = -1, float normalizedTime = kKeepTime);
    // Switches to the state after normalizedDuration lengths of the current state.
    void CrossFade(std::string_view state, float normalizedDuration, int layer = -1, float normalizedTimeOffset = 0);
    // Switches to the state after fixedDuration seconds.
    void CrossFadeInFixedTime(std::string_view state, float fixedDuration, int layer = -1, float fixedTimeOffset = 0);

    int layerCount() const { return static_cast<int>(layers_.size()); }
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    // The destination of a running cross-fade (an empty info when none).
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
    bool IsInTransition(int layer) const;

    // Listeners in code, besides the components that implement AnimatorStateListener.
    Event<Animator&, const AnimatorStateInfo&, int> stateEntered;
    Event<Animator&, const AnimatorStateInfo&, int> stateExited;

    // Advances by animator seconds (the module calls it with Time::deltaTime() * speed).
    void Step(double seconds);

    void OnEnable() override;
    void OnDisable() override;
    ~Animator() override;

    // True while a held pose keeps it out of the frame's step.
    bool asleep() const { return sleep_.on; }

    static void Reflect(ClassBuilder<Animator>& c);

private:
    friend struct AnimatorSystem;
    struct Param {
        AnimatorControllerParameterType type;
        double value;
    };
    struct Request {
        bool active = false;
        int state = -1;
        bool fade = false;
        float time = kKeepTime;  // normalized (Play, CrossFade) or seconds (fixed) start time
        bool timeInSeconds = false;
        float duration = 0;      // seconds, or current-state lengths when durationNormalized
        bool durationNormalized = false;
    };
public:
    // The turns about y, x and z of the Euler angles given last (degrees): Rotation(deg) gives
    // Quaternion::Euler(deg) to the bit.
    struct EulerTurns {
        bool valid = false;
        Vector3 angles;
        Quaternion y, x, z;
        Quaternion Rotation(const Vector3& deg);
    };
    // std::fmod(time, length) to the bit (a loop's time into its clip), starting from a guess of
    // the loop count, which it updates: a clip read frame after frame needs no division.
    static double Wrap(double time, double length, double& loops);

private:
    struct Layer {
        int state = -1;  // -1 until the first update enters the default state
        // Of the state: every track one key; no clip events; both (a still pose).
        bool heldPose = false, quiet = false, still = false;
        double time = 0;  // seconds into the state (speed-scaled, not wrapped)
        bool fromStart = false;  // the next advance fires events at its start time too
        int next = -1;           // cross-fade destination
        double fadeLeft = 0;     // animator seconds
        double nextTime = 0;     // destination start, seconds into it
        Request request;
        std::vector<Ref<Transform>> targets;  // per track of the current state
        bool plainTargets = true;             // none of a kind that never holds writes back
        // Per track: for rotations the Euler angles last written and the rotation they gave, so
        // a held pose is not turned into a quaternion again every frame; the key pair last read.
        struct Written {
            bool valid = false;
            Vector3 euler;
            Quaternion rotation;
            EulerTurns turns;
            std::size_t segment = 0;  // the track's key pair of the last frame
            bool held = false;        // its target's write is held back (while `deferred` is on)
        };
        std::vector<Written> written;
        // The transitions leaving `state` whose conditions held at parameter version `version`:
        // conditions read only parameters, so a frame in which none was set looks at no other.
        struct Holding {
            int state = -1;
            uint64_t version = ~uint64_t{0};
            std::vector<int> transitions;
        };
        mutable Holding holding;
        // The tracks of the last step, not written yet: the time they are for, and the place of
        // that step among the animator's writes (layers sharing a target write in step order).
        // Targets someone has looked at since they last moved are written at each step still
        // (`partial`), and a target needed is written alone: a figure's hand the ball follows
        // is written every frame, while its arms nobody looks at are held back.
        struct Deferred {
            bool on = false;
            double time = 0;
            uint64_t order = 0;
            bool partial = false;  // some tracks are written at each step, the rest held back
        };
        Deferred deferred;
        double alarm = 0;  // asleep: the time of its next clip event
        double loops = 0;  // the loop count its pose was last read at (a guess for the next)
    };

    const AnimatorStateDef& StateDef(int layer, int state) const;
    AnimatorStateInfo Info(int layer, int state, double time) const;
    Param* FindParam(std::string_view name, AnimatorControllerParameterType type, const char* op);
    const Param* FindParam(std::string_view name, AnimatorControllerParameterType type, const char* op) const;
    bool LocateState(std::string_view name, int& layer, int& state, const char* op) const;
    void ResetLayers();
    void IndexTransitions();

    bool StepLayer(int li, double seconds);  // false once this animator is gone
    bool StepPlain(int li, double budget);  // false when the full step is needed
    bool ApplyRequest(int li);
    bool Enter(int li, int state, double time);
    bool Exit(int li);
    bool TellListeners(int li, const AnimatorStateInfo& info, bool entered);
    bool FireEvents(int li, double from, double to, bool inclusive);
    bool CallEvent(int li, int state, const AnimationEventDef& e, const AnimatorStateDef& s);
    bool ConditionsHold(const AnimatorTransitionDef& t) const;
    void ConsumeTriggers(const AnimatorTransitionDef& t);
    // Earliest transition that fires in (from, to] of the state's time; -1 when none.
    int FindTransition(int li, double from, double to, bool inclusive, double& at) const;
    bool BeginTransition(int li, const AnimatorTransitionDef& t);
    enum class Tracks { All, Held, Written };  // every track, those held back, the others
    // `only`: the tracks of that target alone.
    void ApplyTracks(int li, double time, Tracks which = Tracks::All, const Transform* only = nullptr);
    void WritePose(int li);  // the end of a layer's step: writes its tracks or holds them back
    // Holds back what it may: false when nothing; `partial` when some target is written still.
    bool DeferTracks(int li, bool& partial);
    void WriteDeferred();  // every held-back pose, in step order
    void WriteDeferred(Transform& target);  // what is held back for one target, in step order
    void OnWritesNeeded(Transform&) override;
    void ResolveTargets(int li);

    // Sleep (animator_system.h). How a layer, and the animator, may rest after a step: not at all,
    // holding a still pose, playing on unseen (a moving pose held back, or an ended clip), or
    // playing on until its next clip event (a pose that does not change, or held back).
    enum class Rest { None, Still, Unseen, Timed };
    Rest LayerRest(int li);  // sets the layer's alarm
    static double NextEvent(const AnimatorStateDef& s, double from);
    Rest CanSleep();
    // false when a target is watched by another. `listed`: it stays in the step list; `timed`:
    // its time moves on in each frame's Tick.
    bool Sleep(AnimatorSystem& system, bool listed, bool timed);
    bool Tick(double seconds, std::size_t frames);
    bool PoseMoves() const;
    void Wake();
    void CatchUp();  // adds the frames slept so far to the layers' times
    void StopWatching();
    void ParamsChanged();
    void SetParam(Param& p, double value);
    void OnLocalWritten(Transform&) override { Wake(); }

    // The object's components as a state change or clip event calls them: kept from one call to
    // the next while the object's list is the same (a call walks the list it was given, even if
    // a callback changes the object's).
    struct ObjectComponents {
        std::vector<Ref<Component>> all;                // in the object's order
        std::vector<AnimatorStateListener*> listeners;  // per component: as a listener, or null
    };
    std::shared_ptr<const ObjectComponents> Components();
    // The method a clip event calls on a component of this class (null: none), looked up once.
    const MethodInfo* EventMethod(std::size_t slot, const AnimationEventDef& e, const ClassInfo* info);

    std::shared_ptr<AnimatorController> controller_;
    std::vector<Param> params_;
    std::vector<Layer> layers_;
    std::vector<std::vector<std::vector<int>>> leaving_;  // per layer and state: transitions from it
    std::vector<std::vector<bool>> still_;  // per layer and state: a held pose without clip events
    std::vector<std::vector<bool>> heldPose_;  // per layer and state: every track one key
    std::vector<std::vector<std::size_t>> firstEvent_;  // per layer and state: its events' first slot
    // Per event slot: the method it calls on each class of component met so far.
    std::vector<std::vector<std::pair<const ClassInfo*, const MethodInfo*>>> eventMethods_;
    std::shared_ptr<const ObjectComponents> components_;
    uint64_t generation_ = 0;  // moves on when the controller or the layers are reset
    uint64_t paramsVersion_ = 0;  // moves on whenever a parameter may have changed
    uint64_t order_ = 0;          // place in the frame's step, from the last OnEnable
    uint64_t writes_ = 0;         // counts the layers' pose writes, for their order
    bool deferring_ = false;      // some layer holds its writes back
    bool listed_ = false;         // enabled in the runtime's animator list
    struct Sleeping {
        bool on = false;
        std::size_t mark = 0;  // the first frame of the system's list it has not stepped
        float speed = 1;       // `speed` when it fell asleep
        bool listed = false;   // kept in the system's step list, looked at for `speed`
        bool timed = false;    // moved on by Tick until a layer's next clip event
        std::size_t slot = 0;  // its place in the system's list of sleepers
    };
    Sleeping sleep_;
};

// Steps every enabled animator of the current runtime (the Phase::Animation hook).
void StepAnimators(float scaledDelta);

}  // namespace engine
