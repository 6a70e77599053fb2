#pragma once
// GameObject: a named node of a scene with a tag, a layer, an active flag, a Transform and an
// ordered list of components. Objects are owned by the runtime; hold them with Ref<GameObject>.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/value.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Runtime;
class Scene;
class Transform;

class GameObject final : public Object {
public:
    // A new active object at the root of the active scene (or under parent), with a Transform.
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string t);
    bool CompareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void SetLayer(int l) { layer_ = l; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Transform* transform() const { return transform_; }
    // Swaps the Transform for an instance of a Transform subclass (a RectTransform for UI),
    // keeping its local values, parent, children and sibling place. Only while the object is
    // being built (between Runtime::BeginBuild and EndBuild), before the old one was awoken;
    // otherwise null and an error log.
    Transform* ReplaceTransform(std::unique_ptr<Transform> next);
    Scene* scene() const { return scene_; }
    const ClassInfo* classInfo() const override;

    template <class T> T* AddComponent() {
        return static_cast<T*>(Attach(std::unique_ptr<Component>(new T()), Registry::Get().Find<T>(),
                                      detail::HooksOf<T>(), detail::ExecutionOrderOf<T>()));
    }
    // By registered class name; null (and an error log) for an unknown or abstract class.
    Component* AddComponent(std::string_view typeName);

    template <class T> T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = detail::ComponentCast<T>(c.get()); t && !c->destroyQueued_) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = detail::ComponentCast<T>(c.get())) out.push_back(t);
        return out;
    }
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;
    Component* GetComponent(std::string_view typeName) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Calls the registered method `method` on every component that has one (synchronously),
    // skipping components queued for destroy. Returns how many calls succeeded (a call whose
    // argument did not convert or that threw is logged and not counted).
    int SendMessage(std::string_view method, const Value& arg = Value());
    int BroadcastMessage(std::string_view method, const Value& arg = Value());

    // Marked for destruction at the end of this frame.
    bool isDestroying() const { return destroyQueued_; }

    // Finds: active objects in creation order.
    static GameObject* Find(std::string_view name);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

    static void Reflect(ClassBuilder<GameObject>& c);

private:
    friend class Runtime;
    friend class Transform;
    GameObject() = default;
    Component* Attach(std::unique_ptr<Component> c, const ClassInfo* info, ComponentHooks hooks, int order);
    void CollectPreOrder(std::vector<GameObject*>& out, bool includeInactive) const;
    // What the finds find: active, not on the way out, not held by a loader.
    bool findable() const { return activeInHierarchy_ && !destroyQueued_ && !held_; }

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyQueued_ = false;  // it or an ancestor is queued for destroy
    bool destroyRoot_ = false;    // Destroy was called on this object itself
    bool held_ = false;  // being built by a loader: no lifecycle calls until it is activated
    Transform* transform_ = nullptr;
    Scene* scene_ = nullptr;
    std::size_t storeIndex_ = 0;
    std::vector<std::unique_ptr<Component>> components_;
};

// Objects by type, in creation order (active objects only unless asked).
template <class T> T* FindObjectOfType(bool includeInactive = false);
template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false);

// Destroys an object or component at the end of this frame (after `delaySeconds` of scaled time).
void Destroy(Object* obj, float delaySeconds = 0);
// Destroys now: OnDisable and OnDestroy run before this returns.
void DestroyImmediate(Object* obj);
// Keeps a root object (and its children) alive across scene loads.
void KeepAcrossLoads(GameObject* obj);

template <class T> T* Component::GetComponent() const { return gameObject_->GetComponent<T>(); }

}  // namespace engine

#include "engine/core/game_object_find.inl"
