#pragma once
// Runtime: the world the game runs in. It owns every object, the scenes, the lifecycle queues,
// the per-frame call lists, the routines and the time state, and runs one frame in the fixed
// phase order written down in docs/frame-order.md. One runtime is current at a time.
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/core/scene.h"
#include "engine/core/time_state.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

// Points where modules plug into the frame (see docs/frame-order.md).
enum class Phase {
    Input,       // 3: sample touches, buttons and keys
    Physics,     // 5: once per fixed step, after FixedUpdate: step the world, fire callbacks
    Animation,   // 8: animators
    Tween,       // 9: tweens
    Render,      // 11: draw (window only)
    FrameEnd,    // 13: after deferred destroys: scene loads, preference saves
    Update,      // 6: before the Update calls: timers kept for many components at once
    Count
};

class Runtime {
public:
    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The current runtime (the most recently created one still alive). Inline: components ask
    // for it in their per-frame calls.
    static Runtime* Current() { return current_; }
    static Runtime& Get() {
        if (!current_) NoRuntime();
        return *current_;
    }

    // ---- frames ----
    // Runs one whole frame; `unscaledDelta` is the frame's real seconds from the clock.
    void RunFrame(double unscaledDelta);
    TimeState& time() { return time_; }
    const TimeState& time() const { return time_; }
    void AddPhaseHook(Phase phase, std::string name, std::function<void()> fn);
    void RemovePhaseHook(Phase phase, const std::string& name);
    // Asks the loop to stop after this frame (window closed, Escape, --frames reached...).
    void RequestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    // Calls OnApplicationQuit on every active component (the loop calls it once at exit).
    void Quit();
    // Calls OnApplicationPause on every active component; a hook may add or remove components.
    void SendApplicationPause(bool paused);

    // ---- scenes ----
    Scene* activeScene() const { return active_; }
    Scene* keptScene() const { return kept_.get(); }
    // A fresh empty scene that becomes the active one; the old active scene is unloaded first.
    Scene* BeginSceneSwitch(const std::string& name) { return SwitchToScene(CreateScene(name)); }
    // A new scene beside the active one, not active yet: a loader fills it (held) while the
    // old scene still runs, then switches to it, or discards it when the file fails.
    Scene* CreateScene(const std::string& name);
    // Unloads every other scene (the kept objects stay), then makes `scene` the active one.
    Scene* SwitchToScene(Scene* scene);
    // Destroys a scene that never became active, with whatever it holds.
    void DiscardScene(Scene* scene);
    void UnloadScene(Scene* scene);
    Event<Scene&> sceneUnloading;  // before its objects are destroyed
    Event<Scene&> sceneCreated;    // a new scene was made active (its objects not awoken yet)
    Event<Scene&> sceneLoaded;     // raised by the loader when a scene's objects are live

    // ---- objects ----
    GameObject* CreateObject(std::string name, Transform* parent, Scene* scene = nullptr);
    // Objects made between BeginBuild and EndBuild are held: no lifecycle calls. EndBuild
    // activates the roots given (Awake, OnEnable in pre-order, sorted by execution order) once
    // the outermost build ends; objects under no root given stay held until ActivateHeld.
    // Prefer BuildScope, which closes the build on every path.
    void BeginBuild();
    void EndBuild(const std::vector<GameObject*>& roots);
    bool building() const { return buildDepth_ > 0; }
    // Activates held trees built earlier (inside a build: with the outer one).
    void ActivateHeld(const std::vector<GameObject*>& roots);

    // Opens a build; closes it when it goes out of scope, also when an exception leaves the
    // build, so the runtime never stays "building" (and objects made later are never awoken).
    // With `into`, objects made without a parent during the build belong to that scene (a
    // scene being loaded beside the active one).
    class BuildScope {
    public:
        explicit BuildScope(Runtime& rt, Scene* into = nullptr) : rt_(rt), previous_(rt.buildScene_) {
            if (into) rt_.buildScene_ = into;
            rt_.BeginBuild();
        }
        ~BuildScope() { Close({}); }
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;
        // Ends the build, activating `roots` (see EndBuild). Later calls do nothing.
        void Close(const std::vector<GameObject*>& roots) {
            if (!open_) return;
            open_ = false;
            rt_.buildScene_ = previous_;
            rt_.EndBuild(roots);
        }

