#include "src/network/register.h"

#include "src/common/game_links.h"
#include "src/network/fb_controller.h"
#include "src/network/network_manager.h"
#include "src/network/profile_controller.h"
#include "src/startup/lua_manager.h"

#include "engine/core/component.h"

#include <stdexcept>

namespace swish {
namespace {

// ---- the scripts' forms of the session's operations ----

std::string ValueBytes(const engine::Value& v) {
    if (const auto* b = v.get<engine::Bytes>()) return b->data;
    return v.asString();
}

// A body is a byte string or an object with ToBytes (the script ByteBuffer).
int64_t LuaRequest(NetworkManagerC* self, std::string route, engine::Value body, engine::Value handler,
                   std::shared_ptr<engine::Callable> fn, engine::Value reqData) {
    std::string bytes;
    if (body.kind() == engine::Value::Kind::Object && body.asObject()) {
        engine::Value out;
        std::string error;
        if (!engine::CallMethod(body.asObject(), "ToBytes", {}, &out, error))
            throw std::runtime_error("NetworkManagerC.Request: body has no ToBytes: " + error);
        bytes = ValueBytes(out);
    } else if (!body.isNil()) {
        bytes = ValueBytes(body);
    }
    return static_cast<int64_t>(self->Request(route, std::move(bytes), std::move(handler), std::move(fn),
                                              std::move(reqData)));
}

void LuaRegisterPushLua(NetworkManagerC* self, std::string name, std::shared_ptr<engine::Callable> fn,
                        engine::Value caller) {
    self->RegisterPushHandlerLua(name, std::move(fn), std::move(caller));
}

void LuaRemovePushLua(NetworkManagerC* self, std::string name, std::shared_ptr<engine::Callable> fn) {
    self->RemovePushHandlerLua(name, fn);
}

// The game form of a push handler, made of a script function (called with the body).
void LuaRegisterPush(NetworkManagerC* self, std::string name, std::shared_ptr<engine::Callable> fn) {
    self->RegisterPushHandler(name, PushDelegate::FromScript(std::move(fn)));
}

void LuaRemovePush(NetworkManagerC* self, std::string name, std::shared_ptr<engine::Callable> fn) {
    self->RemovePushHandler(name, PushDelegate::FromScript(std::move(fn)));
}

// Script requests carry no requester: nil forgets them all.
void LuaInvalidate(NetworkManagerC* self, engine::Value obj) {
    self->InvalidateObj(obj.kind() == engine::Value::Kind::Object ? static_cast<const void*>(obj.asObject()) : nullptr);
}

// The reply handlers take the request record; a script passes the request id (or nil).
NetworkRequester RequesterOf(const engine::Value& v) {
    NetworkRequester r;
    if (v.isNumber()) r.id = static_cast<uint64_t>(v.asInt());
    return r;
}

void LuaOnSigninRet(NetworkManagerC* self, std::string body, engine::Value requester) {
    NetworkRequester r = RequesterOf(requester);
    self->OnSigninRet(body, r);
}

void LuaOnTimeRet(NetworkManagerC* self, std::string body, engine::Value requester) {
    NetworkRequester r = RequesterOf(requester);
    self->OnTimeRet(body, r);
}

void LuaAddEvent(NetworkManagerC* self, int32_t protocal) {
    if (protocal < 0 || protocal > 2)
        throw std::runtime_error("NetworkManagerC.AddEventFromNonMainThread: " + std::to_string(protocal) +
                                 " is not a connection event (Connect 0, ConnectFail 1, DisConnect 2)");
    self->AddEventFromNonMainThread(static_cast<NetworkManagerC::Protocal>(protocal));
}

// Bytes as the socket would have read them: cut into frames under the socket lock.
bool LuaOnReceive(NetworkManagerC* self, std::string bytes) {
    std::lock_guard lock(self->client().lockObj);
    return self->OnReceive(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace

// Exactly the session's script surface; its only field, `instance`, is read-only.
void NetworkManagerC::Reflect(engine::ClassBuilder<NetworkManagerC>& c) {
    using N = NetworkManagerC;
    c.staticField("instance", static_cast<const engine::Ref<N>*>(&N::instance))
        // bring-up
        .method("OnResInited", &N::OnResInited)
        .method("Reconnect", &N::Reconnect)
        .method("Signin", &N::Signin)
        .method("OnSigninRet", &LuaOnSigninRet)
        .method("OnLoginRet", +[](N* n, std::string body) { n->OnLoginRet(body); })
        .method("Ping", &N::Ping)
        .method("OnPingRet", +[](N* n, std::string body) { n->OnPingRet(body); })
        .method("AddEventFromNonMainThread", &LuaAddEvent)
        .method("isClientConnected", &N::isClientConnected)
        .method("IsConnecting", &N::IsConnecting)
        .method("IsLoggedin", &N::IsLoggedin)
        .method("NetSwitch", &N::NetSwitch)
        .method("VsSwitch", &N::VsSwitch)
        .method("VsItemSwitch", &N::VsItemSwitch)
        .method("EmojiSwitch", &N::EmojiSwitch)
        .method("VersionSatisfy", &N::VersionSatisfy)
        .method("MinVer", +[](N* n) { return n->MinVer(); })
        // requests and pushes
        .method("Request", &LuaRequest)
        .method("RegisterPushHandler", &LuaRegisterPush)
        .method("RemovePushHandler", &LuaRemovePush)
        .method("RegisterPushHandlerLua", &LuaRegisterPushLua)
        .method("RemovePushHandlerLua", &LuaRemovePushLua)
        .method("InvalidateObj", &LuaInvalidate)
        // clock sync and loss
        .method("TimeReq", &N::TimeReq)
        .method("OnTimeRet", &LuaOnTimeRet)
        .method("getDisconnectSeconds", &N::getDisconnectSeconds)
        .method("isSynced", &N::isSynced)
        .method("OnDisconnect", +[](N* n) { n->OnDisconnect(); })
        // frames
        .method("OnReceive", &LuaOnReceive);
}

void RegisterNetworkTypes() {
    engine::RegisterEnum<NetworkStatus>("NetworkStatus",
                                        {{"Disconnected", NetworkStatus::Disconnected},
                                         {"Connecting", NetworkStatus::Connecting},
                                         {"Loggedin", NetworkStatus::Loggedin}});
    engine::RegisterComponent<NetworkManagerC>("NetworkManagerC");
    engine::RegisterComponent<ProfileController>("ProfileController");
    engine::RegisterComponent<FBController>("FBController");
}

void InstallNetworkModule() {
    // The clock service asks for a clock round every 3 s while synced; the level entry stores
    // the level to play on the account component. Both may be gone (or not made yet).
    auto& links = GameLinks::Get();
    links.networkPresent = [] { return static_cast<bool>(NetworkManagerC::instance); };
    links.networkSynced = [] { return NetworkManagerC::instance && NetworkManagerC::instance->isSync; };
    links.timeReq = [] {
        if (NetworkManagerC::instance) NetworkManagerC::instance->TimeReq();
    };
    links.setLastPlayedLevel = [](int32_t level) {
        if (ProfileController::instance) ProfileController::instance->lastPlayedLevel = level;
    };
    // The session holds script functions: they go before the Lua state is replaced or closed.
    LuaManager::AddReleaseHook("network.session", [] {
        if (NetworkManagerC::instance) NetworkManagerC::instance->ReleaseScriptHandlers();
    });
}

}  // namespace swish
