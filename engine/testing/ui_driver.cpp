/*
 * Turns test gestures into pointer samples and text events, then runs a World frame so that the
 * engine consumes them. Pointer calls go through Set, which overwrites the stored sample of that
 * id before stepping. The samples persist between frames, so a held pointer stays held until
 * another call changes it. Path lookups supply the objects and positions that Click presses.
 */
#include "engine/testing/ui_driver.h"

#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"

#include <map>

namespace engine::testing {

class ScriptedPointerSource : public PointerSource {
public:
    std::map<int, PointerSample> pointers;
    // Copies the samples before editing the map, so the current frame still sees the scroll and
    // the lifted finger. The mouse has a negative id and is kept after release, so it goes on
    // hovering.
    std::vector<PointerSample> Sample() override {
        std::vector<PointerSample> out;
        for (auto& [id, s] : pointers) out.push_back(s);
        for (auto& [id, s] : pointers) s.scrollDelta = Vector2::zero();  // a scroll lasts one frame
        // Lifted fingers stop being reported after the frame that saw them up.
        for (auto it = pointers.begin(); it != pointers.end();)
            it = (it->first >= 0 && !it->second.pressed) ? pointers.erase(it) : std::next(it);
        return out;
    }
};

// Text for the next input sample, as the window's keyboard gives it.
class TypedTextSource : public InputBackend {
public:
    std::vector<InputEvent> pending;
    void Poll(std::vector<InputEvent>& out) override {
        out.insert(out.end(), pending.begin(), pending.end());
        pending.clear();
    }
};

namespace {
constexpr const char* kKeyboardBackend = "ui-driver-keyboard";
}

UIDriver::UIDriver(World& world)
    : world_(world), source_(std::make_shared<ScriptedPointerSource>()), keyboard_(std::make_shared<TypedTextSource>()) {
    world_.runtime().Service<ui::EventRouter>().SetSource(source_);
    Input::AddBackend(kKeyboardBackend, keyboard_);
}

UIDriver::~UIDriver() { Input::RemoveBackend(kKeyboardBackend); }

void UIDriver::Type(std::string_view text) {
    InputEvent e;
    e.type = InputEvent::Type::Text;
    e.text = std::string(text);
    keyboard_->pending.push_back(std::move(e));
    world_.Frame();
}

void UIDriver::Set(int id, Vector2 at, bool pressed, Vector2 scroll) {
    source_->pointers[id] = PointerSample{id, at, pressed, scroll};
    world_.Frame();
}

void UIDriver::PointerDown(Vector2 at, int id) { Set(id, at, true); }
void UIDriver::PointerUp(Vector2 at, int id) { Set(id, at, false); }
void UIDriver::MoveTo(Vector2 at, int id) {
    auto it = source_->pointers.find(id);
    // An id with no stored sample counts as not pressed; a known one keeps its pressed state,
    // which is what turns a move into a drag.
    Set(id, at, it != source_->pointers.end() && it->second.pressed);
}
void UIDriver::Scroll(Vector2 at, Vector2 delta) { Set(-1, at, false, delta); }

void UIDriver::Drag(Vector2 from, Vector2 to, int frames, int id) {
    PointerDown(from, id);
    // At least one move is sent, so a count of 0 still reaches `to` before the release. With 4,
    // the moves land at 0.25, 0.5, 0.75 and 1 of the way, and the whole drag takes 6 frames.
    frames = frames < 1 ? 1 : frames;
    for (int i = 1; i <= frames; ++i) Set(id, Vector2::LerpUnclamped(from, to, static_cast<float>(i) / frames), true);
    PointerUp(to, id);
}

bool UIDriver::Click(std::string_view path) {
    if (!Find(path)) return false;
    // The centre is taken once, before the press, so the release lands on the same point even if
    // the press moves the object.
    Vector2 c = CenterOf(path);
    PointerDown(c);
    PointerUp(c);
    return true;
}

GameObject* UIDriver::Find(std::string_view path) const {
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    // Splits off the root's name: "/Root/Child/Leaf" gives "Root" and "Child/Leaf". Without a
    // slash the rest is empty and the root itself is the result.
    auto slash = path.find('/');
    std::string first(path.substr(0, slash));
    std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    GameObject* found = nullptr;
    world_.runtime().ForEachObject(true, [&](GameObject* g) {
        if (g->transform()->parent() || g->name() != first) return true;
        if (Transform* t = rest.empty() ? g->transform() : g->transform()->Find(rest)) found = t->gameObject();
        // The walk goes on while nothing is found, so when several roots share a name, a later one
        // can still supply the child that the first lacks.
        return found == nullptr;
    });
    return found;
}

Vector2 UIDriver::CenterOf(std::string_view path) const {
    // Layout is brought up to date first; otherwise a change made since the last frame would give
    // an old centre.
    Canvas::ForceUpdateCanvases();
    GameObject* g = Find(path);
    RectTransform* r = RectOf(g);
    // Without a RectTransform the object's position is used as it stands. A missing object gives
    // zero, which a caller cannot tell from a real position there.
    if (!r) return g ? Vector2(g->transform()->position().x, g->transform()->position().y) : Vector2::zero();
    return r->WorldRect().center();
}

std::string UIDriver::TextOf(std::string_view path) const {
    GameObject* g = Find(path);
    if (!g) return {};
    // The field is asked first so that its own value wins over a Text found below it.
    if (auto* f = g->GetComponent<InputField>()) return f->text();
    if (auto* t = g->GetComponentInChildren<Text>(true)) return t->text;
    return {};
}

GameObject* UIDriver::HitTest(Vector2 at) const { return EventSystem::HitTest(at); }

}  // namespace engine::testing
