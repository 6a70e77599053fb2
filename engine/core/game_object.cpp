/*
 * Builds, changes and searches the objects of a scene, telling the runtime about changes that its
 * own lists depend on. Components added by type or by registered name both enter through Attach,
 * which fills in their back pointers, class data and hooks before the runtime hears of them;
 * ReplaceTransform instead swaps one in place during a build. Lookups by class name and messages
 * go through the registry's ClassInfo, while finds by tag prefer the runtime's tag lists to a
 * walk. Messages travel over Ref copies, so a receiver may change the tree meanwhile.
 */
#include "engine/core/game_object.h"

#include <utility>

#include "engine/core/runtime.h"
#include "engine/core/transform.h"

namespace engine {

GameObject* GameObject::Create(std::string name, Transform* parent) {
    return Runtime::Get().CreateObject(std::move(name), parent);
}

// A vector does not specify the order in which it destroys its elements, so they are popped one at
// a time.
GameObject::~GameObject() {
    // Components go in reverse order so the Transform (first) outlives the others.
    while (!components_.empty()) components_.pop_back();
}

const ClassInfo* GameObject::classInfo() const { return Registry::Get().Find<GameObject>(); }

// Writes only this object's own flag; activeInHierarchy_, which depends on the ancestors too, is
// left to the runtime.
void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    Runtime::Get().OnActiveChanged(this);
}

Component* GameObject::Attach(std::unique_ptr<Component> c, const ClassInfo* info, ComponentHooks hooks,
                              int order) {
    Component* raw = c.get();
    raw->gameObject_ = this;
    raw->classInfo_ = info;
    raw->hooks_ = hooks;
    // A nonzero order in the class info wins over the one passed in: registered 10 and passed 5
    // gives 10, registered 0 and passed 5 gives 5. Without class info the passed order is used.
    raw->executionOrder_ = info ? (info->executionOrder ? info->executionOrder : order) : order;
    // The first Transform attached becomes the object's; a later one does not displace it. This
    // runs before the next line so that the first Transform's own transform_ points to itself.
    if (auto* t = dynamic_cast<Transform*>(raw); t && !transform_) transform_ = t;
    raw->transform_ = transform_;
    // Stored before the runtime is told, so code run from that notification can already find the
    // component.
    components_.push_back(std::move(c));
    Runtime::Get().OnComponentAttached(raw);
    return raw;
}

Transform* GameObject::ReplaceTransform(std::unique_ptr<Transform> next) {
    Transform* old = transform_;
    if (!next || !old) return nullptr;
    // Both conditions matter: the object must still be held by its builder, and the old transform
    // must not have been awoken.
    if (old->awoken_ || !held_) {
        Log::Error("GameObject.ReplaceTransform: '{}' is live; replace the transform while it is being built", name_);
        return nullptr;
    }
    Transform* t = next.get();
    t->localPosition_ = old->localPosition_;
    t->localRotation_ = old->localRotation_;
    t->localScale_ = old->localScale_;
    t->parent_ = old->parent_;
    // The children are moved out, and each one's parent link is then turned to the new transform,
    // before the old one is freed.
    t->children_ = std::move(old->children_);
    for (Transform* c : t->children_) c->parent_ = t;
    // Overwrites the parent's entry in place to keep the sibling order: [a, old, b] becomes [a, t,
    // b].
    if (t->parent_)
        for (Transform*& sibling : t->parent_->children_)
            if (sibling == old) sibling = t;
    // Looked up by the dynamic type, so a subclass passed as Transform gets its own hooks. An
    // unregistered one gets no hooks and order 0.
    const ClassInfo* info = Registry::Get().Find(typeid(*t));
    t->gameObject_ = this;
    t->classInfo_ = info;
    t->hooks_ = info ? info->hooks : ComponentHooks{};
    t->executionOrder_ = info ? info->executionOrder : 0;
    t->enabled_ = old->enabled_;
    // The new transform takes over the old one's slot in the list, which keeps its place in the
    // destruction order.
    for (auto& c : components_)
        if (c.get() == old) {
            c = std::move(next);  // frees the old transform; nothing refers to it any more
            break;
        }
    transform_ = t;
    // Every component caches the transform pointer, the new transform included, so all of them are
    // repointed.
    for (auto& c : components_) c->transform_ = t;
    t->MarkDirty();
    // The hooks and execution order just set may differ from those of the old transform.
    Runtime::Get().MarkCallListsDirty(this);
    return t;
}

