#pragma once
// A loaded scene: its name, its root objects in order, and per-scene data that modules attach
// (physics world, render settings...).
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

class GameObject;

namespace detail {
// A small dense index per type, so per-frame lookups of runtime services and scene data are a
// vector access rather than a hash of the type name.
std::size_t NextTypeSlot();
template <class T> std::size_t TypeSlot() {
    static const std::size_t slot = NextTypeSlot();
    return slot;
}
}  // namespace detail

class Scene {
public:
    Scene(std::string name, int handle) : name_(std::move(name)), handle_(handle) {}

    const std::string& name() const { return name_; }
    int handle() const { return handle_; }
    bool isLoaded() const { return loaded_; }
    const std::vector<GameObject*>& roots() const { return roots_; }
    std::size_t rootCount() const { return roots_.size(); }

    // Data of one type per scene, created on first use.
    template <class T> T& Data() {
        std::size_t i = detail::TypeSlot<T>();
        if (i >= data_.size()) data_.resize(i + 1);
        auto& slot = data_[i];
        if (!slot) slot = std::make_shared<T>();
        return *static_cast<T*>(slot.get());
    }
    template <class T> T* FindData() const {
        std::size_t i = detail::TypeSlot<T>();
        return i < data_.size() ? static_cast<T*>(data_[i].get()) : nullptr;
    }

private:
    friend class Runtime;
    friend class GameObject;
    friend class Transform;
    std::string name_;
    int handle_;
    bool loaded_ = true;
    std::vector<GameObject*> roots_;
    std::vector<std::shared_ptr<void>> data_;  // by detail::TypeSlot
};

}  // namespace engine
