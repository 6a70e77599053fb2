#pragma once
// Handler lookup and dispatch for the event system (templates).
#include "engine/core/game_object.h"
#include "engine/core/guard.h"
#include "engine/core/transform.h"

namespace engine::ui {

namespace detail {
template <class H>
std::vector<Ref<Component>> HandlersOn(GameObject* go) {
    std::vector<Ref<Component>> out;
    if (!go || !go->activeInHierarchy()) return out;
    for (const auto& c : go->components())
        if (c->isActiveAndEnabled() && dynamic_cast<H*>(c.get())) out.emplace_back(c.get());
    return out;
}
}  // namespace detail

template <class H>
bool Execute(GameObject* go, const std::function<void(H&)>& fn) {
    auto handlers = detail::HandlersOn<H>(go);
    for (auto& r : handlers)
        if (Component* c = r.get())
            Guard(c->TypeName(), "UI event", [&] { fn(*dynamic_cast<H*>(c)); });
    return !handlers.empty();
}

template <class H>
GameObject* HandlerObject(GameObject* go) {
    for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
        if (!detail::HandlersOn<H>(t->gameObject()).empty()) return t->gameObject();
    return nullptr;
}

template <class H>
GameObject* ExecuteHierarchy(GameObject* go, const std::function<void(H&)>& fn) {
    GameObject* target = HandlerObject<H>(go);
    if (target) Execute<H>(target, fn);
    return target;
}

}  // namespace engine::ui
