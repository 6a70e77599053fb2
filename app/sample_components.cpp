/*
 * Logs each lifecycle callback with the object's label, so the log shows the order in which the
 * engine calls them. Start also launches the Tick routine and, if asked, schedules the object's
 * destruction; Update keeps its own frame count.
 */
#include "app/sample_components.h"

#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/time/time.h"

namespace swish_app {

void LifecycleLogger::Awake() { engine::Log::Info("[{0}]LifecycleLogger.Awake", label); }
void LifecycleLogger::OnEnable() { engine::Log::Info("[{0}]LifecycleLogger.OnEnable", label); }

void LifecycleLogger::Start() {
    engine::Log::Info("[{0}]LifecycleLogger.Start frame={1}", label, engine::Time::frameCount());
    StartRoutine(Tick());
    // Zero or a negative value keeps the object alive.
    if (lifeSeconds > 0) engine::Destroy(gameObject(), lifeSeconds);
}

void LifecycleLogger::Update() {
    // The first test guards the modulo against zero and also stops the count while logging is off.
    // With 30, the 30th and 60th updates log.
    if (logEveryFrames > 0 && ++updates_ % logEveryFrames == 0)
        engine::Log::Info("[{0}]LifecycleLogger.Update frame={1} time={2:.2f}", label, engine::Time::frameCount(),
                          engine::Time::time());
}

void LifecycleLogger::OnDisable() { engine::Log::Info("[{0}]LifecycleLogger.OnDisable", label); }
void LifecycleLogger::OnDestroy() { engine::Log::Info("[{0}]LifecycleLogger.OnDestroy", label); }
void LifecycleLogger::OnApplicationQuit() { engine::Log::Info("[{0}]LifecycleLogger.OnApplicationQuit", label); }

engine::Routine LifecycleLogger::Tick() {
    // Has no end of its own; `i` counts completed waits, not measured time.
    for (int i = 1;; ++i) {
        co_await engine::WaitSeconds(1);
        engine::Log::Info("[{0}]LifecycleLogger.Tick {1} s", label, i);
    }
}

void LifecycleLogger::Reflect(engine::ClassBuilder<LifecycleLogger>& c) {
    c.field("label", &LifecycleLogger::label)
        .field("logEveryFrames", &LifecycleLogger::logEveryFrames)
        .field("lifeSeconds", &LifecycleLogger::lifeSeconds);
}

void RegisterSampleTypes() { engine::RegisterComponent<LifecycleLogger>("LifecycleLogger"); }

}  // namespace swish_app
