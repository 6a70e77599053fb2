/*
 * Publishes the start-up and script-host types by name and ties them to the running engine. One
 * function fills the meta registry. The other works on the current runtime: it adds the start-up
 * command and a frame-end cleanup, then fills two callbacks in GameLinks. Through those callbacks,
 * code that knows only GameLinks can call a script function or ask whether the scripts are ready.
 */
#include "src/startup/register.h"

#include "src/startup/app_const.h"
#include "src/startup/app_facade.h"
#include "src/startup/boot.h"
#include "src/startup/byte_buffer.h"
#include "src/startup/game_manager.h"
#include "src/startup/host_managers.h"
#include "src/startup/lua_components.h"
#include "src/startup/lua_manager.h"
#include "src/startup/network_manager.h"
#include "src/startup/resource_manager.h"
#include "src/startup/thread_manager.h"
#include "src/startup/util.h"
#include "src/common/game_links.h"

#include "engine/core/component.h"
#include "engine/core/runtime.h"

namespace swish {

void RegisterStartupTypes() {
    engine::RegisterClass<AppConst>("AppConst");
    engine::RegisterClass<Util>("Util");
    engine::RegisterClass<ByteBuffer>("ByteBuffer");
    engine::RegisterClass<LuaHelper>("LuaHelper");
    engine::RegisterComponent<Main>("Main");
    engine::RegisterComponent<AppView>("AppView");
    engine::RegisterComponent<LuaManager>("LuaManager");
    engine::RegisterComponent<LuaLooper>("LuaLooper");
    engine::RegisterComponent<SceneLua>("SceneLua");
    engine::RegisterComponent<LuaBehaviour>("LuaBehaviour");
    engine::RegisterComponent<LuaAnimation>("LuaAnimation");
    // The string is the name the type is registered under and need not match the C++ name, as the
    // prefix here shows.
    engine::RegisterComponent<PanelManager>("Zentro.PanelManager");
    engine::RegisterComponent<SoundManager>("SoundManager");
    engine::RegisterComponent<ObjectPoolManager>("ObjectPoolManager");
    engine::RegisterComponent<NetworkManager>("NetworkManager");
    engine::RegisterComponent<ResourceManager>("ResourceManager");
    engine::RegisterComponent<ThreadManager>("ThreadManager");
    engine::RegisterComponent<GameManager>("GameManager");
}

void InstallStartupModule() {
    auto& runtime = engine::Runtime::Get();
    AppFacade::Instance().RegisterCommand(NotiConst::START_UP,
                                          [](const std::string&, const engine::Value& body) { StartUpCommand::Execute(body); });
    runtime.AddPhaseHook(engine::Phase::FrameEnd, "swish.startup.scriptBuffers", [] { ClearScriptBuffers(); });
    // The foundation services reach the script host through these slots.
    GameLinks& links = GameLinks::Get();
    // Plain assignment, so a repeated install just replaces the slot with an equal callback.
    links.callLua = [](std::string_view module, std::string_view func, std::span<const engine::Value> args) {
        return Util::CallMethod(module, func, args);
    };
    links.luaReady = [] {
        // The manager is looked up on each call rather than captured, so the answer is false while
        // none exists.
        auto* lua = AppFacade::Instance().GetManager<LuaManager>(ManagerName::Lua);
        return lua && lua->IsInitLoad();
    };
}

}  // namespace swish
