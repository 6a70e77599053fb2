/*
 * Moves the game from its first scene to the scene named in levelName and keeps a reference to the
 * current scene-switch overlay. StartScreen's Start launches a polling routine that ends once it
 * has requested the load. SwitchScreen registers itself in Awake, and Quit passes the closing
 * request to the Animator on the same object, if it has one.
 */
#include "src/common/start_screen.h"

#include "src/config/orvo_game_config.h"

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/scene/scene_manager.h"

namespace swish {

void StartScreen::Start() { StartRoutine(WaitForConfig()); }

engine::Routine StartScreen::WaitForConfig() {
    while (true) {
        co_await engine::WaitRealSeconds(POLL_SECONDS);
        OrvoGameConfig* config = OrvoGameConfig::instance.get();
        // The null test covers polls made while no configuration object exists; those just wait
        // for the next round.
        if (config && config->finishedLoad) {
            engine::Log::Info("StartScreen.WaitForConfig load {0}", levelName);
            loadStarted_ = true;
            engine::SceneManager::LoadSceneAsync(levelName);
            co_return;
        }
    }
}

void StartScreen::Reflect(engine::ClassBuilder<StartScreen>& c) {
    c.base<engine::Component>().field("levelName", &StartScreen::levelName);
}

void SwitchScreen::Awake() {
    engine::Log::Info("SwitchScreen.Awake");
    instance = this;
}

void SwitchScreen::OnDestroy() {
    engine::Log::Info("SwitchScreen.OnDestroy");
    // An older overlay destroyed after a newer one has registered must leave the newer reference
    // in place.
    if (instance.get() == this) instance = nullptr;
}

void SwitchScreen::Start() {
    engine::Log::Info("SwitchScreen.Start");
    StartRoutine(Hold());
}

engine::Routine SwitchScreen::Hold() { co_await engine::WaitRealSeconds(1.5); }

void SwitchScreen::Quit() {
    if (auto* anim = gameObject()->GetComponent<engine::Animator>()) anim->SetTrigger("quit");
}

void SwitchScreen::Reflect(engine::ClassBuilder<SwitchScreen>& c) {
    c.base<engine::Component>()
        .staticField("instance", &SwitchScreen::instance)
        .field("isLoadFinished", &SwitchScreen::isLoadFinished)
        .field("loadProgress", &SwitchScreen::loadProgress)
        .method("Quit", &SwitchScreen::Quit);
}

}  // namespace swish
