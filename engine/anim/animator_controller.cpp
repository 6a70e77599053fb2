/*
 * Turns a JSON document into an AnimatorController, or throws LoadError at the first value it
 * rejects, so a caller gets a complete controller or nothing. FromFile reads and parses the bytes
 * and hands the document to FromJson, which drives the Read functions; Reader carries the source
 * name and does their typed key lookups. The order of reading matters: parameters come first, then
 * each layer's states, then that layer's transitions, because a transition stores names as indices
 * into lists already filled. TransformTrack::Evaluate works later on the loaded keys and relies on
 * the sorting done here.
 */
#include "engine/anim/animator_controller.h"

#include "engine/scene/resources.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>

namespace engine {
namespace {

using json = nlohmann::json;

// Reads one document; every failure names the source and the JSON place.
class Reader {
public:
    explicit Reader(std::string source) : source_(std::move(source)) {}

    // Being noreturn, this lets functions that return a value end in Fail without a dummy return,
    // and lets callers use a checked value straight after the test.
    [[noreturn]] void Fail(const std::string& where, const std::string& what) const {
        throw LoadError(fmt::format("animator controller '{}': {}: {}", source_, where, what));
    }

    // The test comes before j[key] because operator[] on a const json must not be given an absent
    // key. The result refers into the document, so it is valid only as long as the document is.
    const json& Need(const json& j, const char* key, const std::string& where) const {
        if (!j.is_object() || !j.contains(key)) Fail(where, fmt::format("missing \"{}\"", key));
        return j[key];
    }
    std::string String(const json& j, const char* key, const std::string& where, std::string fallback = {},
                       bool required = false) const {
        // contains() is false for anything but an object, so a list element such as 5 is treated
        // as having no keys. A key that is present but null does not get the fallback: it fails
        // the type test below.
        if (!j.contains(key)) {
            if (required) Fail(where, fmt::format("missing \"{}\"", key));
            return fallback;
        }
        if (!j[key].is_string()) Fail(where + "." + key, "must be text");
        return j[key].get<std::string>();
    }
    float Number(const json& j, const char* key, const std::string& where, float fallback) const {
        if (!j.contains(key)) return fallback;
        if (!j[key].is_number()) Fail(where + "." + key, "must be a number");
        return j[key].get<float>();
    }
    bool Bool(const json& j, const char* key, const std::string& where, bool fallback) const {
        if (!j.contains(key)) return fallback;
        if (!j[key].is_boolean()) Fail(where + "." + key, "must be true or false");
        return j[key].get<bool>();
    }
    const json& Array(const json& j, const char* key, const std::string& where) const {
        // Static, so the returned reference outlives the call; an absent list then reads as one
        // with no elements, and callers loop over it without a special case.
        static const json empty = json::array();
        if (!j.contains(key)) return empty;
        if (!j[key].is_array()) Fail(where + "." + key, "must be an array");
        return j[key];
    }
    Vector3 Vec3(const json& j, const std::string& where) const {
        if (!j.is_array() || j.size() != 3) Fail(where, "must be [x, y, z]");
        Vector3 v;
        for (int i = 0; i < 3; ++i) {
            if (!j[i].is_number()) Fail(where, "must be [x, y, z]");
            v[i] = j[i].get<float>();
        }
        return v;
    }

private:
    std::string source_;
};

AnimatorControllerParameterType ParamType(const Reader& r, const std::string& text, const std::string& where) {
    if (text == "Float") return AnimatorControllerParameterType::Float;
    if (text == "Int") return AnimatorControllerParameterType::Int;
    if (text == "Bool") return AnimatorControllerParameterType::Bool;
    if (text == "Trigger") return AnimatorControllerParameterType::Trigger;
    // Matching is exact, case included, so "float" ends up here.
    r.Fail(where, fmt::format("'{}' is not Float, Int, Bool or Trigger", text));
}

AnimatorConditionMode Mode(const Reader& r, const std::string& text, const std::string& where) {
    static const std::pair<const char*, AnimatorConditionMode> modes[] = {
        {"If", AnimatorConditionMode::If},           {"IfNot", AnimatorConditionMode::IfNot},
        {"Greater", AnimatorConditionMode::Greater}, {"Less", AnimatorConditionMode::Less},
        {"Equals", AnimatorConditionMode::Equals},   {"NotEqual", AnimatorConditionMode::NotEqual}};
    for (auto& [n, m] : modes)
        if (text == n) return m;
    r.Fail(where, fmt::format("'{}' is not If, IfNot, Greater, Less, Equals or NotEqual", text));
}

// Which modes make sense for which parameter kinds.
bool ModeFits(AnimatorConditionMode m, AnimatorControllerParameterType t) {
    using M = AnimatorConditionMode;
    using T = AnimatorControllerParameterType;
    switch (t) {
    case T::Bool: case T::Trigger: return m == M::If || m == M::IfNot;
    case T::Float: return m == M::Greater || m == M::Less;
    case T::Int: return m == M::Greater || m == M::Less || m == M::Equals || m == M::NotEqual;
    }
    // Reached only by a value outside the four kinds, for which no mode fits.
    return false;
}

AnimationEventDef ReadEvent(const Reader& r, const json& j, const std::string& where) {
    AnimationEventDef e;
    e.time = r.Number(j, "time", where, 0);
    e.function = r.String(j, "function", where, {}, true);
    if (e.function.empty()) r.Fail(where + ".function", "must name a method");
    // Counts the argument keys present. Each one overwrites e.arg, so the count is what tells a
    // second argument from the first; with none, arg stays as constructed.
    int args = 0;
    if (j.contains("int")) {
        // The JSON type decides, not the value: 3 passes, 3.0 is a floating-point number and
        // fails. The "float" key takes both, and 3 is stored there as the double 3.0.
        if (!j["int"].is_number_integer()) r.Fail(where + ".int", "must be a whole number");
        e.arg = Value(j["int"].get<int64_t>());
        ++args;
    }
    if (j.contains("float")) {
        if (!j["float"].is_number()) r.Fail(where + ".float", "must be a number");
        e.arg = Value(j["float"].get<double>());
        ++args;
    }
    if (j.contains("string")) {
        if (!j["string"].is_string()) r.Fail(where + ".string", "must be text");
        e.arg = Value(j["string"].get<std::string>());
        ++args;
    }
    if (args > 1) r.Fail(where, "an event takes one argument: int, float or string");
    return e;
}

TransformTrack ReadTrack(const Reader& r, const json& j, const std::string& where) {
    TransformTrack t;
    t.path = r.String(j, "path", where);
    std::string prop = r.String(j, "property", where, {}, true);
    if (prop == "localPosition") t.property = TrackProperty::LocalPosition;
    else if (prop == "localRotation") t.property = TrackProperty::LocalRotation;
    else if (prop == "localScale") t.property = TrackProperty::LocalScale;
    else r.Fail(where + ".property", fmt::format("'{}' is not localPosition, localRotation or localScale", prop));
    const json& keys = r.Array(j, "keys", where);
    // An absent "keys" arrives here as the empty list too, so both cases give the same error.
    if (keys.empty()) r.Fail(where + ".keys", "needs at least one key");
    for (std::size_t i = 0; i < keys.size(); ++i) {
        std::string kw = fmt::format("{}.keys[{}]", where, i);
        TrackKey k;
        k.t = r.Number(keys[i], "t", kw, 0);
        k.value = r.Vec3(r.Need(keys[i], "value", kw), kw + ".value");
        t.keys.push_back(k);
    }
    // Evaluate needs ascending times. Stable, so keys sharing a time keep their file order, which
    // makes a jump possible: with keys at 0, 1 (A), 1 (B) and 2, t = 1 gives A, while anything
    // just after 1 blends from B towards the key at 2.
    std::stable_sort(t.keys.begin(), t.keys.end(), [](const TrackKey& a, const TrackKey& b) { return a.t < b.t; });
    return t;
}

AnimatorStateDef ReadState(const Reader& r, const json& j, const std::string& layerName, const std::string& where) {
    AnimatorStateDef s;
    s.name = r.String(j, "name", where, {}, true);
    if (s.name.empty()) r.Fail(where + ".name", "must not be empty");
    // FindState accepts this form as well, so a state "Idle" in "Base Layer" can be named "Idle"
    // or "Base Layer.Idle".
    s.fullPath = layerName + "." + s.name;
    s.length = r.Number(j, "length", where, 1);
    if (s.length < 0) r.Fail(where + ".length", "must be >= 0 seconds");
    s.speed = r.Number(j, "speed", where, 1);
    s.loop = r.Bool(j, "loop", where, false);
    const json& events = r.Array(j, "events", where);
    for (std::size_t i = 0; i < events.size(); ++i)
        s.events.push_back(ReadEvent(r, events[i], fmt::format("{}.events[{}]", where, i)));
    std::stable_sort(s.events.begin(), s.events.end(),
                     [](const AnimationEventDef& a, const AnimationEventDef& b) { return a.time < b.time; });
    const json& tracks = r.Array(j, "tracks", where);
    for (std::size_t i = 0; i < tracks.size(); ++i)
        s.tracks.push_back(ReadTrack(r, tracks[i], fmt::format("{}.tracks[{}]", where, i)));
    return s;
}

AnimatorTransitionDef ReadTransition(const Reader& r, const json& j, const AnimatorLayerDef& layer,
                                     const AnimatorController& c, const std::string& where) {
    AnimatorTransitionDef t;
    std::string from = r.String(j, "from", where, {}, true);
    // For "any" the index keeps its default of -1, which marks an any-state transition. The word
    // is taken before states are looked up, so a state that is itself called "any" can be a source
    // only through its full path.
    if (from != "any") {
        t.from = layer.FindState(from);
        if (t.from < 0) r.Fail(where + ".from", fmt::format("'{}' is not a state of layer '{}' (or \"any\")", from, layer.name));
    }
    std::string to = r.String(j, "to", where, {}, true);
    t.to = layer.FindState(to);
    if (t.to < 0) r.Fail(where + ".to", fmt::format("'{}' is not a state of layer '{}'", to, layer.name));
    const json& conds = r.Array(j, "conditions", where);
    for (std::size_t i = 0; i < conds.size(); ++i) {
        std::string cw = fmt::format("{}.conditions[{}]", where, i);
        AnimatorConditionDef cond;
        std::string param = r.String(conds[i], "param", cw, {}, true);
        // Works only because the caller has filled c.parameters before reading any layer; the
        // index stays right as long as that list is not reordered.
        cond.parameter = c.FindParameter(param);
        if (cond.parameter < 0) r.Fail(cw + ".param", fmt::format("'{}' is not a parameter", param));
        // The default "If" fits Bool and Trigger only, so a condition on a Float or Int parameter
        // that leaves out its mode is rejected by the check that follows.
        cond.mode = Mode(r, r.String(conds[i], "mode", cw, "If"), cw + ".mode");
        if (!ModeFits(cond.mode, c.parameters[cond.parameter].type))
            r.Fail(cw + ".mode", fmt::format("mode does not fit parameter '{}' (If/IfNot for Bool and Trigger, "
                                             "Greater/Less for Float, and Equals/NotEqual too for Int)", param));
        cond.threshold = r.Number(conds[i], "threshold", cw, 0);
        t.conditions.push_back(cond);
    }
    t.hasExitTime = r.Bool(j, "hasExitTime", where, false);
    t.exitTime = r.Number(j, "exitTime", where, 1);
    if (t.exitTime < 0) r.Fail(where + ".exitTime", "must be >= 0");
    t.duration = r.Number(j, "duration", where, 0);
    if (t.duration < 0) r.Fail(where + ".duration", "must be >= 0");
    t.fixedDuration = r.Bool(j, "fixedDuration", where, true);
    t.offset = r.Number(j, "offset", where, 0);
    t.canTransitionToSelf = r.Bool(j, "canTransitionToSelf", where, false);
    // Runs after hasExitTime and the conditions are both known. An exit time alone is enough, and
    // so is a single condition.
    if (!t.hasExitTime && t.conditions.empty())
        r.Fail(where, "a transition needs conditions or an exit time, or it would fire every frame");
    return t;
}

}  // namespace

Vector3 TransformTrack::Evaluate(float t) const {
    // Segment 0 is not a valid pair, so this form searches from the start each time.
    std::size_t segment = 0;
    return Evaluate(t, segment);
}

Vector3 TransformTrack::Evaluate(float t, std::size_t& segment) const {
    // No keys gives zero, whatever the property. Times at or before the first key hold its value,
    // and later ones hold the last key's value; in these cases segment is left as it was.
    if (keys.empty()) return Vector3::zero();
    if (t <= keys.front().t) return keys.front().value;
    // Keys i-1 and i with keys[i-1].t < t <= keys[i].t: the first key at or after t.
    std::size_t i = segment;
    // The remembered index is only a hint: it is used if it still brackets t, otherwise the search
    // runs from the first pair. That covers a fresh 0, a clip that looped or jumped, and an index
    // too large for this track.
    if (i == 0 || i >= keys.size() || !(keys[i - 1].t < t && t <= keys[i].t)) {
        // Written as !(t <= key) so that a NaN time, which fails each comparison, runs off the end
        // and yields the last value.
        for (i = 1; i < keys.size() && !(t <= keys[i].t); ++i) {
        }
        if (i == keys.size()) return keys.back().value;
    }
    segment = i;
    const TrackKey& a = keys[i - 1];
    const TrackKey& b = keys[i];
    float span = b.t - a.t;
    // With keys 0 at t = 0 and 10 at t = 2, t = 0.5 gives a fraction of 0.5 / 2 = 0.25 and a value
    // of 2.5. The test on span keeps a zero-length pair from dividing by zero.
    return Vector3::LerpUnclamped(a.value, b.value, span > 0 ? (t - a.t) / span : 1.f);
}

int AnimatorLayerDef::FindState(std::string_view n) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == n || states[i].fullPath == n) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindParameter(std::string_view n) const {
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == n) return static_cast<int>(i);
    return -1;
}

