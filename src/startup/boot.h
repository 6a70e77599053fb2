#pragma once
// The boot: `Main` (the first scene's boot component) starts the host facade; the start-up
// command adds the host's managers to the "GameManager" object in their fixed order; `AppView`
// is the host status view that keeps the last progress text of the message channel.
#include "engine/core/component.h"
#include "engine/core/value.h"

#include <string>

namespace swish {

class Main : public engine::Component {
public:
    void Start() override;
    static void Reflect(engine::ClassBuilder<Main>& c);
};

// Builds the host (the "StartUp" message's command).
struct StartUpCommand {
    static void Execute(const engine::Value& message);
};

// Hands a queued socket event to Network.OnSocket(code, buffer) ("DispatchMessage").
struct SocketCommand {
    static void Execute(const engine::Value& message);
};

class AppView : public engine::Component {
public:
    void Awake() override;
    std::string text;  // the body of the last progress message
    static void Reflect(engine::ClassBuilder<AppView>& c);
};

}  // namespace swish