Component* GameObject::AddComponent(std::string_view typeName) {
    const ClassInfo* info = Registry::Get().FindClass(typeName);
    if (!info || !info->isComponent) {
        Log::Error("GameObject.AddComponent: '{}' is not a registered component class (object '{}')",
                   typeName, name_);
        return nullptr;
    }
    // RegisterComponent sets this factory only for a class that is concrete and
    // default-constructible.
    if (!info->createComponent) {
        Log::Error("GameObject.AddComponent: '{}' is abstract (object '{}')", typeName, name_);
        return nullptr;
    }
    return Attach(info->createComponent(), info, info->hooks, info->executionOrder);
}

// Matches through IsA, so a base class name also finds a derived component; the first match in
// list order wins. An unknown name gives null without a log, and components without class info are
// passed over.
Component* GameObject::GetComponent(std::string_view typeName) const {
    const ClassInfo* want = Registry::Get().FindClass(typeName);
    if (!want) return nullptr;
    for (const auto& c : components_)
        if (c->classInfo_ && c->classInfo_->IsA(want) && !c->destroyQueued_) return c.get();
    return nullptr;
}

void GameObject::CollectPreOrder(std::vector<GameObject*>& out, bool includeInactive) const {
    // An inactive object cuts off its whole subtree, since nothing below it can be active in the
    // hierarchy.
    if (!includeInactive && !activeInHierarchy_) return;
    out.push_back(const_cast<GameObject*>(this));
    for (Transform* child : transform_->children()) child->gameObject()->CollectPreOrder(out, includeInactive);
}

int GameObject::SendMessage(std::string_view method, const Value& arg) {
    int received = 0;
    // Copy: a receiver may add or remove components.
    std::vector<Ref<Component>> targets;
    for (const auto& c : components_) targets.emplace_back(c.get());
    for (const auto& ref : targets) {
        // Checked again before each call, because an earlier receiver may have freed this
        // component or queued it for destroy.
        Component* c = ref.get();
        if (!c || !c->classInfo_ || c->destroyQueued_ || c->destroyed_) continue;
        // A method taking one argument is preferred. The fallback without parameters is invoked
        // with an empty span, so arg is dropped.
        const MethodInfo* m = c->classInfo_->FindMethod(method, 1);
        if (!m) m = c->classInfo_->FindMethod(method, 0);
        if (!m) continue;
        std::string error;
        Value result;
        bool ok = false;
        bool returned = Guard(c->TypeName(), method, [&] {
            ok = m->invoke(Instance(c), std::span<const Value>(&arg, m->arity() ? 1 : 0), result, error);
        });
        if (returned && !ok) Log::Error("GameObject.SendMessage: {}.{} on '{}': {}", c->TypeName(), method, name_, error);
        if (returned && ok) ++received;
    }
    return received;
}

// The receivers are fixed before the first call: objects created meanwhile are not reached, freed
// ones drop out through their Ref, and one deactivated meanwhile still gets the message.
int GameObject::BroadcastMessage(std::string_view method, const Value& arg) {
    std::vector<GameObject*> all;
    CollectPreOrder(all, false);
    std::vector<Ref<GameObject>> refs(all.begin(), all.end());
    int received = 0;
    for (auto& r : refs)
        if (GameObject* g = r.get()) received += g->SendMessage(method, arg);
    return received;
}

GameObject* GameObject::Find(std::string_view name) {
    GameObject* found = nullptr;
    // The callback returns false to end the walk at the first match.
    detail::ForEachObject(false, [&](GameObject* g) {
        if (g->name_ == name) found = g;
        return found == nullptr;
    });
    return found;
}

void GameObject::SetTag(std::string t) {
    if (t == tag_) return;
    // The new tag is in place before the runtime is told, and the old one is passed along because
    // the object no longer holds it.
    std::string old = std::exchange(tag_, std::move(t));
    if (Runtime* rt = Runtime::Current()) rt->OnTagChanged(this, old);
}

