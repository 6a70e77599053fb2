/*
 * Starts the host and shows its progress. Main sends the start-up message, whose command puts the
 * status view on "GlobalGenerator", routes socket messages to the scripts and adds the managers.
 * From then on the update chain sends progress bodies over the message channel; AppView stores the
 * last one and on each Update turns it into a readable line, for as long as GameManager does not
 * report itself initialized.
 */
#include "src/startup/boot.h"

#include "src/startup/app_const.h"
#include "src/startup/app_facade.h"
#include "src/startup/game_manager.h"
#include "src/startup/host_managers.h"
#include "src/startup/lua_manager.h"
#include "src/startup/manifest.h"
#include "src/startup/network_manager.h"
#include "src/startup/resource_manager.h"
#include "src/startup/thread_manager.h"
#include "src/startup/util.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/graphic.h"
#include "engine/log/log.h"

#include <cstdlib>
#include <string_view>

namespace swish {

void Main::Start() { AppFacade::Instance().StartUp(); }

void Main::Reflect(engine::ClassBuilder<Main>& c) { c.base<engine::Component>(); }

void StartUpCommand::Execute(const engine::Value&) {
    // When the environment check fails nothing is registered or added, so the start-up chain never
    // begins.
    if (!Util::CheckEnvironment()) return;
    AppFacade& facade = AppFacade::Instance();
    // Added ahead of the managers, whose progress messages it is there to hear; without a
    // "GlobalGenerator" the host is built with no view.
    if (auto* generator = engine::GameObject::Find("GlobalGenerator")) generator->AddComponent<AppView>();
    facade.RegisterCommand(NotiConst::DISPATCH_MESSAGE,
                           [](const std::string&, const engine::Value& body) { SocketCommand::Execute(body); });
    facade.AddManager<LuaManager>(ManagerName::Lua);
    facade.AddManager<PanelManager>(ManagerName::Panel);
    facade.AddManager<SoundManager>(ManagerName::Sound);
    // The game's timer stub belongs to the foundation services: added by its registered name.
    facade.AddManager("TimerManager", ManagerName::Timer);
    facade.AddManager<NetworkManager>(ManagerName::Network);
    facade.AddManager<ResourceManager>(ManagerName::Resource);
    facade.AddManager<ThreadManager>(ManagerName::Thread);
    facade.AddManager<ObjectPoolManager>(ManagerName::ObjectPool);
    // GameManager goes last because its start-up chain looks up the Lua, resource and thread
    // managers by name, and they must already be kept by then.
    facade.AddManager<GameManager>(ManagerName::Game);
}

void SocketCommand::Execute(const engine::Value& message) {
    // The body must be an array of at least two entries, code then buffer; anything else is
    // dropped silently, and further entries are ignored.
    if (!message.isArray() || message.array().size() < 2) return;
    Util::CallMethod("Network", "OnSocket", {message.array()[0], message.array()[1]});
}

void AppView::Awake() {
    engine::KeepAcrossLoads(transform()->root()->gameObject());
    for (const char* name : {NotiConst::UPDATE_MESSAGE, NotiConst::UPDATE_EXTRACT, NotiConst::UPDATE_DOWNLOAD,
                             NotiConst::UPDATE_PROGRESS}) {
        // The handler holds a reference instead of the bare pointer, so a call after the view is
        // destroyed finds it empty and returns.
        engine::Ref<AppView> self(this);
        AppFacade::Instance().RegisterView(name, this, [self](const std::string&, const engine::Value& body) {
            if (!self) return;
            // A number is stored with six decimals, 40 becoming "40.000000", which Readable parses
            // back to "Downloading 40%"; a body of another type clears the text.
            self->text = body.isString() ? body.asString() : body.isNumber() ? std::to_string(body.asDouble()) : std::string();
        });
    }
}

void AppView::Update() {
    // A restarted update clears the initialized flag, so the children come back on screen for it.
    const bool show = !GameManager::IsInitialized();
    for (int i = 0; i < transform()->childCount(); ++i) {
        engine::GameObject* child = transform()->GetChild(i)->gameObject();
        if (child->activeSelf() != show) child->SetActive(show);
    }
    if (auto* label = gameObject()->GetComponentInChildren<engine::Text>(true)) label->text = Readable(text);
}

std::string AppView::Readable(const std::string& body) {
    // The message texts are the host's own; the font the game draws with has no CJK glyphs.
    struct Prefix {
        std::string_view sent, shown;
    };
    static constexpr Prefix kPrefixes[] = {
        {"正在解包文件:>", "Unpacking "}, {"解包完成!!!", "Content unpacked"}, {"更新失败!>", "Update failed "},
        {"downloading>>", "Downloading "}};
    for (const auto& p : kPrefixes) {
        if (!body.starts_with(p.sent)) continue;
        std::string rest = body.substr(p.sent.size());
        if (p.sent == "downloading>>") {
            // A file's address: its path under the resource base, without the version query.
            rest = rest.substr(0, rest.find('?'));
            // 17 is the length of "/streamingassets/":
            // "downloading>>base/streamingassets/lua/a.lua?ver=1" loses its query, then everything
            // up to and including that folder, and reads "Downloading lua/a.lua". An address
            // without the folder is shown whole.
            if (auto at = rest.find("/streamingassets/"); at != std::string::npos) rest = rest.substr(at + 17);
        }
        return std::string(p.shown) + EscapeForLog(rest);
    }
    char* end = nullptr;
    const double percent = std::strtod(body.c_str(), &end);
    // The body counts as a percentage only if strtod consumed all of it. The empty test is needed
    // because an empty body also leaves end on the terminator and would read as 0%. The cast cuts
    // the fraction off: 99.9 shows 99%.
    if (!body.empty() && end && *end == '\0') return "Downloading " + std::to_string(static_cast<int>(percent)) + "%";
    return EscapeForLog(body);
}

void AppView::Reflect(engine::ClassBuilder<AppView>& c) { c.base<engine::Component>().field("text", &AppView::text); }

}  // namespace swish
