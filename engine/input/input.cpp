/*
 * Gathers events from the registered backends once a frame and turns them into touch, mouse, key
 * and text state that the queries then read until the next frame. Sample drives it: BeginFrame
 * drops last frame's edges, Apply takes the events one by one, and BuildTouches makes the public
 * touch list. An up that meets its own down in one frame is put off to the next, with what follows
 * on that input. State lives with the current runtime; when there is none, queries give defaults
 * and setters do nothing.
 */
#include "engine/input/input.h"

#include "engine/core/runtime.h"
#include "engine/log/log.h"
#include "engine/time/time.h"

#include <algorithm>
#include <set>
#include <utility>

namespace engine {
namespace {

// One finger from its down until the frame after its end. An ended record stays for the rest of
// that frame so BuildTouches can report it, then BeginFrame erases it.
struct TouchRecord {
    int fingerId = 0;
    Vector2 position, previous;
    bool beganThisFrame = false;
    bool ended = false;
    bool canceled = false;
};

// held lasts as long as the press; down and up hold for one frame. A release and a new press in
// the same frame leave both set.
struct ButtonState {
    bool held = false, down = false, up = false;
};

// Per-runtime input state; sampled once a frame.
struct InputState {
    std::vector<std::pair<std::string, std::shared_ptr<InputBackend>>> backends;
    std::vector<std::shared_ptr<InputBackend>> polling;  // Sample's snapshot, kept for its storage
    std::vector<InputEvent> deferred;  // ups that arrived in the frame of their down
    std::vector<TouchRecord> touchRecords;
    std::vector<Touch> touches;
    ButtonState mouse[3];
    Vector2 mousePosition, previousMouse;
    std::vector<std::pair<KeyCode, ButtonState>> keys;
    bool mouseAsTouch = true;
    std::string typed;  // this frame's inputString
    ~InputState();