    private:
        Runtime& rt_;
        Scene* previous_;
        bool open_ = true;
    };

    void Destroy(Object* obj, float delaySeconds);
    void DestroyImmediate(Object* obj);
    void KeepAcrossLoads(GameObject* obj);
    // Every live object in creation order.
    void ForEachObject(bool includeInactive, const std::function<bool(GameObject*)>& fn) const;
    std::size_t objectCount() const { return liveObjects_; }
    // The live objects with a tag other than "Untagged" (active or not), in creation order; null
    // for "Untagged", which only a walk of every object finds. Valid until a tag changes.
    const std::vector<GameObject*>* Tagged(std::string_view tag) const;

    // ---- routines ----
    RoutineHandle StartRoutine(Component* owner, Routine routine);
    void StopRoutine(RoutineHandle h);
    void StopRoutines(Component* owner);
    std::size_t routineCount() const;

    // ---- module services: one instance per type, owned by the runtime ----
    template <class T> T& Service() {
        std::size_t i = detail::TypeSlot<T>();
        if (i >= services_.size()) services_.resize(i + 1);
        auto& slot = services_[i];
        if (!slot) {
            slot = std::make_shared<T>();
            serviceOrder_.push_back(i);
        }
        return *static_cast<T*>(slot.get());
    }
    template <class T> T* FindService() const {
        std::size_t i = detail::TypeSlot<T>();
        return i < services_.size() ? static_cast<T*>(services_[i].get()) : nullptr;
    }

    // ---- lifecycle internals used by GameObject and Component ----
    void OnComponentAttached(Component* c);
    void OnEnabledChanged(Component* c);
    void OnUpdateCallsChanged(Component* c);
    // Whether this frame's Update pass has yet to reach the component's place: before the pass
    // yes, after it no, during it by place (for timers counted ahead of the pass on its behalf).
    bool UpdatePassAhead(const Component& c) const {
        return walkingUpdates_ ? c.updatePlace_ > walkPlace_ : updatePassFrame_ != time_.frameCount;
    }
    void OnActiveChanged(GameObject* go);
    // `oldParent`: where the object hung before (null for a scene root).
    void OnHierarchyChanged(GameObject* go, bool activeBefore, Transform* oldParent);
    void OnTagChanged(GameObject* go, const std::string& oldTag);
    // `changed`: the object the change is at (see WatchStructure).
    void MarkCallListsDirty(GameObject* changed) {
        listsDirty_ = true;
        TreeChanged(changed);
    }
    // Increases whenever the object tree may have changed shape: an object made, destroyed,
    // moved to another parent or sibling place, activated or deactivated, or a component added,
    // removed, enabled or disabled. Caches of the tree (the UI's layout and raycast lists)
    // compare it to know when to rebuild.
    uint64_t structureVersion() const { return structureVersion_; }
    // Calls `watcher(context, at)` at every change that moves structureVersion(), with the object
    // the change is at: one made (already under its parent), the parent a destroyed object left
    // (null for a scene root), for a move the old parent (null for none) and then the object under
    // the new one, one reordered, the top of a subtree (de)activated (before its hooks run), or
    // the owner of a component added, removed, enabled or disabled. So a cache of one part of the
    // tree (the UI's canvases) tells changes elsewhere apart by walking up from `at`. A watcher
    // must not change the tree; a context watches once (watching again replaces).
    using StructureWatcher = void (*)(void* context, GameObject* at);
    void WatchStructure(StructureWatcher watcher, void* context);
    void UnwatchStructure(void* context);

private:
    struct CallEntry {
        Component* c;
        uint32_t slot, gen;
        uint32_t place = 0;  // in the Update list: the place among all Update hooks
    };
    struct RoutineEntry {
        uint64_t id;
        Component* owner;
        uint32_t slot, gen;
        Routine::Handle root;
        std::string ownerName;
        bool stopped = false;
        bool running = false;
        bool ownerAlive() const { return detail::SlotAlive(slot, gen); }
    };
    struct TimedDestroy {
        Object* obj;
        uint32_t slot, gen;
        double at;
    };

