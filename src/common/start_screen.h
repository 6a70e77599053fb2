#pragma once
// The splash and the scene-switch overlay. StartScreen sits in the first scene: once the game
// configuration has loaded it opens the home scene (checked every second of real time, the first
// check one second after it starts). It does not wait for the start-up chain; the home scene
// does that itself. SwitchScreen is an overlay for scene changes with a closing animation.
#include "engine/core/component.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"

#include <string>

namespace swish {

class StartScreen : public engine::Component {
public:
    std::string levelName = "Menu";  // the scene to open

    static constexpr float POLL_SECONDS = 1;

    void Start() override;
    bool loadStarted() const { return loadStarted_; }
    static void Reflect(engine::ClassBuilder<StartScreen>& c);

private:
    engine::Routine WaitForConfig();
    bool loadStarted_ = false;
};

class SwitchScreen : public engine::Component {
public:
    static inline engine::Ref<SwitchScreen> instance;  // the last overlay made
    bool isLoadFinished = false;
    float loadProgress = 0;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    // Sets the animation trigger "quit" (for the overlay's buttons and animation events).
    void Quit();
    static void Reflect(engine::ClassBuilder<SwitchScreen>& c);

private:
    engine::Routine Hold();
};

}  // namespace swish
