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

// The host status view on the boot scene's "GlobalGenerator": keeps the body of the last
// progress message ("UpdateMessage", "UpdateExtract", "UpdateDownload", "UpdateProgress") and
// draws it each frame in the first Text below its object (the boot scene's status line at
// (10, 120), 960 x 50), worded for the player. The object, with the loading bar the scripts
// fill, is kept across loads and shown until the start-up chain has finished (the splash may
// open the home scene before the content is up to date), or for good when the chain stopped.
class AppView : public engine::Component {
public:
    void Awake() override;
    void Update() override;
    std::string text;  // the body of the last progress message, as sent
    // The line the player reads for a message body ("正在解包文件:>lua/a.lua" reads "Unpacking
    // lua/a.lua"; a download's percentage reads "Downloading 40%").
    static std::string Readable(const std::string& body);
    static void Reflect(engine::ClassBuilder<AppView>& c);
};

}  // namespace swish
