#include "engine/core/runtime.h"

#include "engine/core/main_thread.h"
#include "engine/core/transform.h"

#include <algorithm>

namespace engine {

namespace {
struct Tracked {
    Component* c;
    uint32_t slot, gen;
    bool alive() const { return detail::SlotAlive(slot, gen); }
};
Tracked Track(Component* c) { return {c, c->slot(), c->generation()}; }

// What names a component in the log line of a hook that threw, taken before the call: the hook
// may free its component before it throws. The name itself is made only then.
struct HookOwner {
    const ClassInfo* info;
    const std::type_info* type;
    std::string Name() const { return Object::TypeName(info, *type); }
};
inline HookOwner OwnerOf(const Component* c) { return {c->classInfo(), &typeid(*c)}; }

// The Update list holds the components that want their Update called: turned on and active.
bool WantsUpdates(const Component* c) { return c->updateCalls() && c->isActiveAndEnabled(); }

// A component's hook inside the exception barrier (see Guard). Always inlined: the per-frame
// passes make hundreds of these calls, and a call of its own costs more than the barrier.
template <class F>
[[gnu::always_inline]] inline void CallHook(const Component* c, const char* hook, F&& fn) {
    const HookOwner owner = OwnerOf(c);
    try {
        std::forward<F>(fn)();
    } catch (const std::exception& e) {
        ReportGuardedException(owner.Name(), hook, e.what());
    } catch (...) {
        ReportGuardedException(owner.Name(), hook, "unknown exception");
    }
}
}  // namespace


Runtime::Runtime() : previous_(current_) {
    current_ = this;
    kept_ = std::make_unique<Scene>("KeepAcrossLoads", 0);
    MainThread::MarkCurrent();
}

Runtime::~Runtime() {
    // Everything goes: the active scene, then the kept objects, with their OnDestroy calls.
    for (auto& s : scenes_) UnloadScene(s.get());
    UnloadScene(kept_.get());
    ProcessDestroys();
    for (auto& e : routines_)
        if (e->root) e->root.destroy();
    routines_.clear();
    store_.clear();
    // Services in reverse order of creation.
    for (auto it = serviceOrder_.rbegin(); it != serviceOrder_.rend(); ++it) services_[*it].reset();
    current_ = previous_;
}

std::size_t detail::NextTypeSlot() {
    static std::size_t next = 0;
    return next++;
}

void Runtime::WatchStructure(StructureWatcher watcher, void* context) {
    UnwatchStructure(context);
    structureWatchers_.push_back({watcher, context});
}

void Runtime::UnwatchStructure(void* context) {
    std::erase_if(structureWatchers_, [context](const Watcher& w) { return w.context == context; });
}

void Runtime::NoRuntime() {
    Log::Error("Runtime.Get: no runtime exists; create an engine::Runtime first");
    std::abort();
}

// ---- frame -------------------------------------------------------------------------------

void Runtime::RunFrame(double unscaledDelta) {
    TimeState& t = time_;
    double u = std::max(0.0, unscaledDelta);
    double d = std::min(u, t.maximumDeltaTime) * std::max(0.0, t.timeScale);
    ++t.frameCount;
    t.unscaledDeltaTime = u;
    t.deltaTime = d;
    t.unscaledTime += u;
    t.realtimeSinceStartup += u;
    t.time += d;

    MainThread::Drain();                       // 2
    RunHooks(Phase::Input);                    // 3
    RunStarts();                               // 4
    if (t.timeScale > 0) {                     // 5
        t.accumulator += d;
        int steps = 0;
        // A hair of tolerance so 0.02 s steps at 50 fps do not drift a step late.
        while (t.accumulator >= t.fixedDeltaTime - 1e-9 && steps < t.maxFixedStepsPerFrame) {
            t.inFixedStep = true;
            t.fixedTime += t.fixedDeltaTime;
            t.fixedUnscaledTime += t.fixedDeltaTime / t.timeScale;
            ++t.fixedStepCount;
            RunCalls<&Component::FixedUpdate>(fixedList_, "FixedUpdate");
            RunHooks(Phase::Physics);
            RunRoutines(WaitKind::FixedStep);
            t.inFixedStep = false;
            t.accumulator -= t.fixedDeltaTime;
            ++steps;
        }
        if (steps == t.maxFixedStepsPerFrame) t.accumulator = std::min(t.accumulator, t.fixedDeltaTime);
    }
    RunHooks(Phase::Update);                              // 6
    RunUpdates();
    RunRoutines(WaitKind::NextFrame);                     // 7
    RunHooks(Phase::Animation);                           // 8
    RunHooks(Phase::Tween);                               // 9
    RunCalls<&Component::LateUpdate>(lateList_, "LateUpdate");  // 10
    RunHooks(Phase::Render);                              // 11
    RunRoutines(WaitKind::EndOfFrame);                    // 12
    ProcessDestroys();                                    // 13
    RunHooks(Phase::FrameEnd);
}

void Runtime::AddPhaseHook(Phase phase, std::string name, std::function<void()> fn) {
    auto& list = hooks_[static_cast<int>(phase)];
    RetireRunning(phase);
    for (auto& h : list)
        if (h.name == name) {
            h.fn = std::move(fn);
            return;
        }
    list.push_back({std::move(name), std::move(fn)});
}

void Runtime::RemovePhaseHook(Phase phase, const std::string& name) {
    auto& list = hooks_[static_cast<int>(phase)];
    RetireRunning(phase);
    list.erase(std::remove_if(list.begin(), list.end(), [&](const Hook& h) { return h.name == name; }),
               list.end());
}

// A hook may add or remove hooks: the phase runs the list it had when it began, a copy made
// only when the list changed. A copy replaced while hooks run is kept until they have all
// returned (no count kept per run: a run only reads it).
void Runtime::RunHooks(Phase p) {
    auto& running = running_[static_cast<int>(p)];
    if (!running) running = std::make_shared<const std::vector<Hook>>(hooks_[static_cast<int>(p)]);
    const std::vector<Hook>& list = *running;
    ++hookRuns_;
    for (const auto& h : list) Guard("Runtime", h.name, h.fn);
    if (--hookRuns_ == 0) retiredHooks_.clear();
}

void Runtime::RetireRunning(Phase p) {
    auto& running = running_[static_cast<int>(p)];
    if (running && hookRuns_ > 0) retiredHooks_.push_back(std::move(running));
    running.reset();
}

// Each object's components are copied first: a hook may add or remove components.
void Runtime::CallActiveComponents(const char* hook, const std::function<void(Component*)>& call) {
    ForEachObject(false, [&](GameObject* g) {
        std::vector<Ref<Component>> cs(g->components().size());
        for (std::size_t i = 0; i < cs.size(); ++i) cs[i] = g->components()[i].get();
        for (auto& r : cs)
            if (Component* c = r.get(); c && c->isActiveAndEnabled()) CallHook(c, hook, [&] { call(c); });
        return true;
    });
}

void Runtime::Quit() {
    CallActiveComponents("OnApplicationQuit", [](Component* c) { c->OnApplicationQuit(); });
}

void Runtime::SendApplicationPause(bool paused) {
    CallActiveComponents("OnApplicationPause", [paused](Component* c) { c->OnApplicationPause(paused); });
}

// ---- starts and per-frame calls -----------------------------------------------------------

void Runtime::RunStarts() {
    std::vector<CallEntry> batch;
    batch.swap(pendingStart_);
    for (auto& e : batch) {
        if (!detail::SlotAlive(e.slot, e.gen)) continue;
        Component* c = e.c;
        c->startQueued_ = false;
        if (c->started_ || !c->activeAndEnabled_ || c->destroyed_) continue;
        c->started_ = true;
        listsDirty_ = true;
        if (c->hooks_.start) CallHook(c, "Start", [c] { c->Start(); });
    }
}

template <void (Component::*Hook)()>
void Runtime::RunCalls(const std::vector<CallEntry>& list, const char* hookName) {
    if (listsDirty_) RebuildCallLists();
    // The list is not changed while it is walked: changes rebuild it before the next walk.
    for (std::size_t i = 0, n = list.size(); i < n; ++i) {
        const CallEntry& e = list[i];
        if (!detail::SlotAlive(e.slot, e.gen) || !e.c->activeAndEnabled_) continue;
        Component* c = e.c;
        CallHook(c, hookName, [c] { (c->*Hook)(); });
    }
}

// The Update list merged, by place, with the components turned on since the last walk that are
// not listed yet (also those turned on during this walk ahead of its place).
void Runtime::RunUpdates() {
    if (listsDirty_) RebuildCallLists();
    walkingUpdates_ = true;
    auto call = [this](const CallEntry& e) {
        if (!detail::SlotAlive(e.slot, e.gen)) return;
        Component* c = e.c;
        if (!c->activeAndEnabled_ || !c->updateCalls_) return;
        walkPlace_ = e.place;
        CallHook(c, "Update", [c] { c->Update(); });
    };
    // The list stays as it is during the walk (edits wait for its end); joiners may be added
    // during it, always after the ones taken (their places are ahead of the walk).
    const CallEntry* const list = updateList_.data();
    const std::size_t n = updateList_.size();
    constexpr uint32_t kNoJoiner = UINT32_MAX;
    std::size_t i = 0, j = 0;
    for (;;) {
        // The listed ones ahead of the next joiner, until one more joins; then that joiner.
        const std::size_t joiners = updateJoiners_.size();
        const uint32_t nextJoiner = j < joiners ? updateJoiners_[j].place : kNoJoiner;
        while (i < n && list[i].place < nextJoiner && updateJoiners_.size() == joiners) call(list[i++]);
        if (updateJoiners_.size() != joiners) continue;
        if (j == joiners) break;  // and the list is done: its places are all below kNoJoiner
        const CallEntry e = updateJoiners_[j++];  // a copy: the call may add joiners
        call(e);
    }
    walkingUpdates_ = false;
    updatePassFrame_ = time_.frameCount;
    updateJoiners_.clear();
    ApplyUpdateEdits();
}

void Runtime::ApplyUpdateEdits() {
    if (updateEdits_.empty()) return;
    std::vector<CallEntry> edits;
    edits.swap(updateEdits_);
    for (const CallEntry& e : edits)
        if (!listsDirty_ && detail::SlotAlive(e.slot, e.gen) && WantsUpdates(e.c) != e.c->updateListed_) EditUpdateList(e.c);
    edits.clear();
    if (updateEdits_.empty()) updateEdits_.swap(edits);  // keeps the capacity
}

// The list keeps the order of the places: a component whose Update calls turn on goes in at
// its place, one whose calls turn off comes out, without a rebuild of every list.
void Runtime::EditUpdateList(Component* c) {
    auto at = std::lower_bound(updateList_.begin(), updateList_.end(), c->updatePlace_,
                               [](const CallEntry& e, uint32_t place) { return e.place < place; });
    const bool listed = at != updateList_.end() && at->place == c->updatePlace_;
    const bool wanted = WantsUpdates(c);
    if (wanted && !listed) updateList_.insert(at, CallEntry{c, c->slot(), c->generation(), c->updatePlace_});
    else if (!wanted && listed) updateList_.erase(at);
    c->updateListed_ = wanted;
}

void Runtime::OnUpdateCallsChanged(Component* c) {
    // Only the Update list changes: no cache of the tree's shape needs to know. A list due for a
    // rebuild needs no edit, and no joiner outside a walk (the rebuild drops them and lists it).
    if (!c->hooks_.update) return;
    const bool wanted = WantsUpdates(c);
    if (!listsDirty_ && wanted != c->updateListed_)
        updateEdits_.push_back(CallEntry{c, c->slot(), c->generation(), c->updatePlace_});
    // A listed one turned off is skipped by the walk until the list is edited.
    if (!wanted || c->updateListed_) return;
    if (walkingUpdates_ ? c->updatePlace_ <= walkPlace_ : listsDirty_) return;
    auto at = std::lower_bound(updateJoiners_.begin(), updateJoiners_.end(), c->updatePlace_,
                               [](const CallEntry& e, uint32_t place) { return e.place < place; });
    if (at != updateJoiners_.end() && at->c == c) return;
    updateJoiners_.insert(at, CallEntry{c, c->slot(), c->generation(), c->updatePlace_});
}

void Runtime::RebuildCallLists() {
    listsDirty_ = false;
    updateJoiners_.clear();
    updateEdits_.clear();
    updateList_.clear();
    fixedList_.clear();
    lateList_.clear();
    std::vector<GameObject*> objects;
    auto collect = [&](Scene* s) {
        for (GameObject* root : s->roots_) root->CollectPreOrder(objects, true);
    };
    collect(kept_.get());
    for (auto& s : scenes_) collect(s.get());
    for (GameObject* g : objects)
        for (auto& up : g->components_) {
            Component* c = up.get();
            if (!c->started_ || c->destroyed_) continue;
            CallEntry e{c, c->slot(), c->generation()};
            if (c->hooks_.update) updateList_.push_back(e);
            if (c->hooks_.fixedUpdate) fixedList_.push_back(e);
            if (c->hooks_.lateUpdate) lateList_.push_back(e);
        }
    auto byOrder = [](const CallEntry& a, const CallEntry& b) {
        return a.c->executionOrder_ < b.c->executionOrder_;
    };
    std::stable_sort(updateList_.begin(), updateList_.end(), byOrder);
    std::stable_sort(fixedList_.begin(), fixedList_.end(), byOrder);
    std::stable_sort(lateList_.begin(), lateList_.end(), byOrder);
    // Every Update hook has a place, also one turned off, so one turned on in the middle of the
    // walk knows whether the walk has passed it.
    uint32_t place = 0;
    for (CallEntry& e : updateList_) {
        e.place = place++;
        e.c->updatePlace_ = e.place;
        e.c->updateListed_ = WantsUpdates(e.c);
    }
    std::erase_if(updateList_, [](const CallEntry& e) { return !e.c->updateListed_; });
}

// ---- scenes ------------------------------------------------------------------------------

Scene* Runtime::CreateScene(const std::string& name) {
    scenes_.push_back(std::make_unique<Scene>(name, nextSceneHandle_++));
    return scenes_.back().get();
}

Scene* Runtime::SwitchToScene(Scene* scene) {
    std::vector<Scene*> old;
    for (auto& s : scenes_)
        if (s.get() != scene) old.push_back(s.get());
    for (Scene* s : old) UnloadScene(s);
    ProcessDestroys();
    scenes_.erase(std::remove_if(scenes_.begin(), scenes_.end(), [](auto& s) { return !s->loaded_; }),
                  scenes_.end());
    active_ = scene;
    time_.levelLoadTime = time_.time;
    sceneCreated.Raise(*active_);
    return active_;
}

void Runtime::DiscardScene(Scene* scene) {
    if (!scene || scene == active_ || scene == kept_.get()) return;
    if (buildScene_ == scene) buildScene_ = nullptr;
    std::vector<Ref<GameObject>> refs(scene->roots_.begin(), scene->roots_.end());
    for (auto& r : refs)
        if (GameObject* g = r.get()) DestroyObjectNow(g);
    CompactStore();
    scenes_.erase(std::remove_if(scenes_.begin(), scenes_.end(), [scene](auto& s) { return s.get() == scene; }),
                  scenes_.end());
}

void Runtime::UnloadScene(Scene* scene) {
    if (!scene || !scene->loaded_) return;
    sceneUnloading.Raise(*scene);
    auto roots = scene->roots_;
    std::vector<Ref<GameObject>> refs(roots.begin(), roots.end());
    for (auto& r : refs)
        if (GameObject* g = r.get()) DestroyObjectNow(g);
    CompactStore();
    if (scene != kept_.get()) scene->loaded_ = false;
    if (active_ == scene) active_ = nullptr;
}

void Runtime::KeepAcrossLoads(GameObject* obj) {
    if (!obj) return;
    GameObject* root = obj->transform()->root()->gameObject();
    if (root != obj) Log::Warn("Runtime.KeepAcrossLoads: '{}' is not a root; keeping its root '{}'", obj->name(), root->name());
    if (root->scene_ == kept_.get()) return;
    if (Scene* s = root->scene_) {
        auto& roots = s->roots_;
        roots.erase(std::remove(roots.begin(), roots.end(), root), roots.end());
    }
    kept_->roots_.push_back(root);
    std::vector<GameObject*> all;
    root->CollectPreOrder(all, true);
    for (GameObject* g : all) g->scene_ = kept_.get();
    listsDirty_ = true;
}

// ---- objects -----------------------------------------------------------------------------

GameObject* Runtime::CreateObject(std::string name, Transform* parent, Scene* scene) {
    auto owned = std::unique_ptr<GameObject>(new GameObject());
    GameObject* go = owned.get();
    go->name_ = std::move(name);
    go->storeIndex_ = store_.size();
    store_.push_back(std::move(owned));
    ++liveObjects_;
    go->held_ = buildDepth_ > 0;
    go->destroyQueued_ = parent && parent->gameObject()->destroyQueued_;  // goes with its parent
    if (!scene) scene = parent ? parent->gameObject()->scene() : (buildScene_ ? buildScene_ : active_);
    if (!scene) scene = BeginSceneSwitch("Untitled");
    go->scene_ = scene;
    // Known before the Transform is attached, so it is awoken and enabled like any component.
    go->activeInHierarchy_ = !go->held_ && (parent ? parent->gameObject()->activeInHierarchy_ : true);
    go->AddComponent<Transform>();
    if (parent) {
        go->transform_->parent_ = parent;
        parent->children_.push_back(go->transform_);
        go->transform_->MarkDirty();
    } else {
        scene->roots_.push_back(go);
    }
    go->activeInHierarchy_ = !go->held_ && (parent ? parent->gameObject()->activeInHierarchy_ : true);
    MarkCallListsDirty(go);
    return go;
}

void Runtime::BeginBuild() { ++buildDepth_; }

void Runtime::EndBuild(const std::vector<GameObject*>& built) {
    if (buildDepth_ > 0) --buildDepth_;
    ActivateHeld(built);
}

void Runtime::ActivateHeld(const std::vector<GameObject*>& built) {
    // A build inside a build activates with the outer one.
    for (GameObject* g : built) deferredRoots_.emplace_back(g);
    if (buildDepth_ > 0) return;
    std::vector<GameObject*> roots;
    for (auto& r : deferredRoots_)
        if (GameObject* g = r.get()) roots.push_back(g);
    deferredRoots_.clear();
    for (GameObject* root : roots) {
        std::vector<GameObject*> all;
        root->CollectPreOrder(all, true);
        for (GameObject* g : all) g->held_ = false;
    }
    ActivateRoots(roots);
}

void Runtime::RefreshActiveFlags(GameObject* go, bool parentActive, std::vector<GameObject*>& turnedOn,
                                 std::vector<GameObject*>& turnedOff) {
    if (go->held_) return;
    bool now = parentActive && go->activeSelf_;
    if (now != go->activeInHierarchy_) {
        go->activeInHierarchy_ = now;
        (now ? turnedOn : turnedOff).push_back(go);
    }
    for (Transform* c : go->transform_->children_)
        RefreshActiveFlags(c->gameObject(), now, turnedOn, turnedOff);
}

void Runtime::ActivateSubtree(GameObject* root) { ActivateRoots({root}); }

void Runtime::ActivateRoots(const std::vector<GameObject*>& roots) {
    // Told while every root is sure to live (a hook below may destroy one).
    for (GameObject* root : roots)
        for (const Watcher& w : structureWatchers_) w.fn(w.context, root);
    std::vector<GameObject*> on, off;
    for (GameObject* root : roots) {
        Transform* p = root->transform_->parent_;
        bool parentActive = p ? p->gameObject()->activeInHierarchy_ : true;
        RefreshActiveFlags(root, parentActive, on, off);
    }
    std::vector<Tracked> comps;
    for (GameObject* g : on)
        for (auto& c : g->components_) comps.push_back(Track(c.get()));
    std::stable_sort(comps.begin(), comps.end(), [](const Tracked& a, const Tracked& b) {
        return a.c->executionOrder_ < b.c->executionOrder_;
    });
    for (auto& t : comps) {
        if (!t.alive()) continue;
        Component* c = t.c;
        if (c->destroyed_ || !c->gameObject_->activeInHierarchy_) continue;
        if (!c->awoken_) {
            c->awoken_ = true;
            CallHook(c, "Awake", [c] { c->Awake(); });
        }
        if (t.alive() && c->enabled_ && !c->activeAndEnabled_ && c->gameObject_->activeInHierarchy_) EnableComponent(c);
    }
    // No list is rebuilt: the fixed and late lists hold inactive objects too (a call checks
    // activeAndEnabled_), the Update list takes the enabled ones back at their places (see
    // OnUpdateCallsChanged), and a component started for the first time joins in RunStarts.
    ++structureVersion_;
}

void Runtime::DeactivateSubtree(GameObject* root, bool) {
    TreeChanged(root);
    std::vector<GameObject*> on, off;
    Transform* p = root->transform_->parent_;
    bool parentActive = p ? p->gameObject()->activeInHierarchy_ : true;
    RefreshActiveFlags(root, parentActive, on, off);
    std::vector<Tracked> comps;
    for (GameObject* g : off)
        for (auto& c : g->components_) comps.push_back(Track(c.get()));
    for (auto& t : comps) {
        if (!t.alive()) continue;
        StopRoutines(t.c);
        if (t.c->activeAndEnabled_) DisableComponent(t.c);
    }
}

void Runtime::EnableComponent(Component* c) {
    c->activeAndEnabled_ = true;
    TreeChanged(c->gameObject_);
    const Tracked t = Track(c);
    CallHook(c, "OnEnable", [c] { c->OnEnable(); });
    if (!t.alive()) return;
    if (c->started_ && !c->destroyed_) OnUpdateCallsChanged(c);
    if (!c->started_ && !c->startQueued_ && c->activeAndEnabled_) {
        c->startQueued_ = true;
        pendingStart_.push_back({c, c->slot(), c->generation()});
    }
}

void Runtime::DisableComponent(Component* c) {
    c->activeAndEnabled_ = false;
    TreeChanged(c->gameObject_);
    const Tracked t = Track(c);
    CallHook(c, "OnDisable", [c] { c->OnDisable(); });
    if (t.alive() && c->started_ && !c->destroyed_) OnUpdateCallsChanged(c);
}

void Runtime::OnComponentAttached(Component* c) {
    TreeChanged(c->gameObject_);
    GameObject* go = c->gameObject_;
    if (go->held_ || !go->activeInHierarchy_) return;
    c->awoken_ = true;
    CallHook(c, "Awake", [c] { c->Awake(); });
    if (c->enabled_ && go->activeInHierarchy_ && !c->activeAndEnabled_ && !c->destroyed_) EnableComponent(c);
}

void Runtime::OnEnabledChanged(Component* c) {
    GameObject* go = c->gameObject_;
    if (go->held_ || !go->activeInHierarchy_ || c->destroyQueued_) {
        if (!c->enabled_ && c->activeAndEnabled_) DisableComponent(c);
        return;
    }
    if (c->enabled_ && !c->activeAndEnabled_) {
        if (!c->awoken_) {
            c->awoken_ = true;
            CallHook(c, "Awake", [c] { c->Awake(); });
        }
        EnableComponent(c);
    } else if (!c->enabled_ && c->activeAndEnabled_) {
        DisableComponent(c);
    }
}

void Runtime::OnActiveChanged(GameObject* go) {
    if (go->held_) return;
    Transform* p = go->transform_->parent_;
    bool parentActive = p ? p->gameObject()->activeInHierarchy_ : true;
    bool now = parentActive && go->activeSelf_;
    if (now == go->activeInHierarchy_) return;
    if (now) ActivateSubtree(go);
    else DeactivateSubtree(go, true);
}

void Runtime::OnHierarchyChanged(GameObject* go, bool activeBefore, Transform* oldParent) {
    for (const Watcher& w : structureWatchers_) w.fn(w.context, oldParent ? oldParent->gameObject() : nullptr);
    MarkCallListsDirty(go);
    // Moved out from under an object queued for destroy, the subtree is rescued; moved under
    // one, it goes with it.
    Transform* parent = go->transform_->parent_;
    MarkDestroyQueued(go, parent && parent->gameObject()->destroyQueued_);
    if (go->held_) return;
    Transform* p = go->transform_->parent_;
    bool parentActive = p ? p->gameObject()->activeInHierarchy_ : true;
    bool now = parentActive && go->activeSelf_;
    if (now == activeBefore) return;
    if (now) ActivateSubtree(go);
    else DeactivateSubtree(go, activeBefore);
}

void Runtime::MarkDestroyQueued(GameObject* go, bool parentQueued) {
    go->destroyQueued_ = parentQueued || go->destroyRoot_;
    for (Transform* c : go->transform_->children_) MarkDestroyQueued(c->gameObject(), go->destroyQueued_);
}

void Runtime::ForEachObject(bool includeInactive, const std::function<bool(GameObject*)>& fn) const {
    for (std::size_t i = 0; i < store_.size(); ++i) {
        GameObject* g = store_[i].get();
        if (!g || g->destroyQueued_ || g->held_) continue;
        if (!includeInactive && !g->activeInHierarchy_) continue;
        if (!fn(g)) return;
    }
}

// ---- destruction -------------------------------------------------------------------------

void Runtime::Destroy(Object* obj, float delaySeconds) {
    if (!obj) return;
    if (delaySeconds > 0) {
        timedDestroys_.push_back({obj, obj->slot(), obj->generation(), time_.time + delaySeconds});
        return;
    }
    if (auto* go = dynamic_cast<GameObject*>(obj)) {
        if (go->destroyRoot_) return;
        go->destroyRoot_ = true;
        MarkDestroyQueued(go, true);
        destroyQueue_.push_back({go, go->slot(), go->generation()});
    } else if (auto* c = dynamic_cast<Component*>(obj)) {
        if (dynamic_cast<Transform*>(c)) {
            Log::Error("Runtime.Destroy: a Transform cannot be destroyed alone; destroy its object '{}'", c->name());
            return;
        }
        if (c->destroyQueued_) return;
        c->destroyQueued_ = true;  // GetComponent skips it from now on
        TreeChanged(c->gameObject_);
        destroyQueue_.push_back({c, c->slot(), c->generation()});
    }
}

void Runtime::DestroyImmediate(Object* obj) {
    if (!obj) return;
    if (auto* go = dynamic_cast<GameObject*>(obj)) {
        DestroyObjectNow(go);
    } else if (auto* c = dynamic_cast<Component*>(obj)) {
        if (dynamic_cast<Transform*>(c)) {
            Log::Error("Runtime.DestroyImmediate: a Transform cannot be destroyed alone; destroy its object '{}'", c->name());
            return;
        }
        DestroyComponentNow(c);
    }
}

void Runtime::ProcessDestroys() {
    for (auto it = timedDestroys_.begin(); it != timedDestroys_.end();) {
        if (!detail::SlotAlive(it->slot, it->gen)) {
            it = timedDestroys_.erase(it);
        } else if (time_.time >= it->at) {
            Object* o = it->obj;
            it = timedDestroys_.erase(it);
            Destroy(o, 0);
        } else {
            ++it;
        }
    }
    while (!destroyQueue_.empty()) {
        std::vector<QueuedDestroy> batch;
        batch.swap(destroyQueue_);
        for (auto& p : batch) {
            if (!detail::SlotAlive(p.slot, p.gen)) continue;
            if (auto* go = dynamic_cast<GameObject*>(p.obj)) DestroyObjectNow(go);
            else if (auto* c = dynamic_cast<Component*>(p.obj)) DestroyComponentNow(c);
        }
    }
    CompactStore();
}

void Runtime::DestroyObjectNow(GameObject* go) {
    const uint32_t goSlot = go->slot(), goGen = go->generation();  // go may be freed by a hook
    std::vector<GameObject*> preorder;
    go->CollectPreOrder(preorder, true);
    go->destroyRoot_ = true;
    for (GameObject* g : preorder) g->destroyQueued_ = true;
    // Children before parents: OnDisable of the enabled ones, then OnDestroy of the awoken ones.
    std::vector<Ref<GameObject>> postorder(preorder.rbegin(), preorder.rend());
    for (auto& ref : postorder) {
        GameObject* g = ref.get();
        if (!g) continue;
        std::vector<Tracked> comps;
        for (auto& c : g->components_) comps.push_back(Track(c.get()));
        for (auto& t : comps)
            if (t.alive()) {
                StopRoutines(t.c);
                if (t.c->activeAndEnabled_) DisableComponent(t.c);
            }
        for (auto& t : comps)
            if (t.alive() && t.c->awoken_ && !t.c->destroyed_) {
                t.c->destroyed_ = true;
                CallHook(t.c, "OnDestroy", [c = t.c] { c->OnDestroy(); });
            }
        g->activeInHierarchy_ = false;
    }
    if (!detail::SlotAlive(goSlot, goGen)) return;
    // Detach from the parent or the scene, then free the subtree bottom-up.
    Transform* t = go->transform_;
    Transform* from = t->parent_;
    if (t->parent_) {
        auto& list = t->parent_->children_;
        list.erase(std::remove(list.begin(), list.end(), t), list.end());
        t->parent_ = nullptr;
    } else if (Scene* s = go->scene_) {
        auto& roots = s->roots_;
        roots.erase(std::remove(roots.begin(), roots.end(), go), roots.end());
    }
    std::vector<GameObject*> doomed;
    go->CollectPreOrder(doomed, true);
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) FreeObject(*it);
    MarkCallListsDirty(from ? from->gameObject() : nullptr);
}

