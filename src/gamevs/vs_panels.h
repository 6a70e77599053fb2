#pragma once
// The match's pause panel (PauseVsPanel: its quit button shows only after a surrender went
// unanswered, its buttons freeze after the surrender) and the connection panel (ConnErrPanel:
// covers the match while it is out of sync; offers its quit button after 10 s of the match's
// sync loss, and for good once the link is given up).
#include "engine/core/component.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"

#include <vector>

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace swish {

class PauseVsPanel : public engine::Component {
public:
    engine::Ref<engine::GameObject> quitButton;
    engine::Ref<engine::Text> quitText;  // "SURRENDER", or "QUIT" once the arcade match is won
    std::vector<engine::Ref<engine::Button>> buttonsFrezze;

    void ShowQuitButton();
    void Freeze();
    void UnFreeze();
    void OnEnable() override;
    static void Reflect(engine::ClassBuilder<PauseVsPanel>& c);
};

class ConnErrPanel : public engine::Component {
public:
    static constexpr double QUIT_AFTER_SECONDS = 10;

    engine::Ref<engine::GameObject> quitButton, connErr, lostCon;
    bool lost = false;  // LostConnection ran: final

    void LostConnection();
    void OnEnable() override;
    void Update() override;
    static void Reflect(engine::ClassBuilder<ConnErrPanel>& c);
};

}  // namespace swish
