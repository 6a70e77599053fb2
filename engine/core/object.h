#pragma once
// Objects and handles. Every scene object and component is an `Object` with a slot in one
// process-wide table; a `Ref<T>` remembers the slot and its generation, so it reads as null
// once the object is freed (never a dangling pointer). Refs are for the main thread.
#include <cstdint>
#include <string>
#include <type_traits>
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
// Inline: every Ref read asks it.
inline SlotTable& Slots() {
    static SlotTable* table = new SlotTable();  // outlives every static Ref
    return *table;
}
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
    std::string TypeName() const;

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

    T* get() const {
        if (!ptr_) return nullptr;
        const auto& gens = detail::Slots().generation;
        return gens[slot_] == generation_ ? ptr_ : nullptr;
    }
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
    return o && detail::Slots().generation[slot] == generation;
}

}  // namespace engine