void Runtime::DestroyComponentNow(Component* c) {
    GameObject* go = c->gameObject_;
    Tracked t = Track(c);
    c->destroyQueued_ = true;
    StopRoutines(c);
    if (c->activeAndEnabled_) DisableComponent(c);
    if (t.alive() && c->awoken_ && !c->destroyed_) {
        c->destroyed_ = true;
        CallHook(c, "OnDestroy", [c] { c->OnDestroy(); });
    }
    if (!t.alive()) return;
    auto& list = go->components_;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == c) {
            list.erase(it);
            break;
        }
    MarkCallListsDirty(go);
}

namespace {
constexpr std::string_view kUntagged = "Untagged";
}  // namespace

// Length and first letter before the text: most tags differ there, without a call to compare.
Runtime::TagList* Runtime::FindTagList(std::string_view tag) {
    for (TagList& t : tagged_) {
        const std::string_view name = t.tag;
        if (name.size() == tag.size() && (tag.empty() || name[0] == tag[0]) && name == tag) return &t;
    }
    return nullptr;
}

void Runtime::Untag(GameObject* go, std::string_view tag) {
    if (tag == kUntagged) return;
    if (TagList* t = FindTagList(tag)) std::erase(t->objects, go);
}

void Runtime::OnTagChanged(GameObject* go, const std::string& oldTag) {
    Untag(go, oldTag);
    if (go->tag() == kUntagged) return;
    TagList* t = FindTagList(go->tag());
    if (!t) t = &tagged_.emplace_back(TagList{go->tag(), {}});
    auto& list = t->objects;
    // Creation order is instance id order.
    auto at = std::upper_bound(list.begin(), list.end(), go, [](const GameObject* a, const GameObject* b) {
        return a->GetInstanceID() < b->GetInstanceID();
    });
    list.insert(at, go);
}

const std::vector<GameObject*>* Runtime::Tagged(std::string_view tag) const {
    static const std::vector<GameObject*> kNone;
    if (tag == kUntagged) return nullptr;
    const TagList* t = const_cast<Runtime*>(this)->FindTagList(tag);
    return t ? &t->objects : &kNone;
}

void Runtime::FreeObject(GameObject* go) {
    Untag(go, go->tag());
    std::size_t idx = go->storeIndex_;
    if (idx < store_.size() && store_[idx].get() == go) {
        store_[idx].reset();
        ++holes_;
        --liveObjects_;
    }
}

void Runtime::CompactStore() {
    if (holes_ == 0 || holes_ * 2 < store_.size()) return;
    std::size_t w = 0;
    for (std::size_t r = 0; r < store_.size(); ++r)
        if (store_[r]) {
            store_[r]->storeIndex_ = w;
            if (w != r) store_[w] = std::move(store_[r]);
            ++w;
        }
    store_.resize(w);
    holes_ = 0;
}

}  // namespace engine
