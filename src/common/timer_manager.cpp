/*
 * Runs delayed actions as routines on a single service object. AddTask brings the call onto the
 * main thread, StartTask counts it and starts the routine, and Task waits, uncounts it and runs
 * the action.
 */
#include "src/common/timer_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/guard.h"
#include "engine/core/main_thread.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"

namespace swish {

void TimerManager::Awake() {
    if (instance && instance.get() != this) {
        engine::Destroy(gameObject());
        return;
    }
    instance = this;
    engine::KeepAcrossLoads(transform()->root()->gameObject());
}

void TimerManager::OnDestroy() {
    if (instance.get() == this) instance = nullptr;
}

void TimerManager::AddTask(std::function<void()> action, float timeOutSeconds) {
    // An empty action is dropped before it is counted.
    if (!action) return;
    if (engine::MainThread::IsCurrent()) {
        StartTask(std::move(action), timeOutSeconds);
        return;
    }
    // The posted call may run after the service is gone, so it holds a Ref and drops the task if
    // that has become null.
    engine::Ref<TimerManager> self(this);
    engine::MainThread::Post([self, action = std::move(action), timeOutSeconds]() mutable {
        if (TimerManager* t = self.get()) t->StartTask(std::move(action), timeOutSeconds);
    });
}

void TimerManager::StartTask(std::function<void()> action, float seconds) {
    ++pending_;
    StartRoutine(Task(std::move(action), seconds));
}

engine::Routine TimerManager::Task(std::function<void()> action, float seconds) {
    if (seconds > 0) co_await engine::WaitRealSeconds(seconds);
    // Lowered before the action runs, so an action that reads pendingTasks() does not count
    // itself.
    --pending_;
    engine::Guard("TimerManager", "AddTask", action);
}

void TimerManager::Reflect(engine::ClassBuilder<TimerManager>& c) {
    c.base<engine::Component>()
        .staticField("instance", &TimerManager::instance)
        .staticMethod("Instance", &TimerManager::Instance)
        .method("AddTask", +[](TimerManager* t, std::function<void()> fn, float s) { t->AddTask(std::move(fn), s); });
}

}  // namespace swish