// Finds by tag read the runtime's tag lists; found are the objects a walk would find: active,
// not on the way out, not held by a loader.
GameObject* GameObject::FindWithTag(std::string_view tag) {
    Runtime* rt = Runtime::Current();
    // When there is a list its answer is final: if none of its objects is findable the result is
    // null, without a walk.
    if (const std::vector<GameObject*>* list = rt ? rt->Tagged(tag) : nullptr) {
        for (GameObject* g : *list)
            if (g->findable()) return g;
        return nullptr;
    }
    // Reached when there is no current runtime or it has no list for this tag.
    GameObject* found = nullptr;
    detail::ForEachObject(false, [&](GameObject* g) {
        if (g->tag_ == tag) found = g;
        return found == nullptr;
    });
    return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    Runtime* rt = Runtime::Current();
    if (const std::vector<GameObject*>* list = rt ? rt->Tagged(tag) : nullptr) {
        for (GameObject* g : *list)
            if (g->findable()) out.push_back(g);
        return out;
    }
    detail::ForEachObject(false, [&](GameObject* g) {
        if (g->tag_ == tag) out.push_back(g);
        return true;
    });
    return out;
}

// Lambdas pick the overloads that take a class name and wrap returned objects in Ref. The layer
// range belongs to the reflected property; SetLayer itself stores any value.
void GameObject::Reflect(ClassBuilder<GameObject>& c) {
    c.property("name", [](GameObject& g) { return g.name(); }, [](GameObject& g, std::string n) { g.SetName(std::move(n)); })
        .property("tag", [](GameObject& g) { return g.tag(); }, [](GameObject& g, std::string t) { g.SetTag(std::move(t)); })
        .property("layer", &GameObject::layer, &GameObject::SetLayer).range(FieldRange::Between(0, 31))
        .property("activeSelf", &GameObject::activeSelf)
        .property("activeInHierarchy", &GameObject::activeInHierarchy)
        .property("transform", [](GameObject& g) { return Ref<Transform>(g.transform()); })
        .method("SetActive", &GameObject::SetActive)
        .method("CompareTag", +[](GameObject* g, std::string t) { return g->CompareTag(t); })
        .method("SendMessage", +[](GameObject* g, std::string m, Value arg) { return g->SendMessage(m, arg); })
        .method("BroadcastMessage", +[](GameObject* g, std::string m, Value arg) { return g->BroadcastMessage(m, arg); })
        .method("AddComponent", +[](GameObject* g, std::string type) { return Ref<Component>(g->AddComponent(type)); })
        .method("GetComponent", +[](GameObject* g, std::string type) { return Ref<Component>(g->GetComponent(type)); })
        .staticMethod("Find", +[](std::string n) { return Ref<GameObject>(GameObject::Find(n)); })
        .staticMethod("FindWithTag", +[](std::string t) { return Ref<GameObject>(GameObject::FindWithTag(t)); })
        .staticMethod("Create", +[](std::string n) { return Ref<GameObject>(GameObject::Create(n)); });
}

namespace detail {

void ForEachObject(bool includeInactive, const std::function<bool(GameObject*)>& fn) {
    Runtime::Get().ForEachObject(includeInactive, fn);
}

// Tries the object itself first. A GameObject then offers its components in list order, and a
// component offers its GameObject and then the components beside it. Given an AudioSource where an
// AudioListener is accepted, the source and its object are refused and the listener on the same
// object is returned. The recursion goes one level deep, as the GameObject branch always returns.
Object* AdaptObject(Object* from, bool (*accept)(Object*)) {
    if (!from) return nullptr;
    if (accept(from)) return from;
    if (auto* g = dynamic_cast<GameObject*>(from)) {
        for (const auto& c : g->components())
            if (accept(c.get())) return c.get();
        return nullptr;
    }
    if (auto* c = dynamic_cast<Component*>(from)) {
        GameObject* g = c->gameObject();
        if (g && accept(g)) return g;
        return g ? AdaptObject(g, accept) : nullptr;
    }
    return nullptr;
}

}  // namespace detail

void Destroy(Object* obj, float delaySeconds) { Runtime::Get().Destroy(obj, delaySeconds); }
void DestroyImmediate(Object* obj) { Runtime::Get().DestroyImmediate(obj); }
void KeepAcrossLoads(GameObject* obj) { Runtime::Get().KeepAcrossLoads(obj); }

}  // namespace engine