std::shared_ptr<AnimatorController> AnimatorController::FromJson(const json& doc, const std::string& source) {
    Reader r(source);
    if (!doc.is_object()) r.Fail("document", "must be a JSON object");
    auto c = std::make_shared<AnimatorController>();
    // A source of "anims/hero.controller" gives the name "hero".
    c->name = std::filesystem::path(source).stem().string();
    const json& params = r.Array(doc, "parameters", "document");
    for (std::size_t i = 0; i < params.size(); ++i) {
        std::string where = fmt::format("parameters[{}]", i);
        AnimatorParameterDef p;
        p.name = r.String(params[i], "name", where, {}, true);
        // Lookups return the first match, so a second parameter of the same name could not be
        // reached by any condition.
        if (c->FindParameter(p.name) >= 0) r.Fail(where + ".name", fmt::format("'{}' is declared twice", p.name));
        p.type = ParamType(r, r.String(params[i], "type", where, {}, true), where + ".type");
        if (params[i].contains("default")) {
            const json& d = params[i]["default"];
            // Either form is accepted for each parameter type and is stored as a number: true
            // becomes 1 and false 0.
            if (d.is_boolean()) p.defaultValue = d.get<bool>() ? 1 : 0;
            else if (d.is_number()) p.defaultValue = d.get<double>();
            else r.Fail(where + ".default", "must be a number or true/false");
        }
        c->parameters.push_back(p);
    }
    const json& layers = r.Array(doc, "layers", "document");
    if (layers.empty()) r.Fail("layers", "needs at least one layer");
    for (std::size_t li = 0; li < layers.size(); ++li) {
        std::string where = fmt::format("layers[{}]", li);
        AnimatorLayerDef layer;
        // Read before the states, since their full paths are built from it. Unnamed layers become
        // "Base Layer", "Layer 1", "Layer 2" by position.
        layer.name = r.String(layers[li], "name", where, li == 0 ? "Base Layer" : fmt::format("Layer {}", li));
        const json& states = r.Array(layers[li], "states", where);
        if (states.empty()) r.Fail(where + ".states", "needs at least one state");
        for (std::size_t si = 0; si < states.size(); ++si) {
            AnimatorStateDef s = ReadState(r, states[si], layer.name, fmt::format("{}.states[{}]", where, si));
            if (layer.FindState(s.name) >= 0)
                r.Fail(fmt::format("{}.states[{}].name", where, si), fmt::format("'{}' is declared twice", s.name));
            layer.states.push_back(std::move(s));
        }
        // Without the key the first state is used; the check that states is not empty makes
        // front() valid.
        std::string def = r.String(layers[li], "defaultState", where, layer.states.front().name);
        layer.defaultState = layer.FindState(def);
        if (layer.defaultState < 0) r.Fail(where + ".defaultState", fmt::format("'{}' is not a state", def));
        const json& transitions = r.Array(layers[li], "transitions", where);
        // Splits the transitions so that any-state ones lead, each group in file order: A to B,
        // any to C, B to A is stored as any to C, A to B, B to A. Error messages still use the
        // index in the file.
        std::vector<AnimatorTransitionDef> any, own;
        for (std::size_t ti = 0; ti < transitions.size(); ++ti) {
            AnimatorTransitionDef t =
                ReadTransition(r, transitions[ti], layer, *c, fmt::format("{}.transitions[{}]", where, ti));
            (t.from < 0 ? any : own).push_back(t);
        }
        layer.transitions = std::move(any);
        layer.transitions.insert(layer.transitions.end(), own.begin(), own.end());
        c->layers.push_back(std::move(layer));
    }
    return c;
}

std::shared_ptr<AnimatorController> AnimatorController::FromFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw LoadError(fmt::format("animator controller '{}': cannot be read", file.string()));
    // The false turns off parse exceptions: bad input comes back as a discarded value, which the
    // next line turns into a LoadError like the other failures.
    json doc = json::parse(in, nullptr, false);
    if (doc.is_discarded()) throw LoadError(fmt::format("animator controller '{}': not valid JSON", file.string()));
    // The path doubles as the source, so it appears in error messages and supplies the
    // controller's name. The controller keeps copies, so the local document can go.
    return FromJson(doc, file.string());
}

}  // namespace engine
