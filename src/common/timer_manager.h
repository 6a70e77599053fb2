#pragma once
// TimerManager: the timed-task service. AddTask runs an action once after a delay of real
// time, on the main thread (the game-server client hands it its connect time-out). One
// instance for the whole run, kept across scene loads; a second one destroys itself.
#include "engine/core/component.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"

#include <functional>

namespace swish {

class TimerManager : public engine::Component {
public:
    static inline engine::Ref<TimerManager> instance;
    static TimerManager* Instance() { return instance.get(); }

    // Runs `action` once, `timeOutSeconds` of real time from now (at once for 0 or less).
    // Safe from any thread: the task is started on the main thread. Tasks end with the service.
    void AddTask(std::function<void()> action, float timeOutSeconds);
    int pendingTasks() const { return pending_; }

    void Awake() override;
    void OnDestroy() override;
    static void Reflect(engine::ClassBuilder<TimerManager>& c);

private:
    engine::Routine Task(std::function<void()> action, float seconds);
    void StartTask(std::function<void()> action, float seconds);
    int pending_ = 0;
};

}  // namespace swish
