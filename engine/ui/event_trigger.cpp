/*
 * Looks up and fires the entries of an EventTrigger and registers both types for reflection.
 */
#include "engine/ui/event_trigger.h"

namespace engine {

void EventTriggerEntry::Reflect(ClassBuilder<EventTriggerEntry>& c) {
    // The callback is exposed through its persistent calls alone; runtime listeners are not part
    // of the property.
    c.field("eventID", &EventTriggerEntry::eventID)
        .property("callback", [](EventTriggerEntry& e) { return e.callback.persistentCalls(); },
                  [](EventTriggerEntry& e, std::vector<PersistentCall> calls) { e.callback.SetPersistentCalls(std::move(calls)); });
}

EventTriggerEntry* EventTrigger::Find(EventTriggerType type) {
    // Returns the first match, while Fire invokes each matching entry. The pointer is valid only
    // until the list changes.
    for (auto& e : triggers)
        if (e.eventID == type) return &e;
    return nullptr;
}

void EventTrigger::Fire(EventTriggerType type, const PointerEventData& e) {
    // Entries are copied: a callback may change the list.
    auto entries = triggers;
    for (const auto& entry : entries)
        if (entry.eventID == type) entry.callback.Invoke(e);
}

void EventTrigger::Reflect(ClassBuilder<EventTrigger>& c) {
    c.base<Component>().field("triggers", &EventTrigger::triggers);
}

}  // namespace engine
