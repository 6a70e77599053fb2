#pragma once
// Objects and handles. Every scene object and component is an `Object` with a slot in one
// process-wide table; a `Ref<T>` remembers the slot and its generation, so it reads as null
// once the object is freed (never a dangling pointer). Refs are for the main thread.
#include <cstdint>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace engine {

class ClassInfo;

namespace detail {
// Generation per slot; a freed slot's generation moves on, invalidating its refs.
struct SlotTable {
    std::vector<uint32_t> generation;
    std::vector<uint32_t> freeSlots;
    uint32_t Acquire();
    void Release(uint32_t slot);
};
// The one table, made on first use and never freed (it outlives every static Ref).
SlotTable& Slots();
// The table's generations, moved along whenever the table grows: every Ref read asks it, so it
// is a plain constant-initialised pointer (no guard of a function-local static on each read).
// Null until the first object exists; a Ref that holds an object never reads it null.
inline constinit const uint32_t* slotGenerations = nullptr;
// The object that took `slot` with generation `gen` is still alive. Reads the pointer afresh:
// a call in between may have created objects and moved the table.
inline bool SlotAlive(uint32_t slot, uint32_t gen) { return slotGenerations[slot] == gen; }
}  // namespace detail

class Object {
public:
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    int32_t GetInstanceID() const { return instanceId_; }
    uint32_t slot() const { return slot_; }
    uint32_t generation() const { return generation_; }
    // Registered class of the dynamic type (null for unregistered test classes).
    virtual const ClassInfo* classInfo() const { return nullptr; }
    // Class name for logs: the registered name, else the C++ type name.
    std::string TypeName() const { return TypeName(classInfo(), typeid(*this)); }
    // The same for an object of that class and dynamic type (named after the object is gone).
    static std::string TypeName(const ClassInfo* info, const std::type_info& type);

protected:
    Object();

private:
    uint32_t slot_;
    uint32_t generation_;
    int32_t instanceId_;
};

// Generation-checked handle to an Object (or a class derived from it).
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { Reset(p); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) {
        Reset(o.get());
    }

    T* get() const { return ptr_ && detail::SlotAlive(slot_, generation_) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    void Reset(T* p = nullptr) {
        ptr_ = p;
        if (p) {
            const Object* o = p;
            slot_ = o->slot();
            generation_ = o->generation();
        }
    }
    template <class U>
    bool operator==(const Ref<U>& o) const {
        return static_cast<const void*>(get()) == static_cast<const void*>(o.get());
    }
    bool operator==(const T* p) const { return get() == p; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

private:
    T* ptr_ = nullptr;
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;
};

template <class T, class U>
Ref<T> RefCast(const Ref<U>& r) {
    return Ref<T>(dynamic_cast<T*>(r.get()));
}

// True while the object has not been freed (a raw pointer check, for engine internals).
inline bool IsAlive(const Object* o, uint32_t slot, uint32_t generation) {
    return o && detail::SlotAlive(slot, generation);
}

}  // namespace engine