    ButtonState* Key(KeyCode k, bool create) {
        for (auto& [code, s] : keys)
            if (code == k) return &s;
        if (!create) return nullptr;
        // May move the other entries, so a pointer from an earlier Key() call can go stale.
        // Entries stay until ResetInputAxes.
        keys.emplace_back(k, ButtonState{});
        return &keys.back().second;
    }
    TouchRecord* FindTouch(int id) {
        // Ended records are passed over, so a finger id lifted and put down again in one frame
        // gets a second record, and both phases are reported.
        for (auto& t : touchRecords)
            if (t.fingerId == id && !t.ended) return &t;
        return nullptr;
    }
};

// The current runtime's state, remembered: every input query of a frame asks for it. A state
// forgets itself when its runtime frees it, so a runtime made later at the same address gets
// its own.
struct StateCache {
    Runtime* runtime = nullptr;
    InputState* state = nullptr;
};
StateCache g_state;

InputState::~InputState() {
    if (g_state.state == this) g_state = {};
}

// Out of line: with the service lookup inlined, every accessor paid the lookup's register saves.
[[gnu::noinline]] InputState* LookUpState(Runtime* rt) {
    if (!rt) return nullptr;
    g_state = {rt, &rt->Service<InputState>()};
    return g_state.state;
}

InputState* State() {
    Runtime* rt = Runtime::Current();
    if (rt && rt == g_state.runtime) return g_state.state;
    return LookUpState(rt);
}

const ButtonState kNone{};

const ButtonState& MouseButton(int b) {
    InputState* s = State();
    if (!s || b < 0 || b > 2) return kNone;
    return s->mouse[b];
}

const ButtonState& KeyState(KeyCode k) {
    InputState* s = State();
    if (!s) return kNone;
    if (ButtonState* b = s->Key(k, false)) return *b;
    return kNone;
}

// Which input an event belongs to, so later events of a deferred input wait behind it.
int Channel(const InputEvent& e) {
    using T = InputEvent::Type;
    // Offsets keep the inputs apart: finger 1 is 100001, mouse button 1 is 200001, and a key uses
    // its bare code. Mouse moves have a channel of their own, so they don't wait behind a deferred
    // button up.
    switch (e.type) {
    case T::TouchDown: case T::TouchMove: case T::TouchUp: case T::TouchCancel: return 100000 + e.id;
    case T::MouseDown: case T::MouseUp: return 200000 + e.id;
    case T::MouseMove: return 300000;
    case T::Text: return 400000;
    default: return e.id;
    }
}

void BeginFrame(InputState& s) {
    s.touchRecords.erase(std::remove_if(s.touchRecords.begin(), s.touchRecords.end(),
                                        [](const TouchRecord& t) { return t.ended; }),
                         s.touchRecords.end());
    for (auto& t : s.touchRecords) {
        // Taken before this frame's events, so several moves add up to one delta: from 10 to 14 to
        // 19 gives 9.
        t.previous = t.position;
        t.beganThisFrame = false;
    }
    for (auto& m : s.mouse) m.down = m.up = false;
    for (auto& [k, b] : s.keys) b.down = b.up = false;
    s.previousMouse = s.mousePosition;
    s.typed.clear();
}

// Backspace and Return also reach the typed text, in their place among the characters.
void TypeKey(InputState& s, KeyCode k) {
    if (k == KeyCode::Backspace) s.typed.push_back('\b');
    else if (k == KeyCode::Return) s.typed.push_back('\n');
}

// Applies one event; returns false when it must wait for the next frame (an up in the frame
// of its down, so every phase is seen once).
bool Apply(InputState& s, const InputEvent& e) {
    using T = InputEvent::Type;
    switch (e.type) {
    case T::TouchDown:
        if (s.FindTouch(e.id)) return true;  // already down: a repeated down is noise
        s.touchRecords.push_back({e.id, e.position, e.position, true, false, false});
        return true;
    case T::TouchMove:
        if (TouchRecord* t = s.FindTouch(e.id)) t->position = e.position;
        return true;
    case T::TouchUp:
    case T::TouchCancel: {
        TouchRecord* t = s.FindTouch(e.id);
        if (!t) return true;
        // A tap whose down and up come in one poll shows Began now and Ended next frame.
        if (t->beganThisFrame) return false;
        t->position = e.position;
        t->ended = true;
        t->canceled = e.type == T::TouchCancel;
        return true;
    }
    case T::MouseDown:
        s.mousePosition = e.position;
        if (e.id < 0 || e.id > 2 || s.mouse[e.id].held) return true;
        s.mouse[e.id].held = s.mouse[e.id].down = true;
        return true;
    case T::MouseUp:
        if (e.id < 0 || e.id > 2 || !s.mouse[e.id].held) return true;
        if (s.mouse[e.id].down) return false;
        s.mousePosition = e.position;
        s.mouse[e.id].held = false;
        s.mouse[e.id].up = true;
        return true;
    case T::MouseMove:
        s.mousePosition = e.position;
        return true;
    case T::KeyDown: {
        ButtonState* b = s.Key(static_cast<KeyCode>(e.id), true);
        // Repeated key-downs while the key is held are dropped, so holding Backspace types one
        // '\b' here, not one per repeat.
        if (!b->held) {
            b->held = b->down = true;
            TypeKey(s, static_cast<KeyCode>(e.id));
        }
        return true;
    }
    case T::KeyUp: {
        ButtonState* b = s.Key(static_cast<KeyCode>(e.id), true);
        if (!b->held) return true;
        if (b->down) return false;
        b->held = false;
        b->up = true;
        return true;
    }
    case T::Text:
        s.typed += e.text;
        return true;
    }
    return true;
}

Touch MakeTouch(int id, Vector2 pos, Vector2 prev, TouchPhase phase) {
    Touch t;
    t.fingerId = id;
    t.position = pos;
    // previous equals position at the down, but moves in the same frame may follow: down at 5 then
    // a move to 8 gives Began at 8 with delta 0, and the next frame measures from 8.
    t.deltaPosition = phase == TouchPhase::Began ? Vector2::zero() : pos - prev;
    t.deltaTime = Time::unscaledDeltaTime();
    t.phase = phase;
    return t;
}

void BuildTouches(InputState& s) {
    s.touches.clear();
    for (const auto& r : s.touchRecords) {
        // Order matters: a finger that moved and lifted is Ended, not Moved. Began and ended can't
        // both be set, as Apply puts that up off.
        TouchPhase phase = r.beganThisFrame ? TouchPhase::Began
                           : r.ended        ? (r.canceled ? TouchPhase::Canceled : TouchPhase::Ended)
                           : r.position != r.previous ? TouchPhase::Moved
                                                      : TouchPhase::Stationary;
        s.touches.push_back(MakeTouch(r.fingerId, r.position, r.previous, phase));
    }
    const ButtonState& left = s.mouse[0];
    // The left button acts as a touch only when there is no real one. left.up is tested too
    // because held is already off in the release frame, and the Ended phase would be lost.
    if (s.mouseAsTouch && s.touches.empty() && (left.held || left.up)) {
        TouchPhase phase = left.down ? TouchPhase::Began
                           : left.up ? TouchPhase::Ended
                           : s.mousePosition != s.previousMouse ? TouchPhase::Moved
                                                                : TouchPhase::Stationary;
        s.touches.push_back(MakeTouch(0, s.mousePosition, s.previousMouse, phase));
    }
}

}  // namespace

int Input::touchCount() {
    InputState* s = State();
    return s ? static_cast<int>(s->touches.size()) : 0;
}

Touch Input::GetTouch(int index) {
    InputState* s = State();
    if (!s || index < 0 || index >= static_cast<int>(s->touches.size())) {
        Log::Error("Input.GetTouch: index {} out of range (touchCount {})", index, touchCount());
        return Touch{};
    }
    return s->touches[index];
}

const std::vector<Touch>& Input::touches() {
    static const std::vector<Touch> none;
    InputState* s = State();
    // The next Sample rebuilds the contents behind this reference: copy touches that must outlast
    // the frame.
    return s ? s->touches : none;
}

bool Input::GetMouseButton(int button) { return MouseButton(button).held; }
bool Input::GetMouseButtonDown(int button) { return MouseButton(button).down; }
bool Input::GetMouseButtonUp(int button) { return MouseButton(button).up; }

Vector3 Input::mousePosition() {
    InputState* s = State();
    return s ? Vector3(s->mousePosition.x, s->mousePosition.y, 0) : Vector3::zero();
}

bool Input::GetKey(KeyCode key) { return KeyState(key).held; }
bool Input::GetKeyDown(KeyCode key) { return KeyState(key).down; }
bool Input::GetKeyUp(KeyCode key) { return KeyState(key).up; }

bool Input::anyKey() {
    InputState* s = State();
    if (!s) return false;
    for (auto& [k, b] : s->keys)
        if (b.held) return true;
    return s->mouse[0].held || s->mouse[1].held || s->mouse[2].held;
}

bool Input::anyKeyDown() {
    InputState* s = State();
    if (!s) return false;
    for (auto& [k, b] : s->keys)
        if (b.down) return true;
    return s->mouse[0].down || s->mouse[1].down || s->mouse[2].down;
}

const std::string& Input::inputString() {
    static const std::string none;
    InputState* s = State();
    return s ? s->typed : none;
}

bool Input::mouseAsTouch() {
    InputState* s = State();
    return s ? s->mouseAsTouch : true;
}

void Input::SetMouseAsTouch(bool on) {
    // Touches already built stay as they are; the switch shows at the next Sample.
    if (InputState* s = State()) s->mouseAsTouch = on;
}

void Input::AddBackend(std::string name, std::shared_ptr<InputBackend> backend) {
    InputState* s = State();
    if (!s) return;
    for (auto& [n, b] : s->backends)
        if (n == name) {
            // The new backend takes the old one's place in the polling order. A null one keeps the
            // place and is skipped by Sample.
            b = std::move(backend);
            return;
        }
    s->backends.emplace_back(std::move(name), std::move(backend));
}

void Input::RemoveBackend(const std::string& name) {
    InputState* s = State();
    if (!s) return;
    auto& b = s->backends;
    b.erase(std::remove_if(b.begin(), b.end(), [&](auto& e) { return e.first == name; }), b.end());
}

void Input::Sample() {
    InputState* s = State();
    if (!s) return;
    BeginFrame(*s);
    // Last frame's put-off events go in front of the new ones, so an up is applied before a newer
    // down of the same input.
    std::vector<InputEvent> events = std::move(s->deferred);
    s->deferred.clear();
    // Polled from a snapshot: a backend may remove itself.
    std::vector<std::shared_ptr<InputBackend>> polling = std::move(s->polling);
    polling.clear();
    for (const auto& entry : s->backends) polling.push_back(entry.second);
    for (const auto& backend : polling)
        if (backend) backend->Poll(events);
    polling.clear();
    s->polling = std::move(polling);
    std::set<int> waiting;
    for (const auto& e : events) {
        int channel = Channel(e);
        // Once an event waits, later ones on its channel wait too, without reaching Apply. For
        // down, up, down in one poll the first down applies now, the other two next frame; applied
        // at once, the second down would be dropped as a repeat and the key would end up released.
        if (waiting.count(channel) || !Apply(*s, e)) {
            waiting.insert(channel);
            s->deferred.push_back(e);
        }
    }
    BuildTouches(*s);
}

void Input::ResetInputAxes() {
    InputState* s = State();
    if (!s) return;
    // What is still pressed is forgotten: a finger's moves and up are ignored until its next down.
    // Mouse position, backends and the mouse-as-touch setting stay.
    s->touchRecords.clear();
    s->touches.clear();
    s->deferred.clear();
    for (auto& m : s->mouse) m = ButtonState{};
    s->keys.clear();
    s->typed.clear();
}

}  // namespace engine
