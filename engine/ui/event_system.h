#pragma once
// The UI event system: each frame it reads the pointers (mouse and touches), hit-tests the
// raycast targets of every canvas under each pointer and sends pointer events to the
// components that handle them, bubbling from the object hit up to the first ancestor with a
// handler.
#include "engine/core/component.h"
#include "engine/core/math/math.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace engine {

class Graphic;

struct RaycastResult {
    Ref<GameObject> gameObject;
    Ref<Graphic> graphic;
    Vector2 screenPosition;
    int sortingOrder = 0;
    int depth = 0;  // draw order inside the canvas; higher is on top
    bool isValid() const { return gameObject.get() != nullptr; }
};

enum class InputButton { Left, Right, Middle };

class PointerEventData {
public:
    int pointerId = -1;  // -1 the mouse; touches use their finger id
    Vector2 position;
    Vector2 delta;
    Vector2 pressPosition;
    Vector2 scrollDelta;
    InputButton button = InputButton::Left;
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    Ref<GameObject> pointerEnter;
    Ref<GameObject> pointerPress;     // the object that received pointer down (handler owner)
    Ref<GameObject> rawPointerPress;  // the object hit on press
    Ref<GameObject> pointerDrag;
    std::vector<Ref<GameObject>> hovered;
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;
    int clickCount = 0;
    float clickTime = 0;
    bool used = false;
    void Use() { used = true; }
};

// Handler interfaces: a component implements the ones it reacts to.
struct IPointerEnterHandler { virtual ~IPointerEnterHandler() = default; virtual void OnPointerEnter(const PointerEventData&) = 0; };
struct IPointerExitHandler { virtual ~IPointerExitHandler() = default; virtual void OnPointerExit(const PointerEventData&) = 0; };
struct IPointerDownHandler { virtual ~IPointerDownHandler() = default; virtual void OnPointerDown(const PointerEventData&) = 0; };
struct IPointerUpHandler { virtual ~IPointerUpHandler() = default; virtual void OnPointerUp(const PointerEventData&) = 0; };
struct IPointerClickHandler { virtual ~IPointerClickHandler() = default; virtual void OnPointerClick(const PointerEventData&) = 0; };
struct IInitializePotentialDragHandler { virtual ~IInitializePotentialDragHandler() = default; virtual void OnInitializePotentialDrag(PointerEventData&) = 0; };
struct IBeginDragHandler { virtual ~IBeginDragHandler() = default; virtual void OnBeginDrag(const PointerEventData&) = 0; };
struct IDragHandler { virtual ~IDragHandler() = default; virtual void OnDrag(const PointerEventData&) = 0; };
struct IEndDragHandler { virtual ~IEndDragHandler() = default; virtual void OnEndDrag(const PointerEventData&) = 0; };
struct IDropHandler { virtual ~IDropHandler() = default; virtual void OnDrop(const PointerEventData&) = 0; };
struct IScrollHandler { virtual ~IScrollHandler() = default; virtual void OnScroll(const PointerEventData&) = 0; };
struct ISelectHandler { virtual ~ISelectHandler() = default; virtual void OnSelect() = 0; };
struct IDeselectHandler { virtual ~IDeselectHandler() = default; virtual void OnDeselect() = 0; };

// One pointer as a source reports it this frame.
struct PointerSample {
    int id = -1;         // -1 the mouse
    Vector2 position;    // screen pixels, origin bottom left
    bool pressed = false;  // button or finger down
    Vector2 scrollDelta;
};

// Where pointers come from: the input module's adapter, or a test script.
class PointerSource {
public:
    virtual ~PointerSource() = default;
    virtual std::vector<PointerSample> Sample() = 0;
    // Sample() into `out`; a source may fill it in place, so the router's buffer is reused.
    virtual void SampleInto(std::vector<PointerSample>& out) { out = Sample(); }
};

// The scene's event system object: settings and the selected object.
class EventSystem : public Component {
public:
    int pixelDragThreshold = 10;  // screen pixels before a press becomes a drag
    Ref<GameObject> firstSelectedGameObject;
    static Ref<EventSystem> current;

    // True while the pointer (-1 the mouse, else a finger id) is over a raycast target.
    static bool IsPointerOverGameObject(int pointerId = -1);
    static GameObject* currentSelectedGameObject();
    static void SetSelectedGameObject(GameObject* go);
    // Every raycast target under a screen point, top first.
    static std::vector<RaycastResult> RaycastAll(Vector2 screenPoint);
    // The object the pointer would hit at this point (null over nothing).
    static GameObject* HitTest(Vector2 screenPoint);

    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(ClassBuilder<EventSystem>& c);
};

namespace ui {

// The per-runtime state of pointer routing (installed by InstallUIModule).
class EventRouter {
public:
    void SetSource(std::shared_ptr<PointerSource> source) { source_ = std::move(source); }
    PointerSource* source() const { return source_.get(); }
    // Reads the source and routes this frame's pointer events, then gives the frame's typed
    // text (Input::inputString) to the selected InputField.
    void Process();
    bool IsPointerOver(int pointerId) const;
    GameObject* selected() const { return selected_.get(); }
    void Select(GameObject* go);
    int dragThreshold() const;

private:
    struct PointerState {
        PointerEventData data;
        bool wasPressed = false;
        bool seen = false;
    };
    void ProcessPointers();
    void RoutePointers(const std::vector<PointerSample>& samples);
    void FeedTypedText();
    void ProcessPointer(PointerState& st, const PointerSample& s);
    void HandleEnterExit(PointerEventData& d, GameObject* hit);
    void Press(PointerEventData& d, GameObject* hit);
    void Release(PointerEventData& d, GameObject* hit);
    void DragMove(PointerEventData& d);

    std::shared_ptr<PointerSource> source_;
    std::vector<PointerSample> samples_;  // the last frame's, kept for its storage
    std::map<int, PointerState> pointers_;
    Ref<GameObject> selected_;
};

EventRouter& Router();

// Sends an event to the first object from `go` upwards with an enabled handler of type H;
// returns that object (null when none handles it).
template <class H>
GameObject* HandlerObject(GameObject* go);
template <class H>
GameObject* ExecuteHierarchy(GameObject* go, const std::function<void(H&)>& fn);
template <class H>
bool Execute(GameObject* go, const std::function<void(H&)>& fn);

}  // namespace ui
}  // namespace engine

#include "engine/ui/event_system.inl"
