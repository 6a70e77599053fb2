/*
 * Lets data-defined callbacks react to pointer events: each handler override passes its event type
 * and data to Fire, which invokes the entries of that type.
 */
#pragma once
// EventTrigger: scene-file bindings per pointer event type, each a list of calls with their own
// enabled flag, plus runtime listeners.
#include "engine/ui/event_system.h"
#include "engine/ui/ui_event.h"

namespace engine {

// Values are implicit, from PointerEnter = 0 to Cancel = 16, so inserting or moving a name shifts
// the numbers of those after it.
enum class EventTriggerType {
    PointerEnter, PointerExit, PointerDown, PointerUp, PointerClick, Drag, Drop, Scroll, UpdateSelected, Select,
    Deselect, Move, InitializePotentialDrag, BeginDrag, EndDrag, Submit, Cancel
};

struct EventTriggerEntry {
    // An entry whose type is not set reacts to clicks.
    EventTriggerType eventID = EventTriggerType::PointerClick;
    UIEvent<const PointerEventData&> callback;
    static void Reflect(ClassBuilder<EventTriggerEntry>& c);
};

// The interfaces are implemented whatever the list holds, so the component counts as a handler
// even for a type without entries. With no Drag entry, for example, it is still an IDragHandler
// that the router can choose as the drag target.
class EventTrigger : public Component, public IPointerEnterHandler, public IPointerExitHandler,
                     public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler,
                     public IBeginDragHandler, public IDragHandler, public IEndDragHandler, public IDropHandler,
                     public IScrollHandler {
public:
    // Several entries may share a type; they are invoked in list order.
    std::vector<EventTriggerEntry> triggers;

    // The entry of a type (null when none).
    EventTriggerEntry* Find(EventTriggerType type);

    void OnPointerEnter(const PointerEventData& e) override { Fire(EventTriggerType::PointerEnter, e); }
    void OnPointerExit(const PointerEventData& e) override { Fire(EventTriggerType::PointerExit, e); }
    void OnPointerDown(const PointerEventData& e) override { Fire(EventTriggerType::PointerDown, e); }
    void OnPointerUp(const PointerEventData& e) override { Fire(EventTriggerType::PointerUp, e); }
    void OnPointerClick(const PointerEventData& e) override { Fire(EventTriggerType::PointerClick, e); }
    void OnBeginDrag(const PointerEventData& e) override { Fire(EventTriggerType::BeginDrag, e); }
    void OnDrag(const PointerEventData& e) override { Fire(EventTriggerType::Drag, e); }
    void OnEndDrag(const PointerEventData& e) override { Fire(EventTriggerType::EndDrag, e); }
    void OnDrop(const PointerEventData& e) override { Fire(EventTriggerType::Drop, e); }
    void OnScroll(const PointerEventData& e) override { Fire(EventTriggerType::Scroll, e); }
    static void Reflect(ClassBuilder<EventTrigger>& c);

private:
    // Works on a copy of the list, so entries added by a callback first react to the next event.
    void Fire(EventTriggerType type, const PointerEventData& e);
};

}  // namespace engine
