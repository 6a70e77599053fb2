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
        auto& slot = data_[typeid(T)];
        if (!slot) slot = std::make_shared<T>();
        return *static_cast<T*>(slot.get());
    }
    template <class T> T* FindData() const {
        auto it = data_.find(typeid(T));
        return it == data_.end() ? nullptr : static_cast<T*>(it->second.get());
    }

private:
    friend class Runtime;
    friend class GameObject;
    friend class Transform;
    std::string name_;
    int handle_;
    bool loaded_ = true;
    std::vector<GameObject*> roots_;
    std::unordered_map<std::type_index, std::shared_ptr<void>> data_;
};

}  // namespace engine
