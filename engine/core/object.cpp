/*
 * Hands out table slots to objects and takes them back with a raised generation, which is how a
 * Ref finds out that its object is gone, and works out class names for logs.
 */
#include "engine/core/object.h"

#include "engine/core/meta.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace engine {
namespace detail {

SlotTable& Slots() {
    static SlotTable* table = new SlotTable();
    return *table;
}

uint32_t SlotTable::Acquire() {
    if (!freeSlots.empty()) {
        uint32_t s = freeSlots.back();
        freeSlots.pop_back();
        return s;
    }
    // Slot 0 stays unused so a default Ref never matches a live object by accident.
    if (generation.empty()) generation.push_back(1);
    generation.push_back(1);
    // Growth can move the vector's storage, so the pointer that Refs read is renewed here; the
    // first call fills slots 0 and 1 and returns 1.
    slotGenerations = generation.data();
    return static_cast<uint32_t>(generation.size() - 1);
}

void SlotTable::Release(uint32_t slot) {
    // A Ref that stored generation 1 stops matching once this becomes 2, even after the slot is
    // reused.
    ++generation[slot];
    freeSlots.push_back(slot);
}

}  // namespace detail

namespace {
int32_t g_nextInstanceId = 1;
}

Object::Object() : slot_(detail::Slots().Acquire()), instanceId_(g_nextInstanceId++) {
    generation_ = detail::Slots().generation[slot_];
}

// Derived destructors have already run by now, so Refs to the object still resolve during them.
Object::~Object() { detail::Slots().Release(slot_); }

std::string Object::TypeName(const ClassInfo* info, const std::type_info& type) {
    if (info) return info->name;
    int status = 0;
    const char* mangled = type.name();
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    auto colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

}  // namespace engine