    [[noreturn]] static void NoRuntime();
    void RunStarts();
    template <void (Component::*Hook)()> void RunCalls(const std::vector<CallEntry>& list, const char* hookName);
    void RunUpdates();
    void RebuildCallLists();
    void EditUpdateList(Component* c);
    void ApplyUpdateEdits();
    void RunRoutines(WaitKind wake);
    void RunHooks(Phase p);
    void RetireRunning(Phase p);
    void ProcessDestroys();
    void ActivateSubtree(GameObject* root);
    void ActivateRoots(const std::vector<GameObject*>& roots);
    void MarkDestroyQueued(GameObject* go, bool parentQueued);
    void CallActiveComponents(const char* hook, const std::function<void(Component*)>& call);
    void DeactivateSubtree(GameObject* root, bool wasActive);
    void EnableComponent(Component* c);
    void DisableComponent(Component* c);
    void DestroyObjectNow(GameObject* go);
    void DestroyComponentNow(Component* c);
    void FreeObject(GameObject* go);
    struct TagList;
    TagList* FindTagList(std::string_view tag);
    void Untag(GameObject* go, std::string_view tag);
    void CompactStore();
    void RefreshActiveFlags(GameObject* go, bool parentActive, std::vector<GameObject*>& turnedOn,
                            std::vector<GameObject*>& turnedOff);

    TimeState time_;
    std::unique_ptr<Scene> kept_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    Scene* active_ = nullptr;
    int nextSceneHandle_ = 1;

    std::vector<std::unique_ptr<GameObject>> store_;  // creation order, holes until compacted
    struct TagList {
        std::string tag;
        std::vector<GameObject*> objects;  // creation order
    };
    std::vector<TagList> tagged_;  // see Tagged(); a handful of tags, searched in turn
    std::size_t liveObjects_ = 0;
    std::size_t holes_ = 0;
    int buildDepth_ = 0;
    Scene* buildScene_ = nullptr;  // where parentless objects of the current build go (null: active)
    std::vector<Ref<GameObject>> deferredRoots_;

    // Queued with their slot and generation: a queued object may be freed before its turn.
    std::vector<CallEntry> pendingStart_;
    std::vector<CallEntry> updateList_, fixedList_, lateList_;
    // Components whose Update calls were turned on while not in the Update list, by place: the
    // next Update walk (or this one, ahead of its place) calls them among the listed ones.
    std::vector<CallEntry> updateJoiners_;
    // Update calls turned on or off since the last walk: the list is edited after the next walk
    // for those still switched from how they are listed (one switched on and off again between
    // two walks, as a seat called once on its timer is, never edits the list).
    std::vector<CallEntry> updateEdits_;
    bool walkingUpdates_ = false;
    uint32_t walkPlace_ = 0;
    int64_t updatePassFrame_ = -1;  // the frame whose Update pass ended last
    bool listsDirty_ = true;
    uint64_t structureVersion_ = 1;
    struct Watcher {
        StructureWatcher fn;
        void* context;
    };
    std::vector<Watcher> structureWatchers_;
    void TreeChanged(GameObject* at) {
        ++structureVersion_;
        for (const Watcher& w : structureWatchers_) w.fn(w.context, at);
    }
    struct QueuedDestroy {
        Object* obj;
        uint32_t slot, gen;
    };
    std::vector<QueuedDestroy> destroyQueue_;
    std::vector<TimedDestroy> timedDestroys_;

    std::vector<std::unique_ptr<RoutineEntry>> routines_;
    uint64_t nextRoutineId_ = 1;
    uint64_t runningRoutine_ = 0;

    struct Hook {
        std::string name;
        std::function<void()> fn;
    };
    std::vector<Hook> hooks_[static_cast<int>(Phase::Count)];
    std::shared_ptr<const std::vector<Hook>> running_[static_cast<int>(Phase::Count)];  // copies RunHooks walks
    std::vector<std::shared_ptr<const std::vector<Hook>>> retiredHooks_;  // replaced while hooks ran
    int hookRuns_ = 0;  // RunHooks calls under way
    std::vector<std::shared_ptr<void>> services_;  // by detail::TypeSlot
    std::vector<std::size_t> serviceOrder_;        // creation order, destroyed in reverse
    bool quitRequested_ = false;
    Runtime* previous_ = nullptr;
    static inline Runtime* current_ = nullptr;
};

}  // namespace engine
