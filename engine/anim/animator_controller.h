#pragma once
// AnimatorController: the state machine an Animator plays, loaded from a .controller JSON file
// (format: docs/animator-format.md). Parameters, layers of states (length, speed, loop, clip
// events, transform tracks) and transitions (from a state or any state, conditions, exit time,
// cross-fade duration).
#include "engine/core/math/math.h"
#include "engine/core/value.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class AnimatorControllerParameterType { Float = 1, Int = 3, Bool = 4, Trigger = 9 };

struct AnimatorParameterDef {
    std::string name;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
    double defaultValue = 0;  // bool and trigger: non-zero is set
};

// A named method called on the animator's object when the state's time passes `time`.
struct AnimationEventDef {
    float time = 0;  // seconds into the clip
    std::string function;
    Value arg;       // nil, int, float or string
};

enum class TrackProperty { LocalPosition, LocalRotation, LocalScale };

struct TrackKey {
    float t = 0;    // seconds into the clip
    Vector3 value;  // position, Euler degrees or scale
};

// Piecewise-linear local position, rotation (Euler degrees, per component) or scale of a
// descendant named by a path below the animator ("" is the animator's own object).
struct TransformTrack {
    std::string path;
    TrackProperty property = TrackProperty::LocalPosition;
    std::vector<TrackKey> keys;  // sorted by t
    Vector3 Evaluate(float t) const;
    // The same, starting from the key pair of the last call (`segment`, updated): a clip played
    // forward finds its keys without a search.
    Vector3 Evaluate(float t, std::size_t& segment) const;
};

struct AnimatorStateDef {
    std::string name;
    std::string fullPath;  // "<layer name>.<name>"
    float length = 1;      // seconds of the clip at speed 1
    float speed = 1;
    bool loop = false;
    std::vector<AnimationEventDef> events;  // sorted by time (file order among equal times)
    std::vector<TransformTrack> tracks;
};

enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorConditionDef {
    int parameter = 0;  // index into the controller's parameters
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0;
};

struct AnimatorTransitionDef {
    int from = -1;  // state index; -1 for any state
    int to = 0;
    std::vector<AnimatorConditionDef> conditions;
    bool hasExitTime = false;
    float exitTime = 1;          // normalized time of the source state
    float duration = 0;          // cross-fade: seconds, or source lengths unless fixedDuration
    bool fixedDuration = true;
    float offset = 0;            // normalized start time in the destination
    bool canTransitionToSelf = false;  // any-state transitions only
};

struct AnimatorLayerDef {
    std::string name;
    int defaultState = 0;
    std::vector<AnimatorStateDef> states;
    std::vector<AnimatorTransitionDef> transitions;  // any-state ones first, then file order
    // By short name or full path; -1 when missing.
    int FindState(std::string_view name) const;
};

class AnimatorController : public Asset {
public:
    static constexpr const char* kKind = "controller";
    const char* kind() const override { return kKind; }

    std::string name;
    std::vector<AnimatorParameterDef> parameters;
    std::vector<AnimatorLayerDef> layers;

    int FindParameter(std::string_view name) const;

    // Throws engine::LoadError naming `source` and the place in the document.
    static std::shared_ptr<AnimatorController> FromJson(const nlohmann::json& doc, const std::string& source);
    static std::shared_ptr<AnimatorController> FromFile(const std::filesystem::path& file);
};

}  // namespace engine
