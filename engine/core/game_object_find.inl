// Template finds of game_object.h (included at its end).
#pragma once
#include "engine/core/transform.h"

namespace engine {

namespace detail {
void ForEachObject(bool includeInactive, const std::function<bool(GameObject*)>& fn);
}

template <class T> T* GameObject::GetComponentInChildren(bool includeInactive) const {
    std::vector<GameObject*> all;
    CollectPreOrder(all, includeInactive);
    for (GameObject* g : all)
        if (T* t = g->GetComponent<T>()) return t;
    return nullptr;
}

template <class T> std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<GameObject*> all;
    CollectPreOrder(all, includeInactive);
    std::vector<T*> out;
    for (GameObject* g : all)
        for (T* t : g->GetComponents<T>()) out.push_back(t);
    return out;
}

template <class T> T* GameObject::GetComponentInParent() const {
    for (Transform* t = transform_; t; t = t->parent())
        if (T* c = t->gameObject()->GetComponent<T>()) return c;
    return nullptr;
}

template <class T> T* FindObjectOfType(bool includeInactive) {
    T* found = nullptr;
    detail::ForEachObject(includeInactive, [&](GameObject* g) {
        found = g->GetComponent<T>();
        return found == nullptr;
    });
    return found;
}

template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    detail::ForEachObject(includeInactive, [&](GameObject* g) {
        for (T* t : g->GetComponents<T>()) out.push_back(t);
        return true;
    });
    return out;
}

}  // namespace engine
