#include "src/network/network_manager.h"

#include "src/common/generic_dictionary.h"
#include "src/common/notification_center.h"
#include "src/common/seams/game_links.h"
#include "src/common/time_manager.h"
#include "src/config/custom_config.h"
#include "src/network/net_util.h"

#include "engine/core/game_object.h"
#include "engine/core/main_thread.h"
#include "engine/core/runtime.h"
#include "engine/log/log.h"
#include "engine/net/http.h"
#include "engine/platform/device.h"
#include "engine/time/time.h"

#include "proto/login.pb.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace swish {
namespace {

// One sequence of request ids for the whole process, game and scripts alike.
std::atomic<uint64_t> gReqSequence{1};

void PostBus(const char* name, const GenericDictionary* param = nullptr) {
    NotificationCenter::getInstance().Notify(name, param);
}

std::string ValueBytes(const engine::Value& v) {
    if (const auto* b = v.get<engine::Bytes>()) return b->data;
    return v.asString();
}

// The scripts' calls: a body is a byte string or an object with ToBytes (the script ByteBuffer).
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

void LuaRegisterPush(NetworkManagerC* self, std::string name, std::shared_ptr<engine::Callable> fn,
                     engine::Value caller) {
    self->RegisterPushHandlerLua(name, std::move(fn), std::move(caller));
}

// Script requests carry no requester: nil forgets them all.
void LuaInvalidate(NetworkManagerC* self, engine::Value obj) {
    self->InvalidateObj(obj.kind() == engine::Value::Kind::Object ? static_cast<const void*>(obj.asObject()) : nullptr);
}

}  // namespace

const char* NetworkStatusName(NetworkStatus s) {
    switch (s) {
        case NetworkStatus::Disconnected: return "Disconnected";
        case NetworkStatus::Connecting: return "Connecting";
        case NetworkStatus::Loggedin: return "Loggedin";
    }
    return "?";
}

HttpInFlight::HttpInFlight() { ++NetworkManagerC::httpInFlight; }

void HttpInFlight::Done() {
    if (done_) return;
    done_ = true;
    --NetworkManagerC::httpInFlight;
}

NetworkManagerC::NetworkManagerC() = default;
NetworkManagerC::~NetworkManagerC() { client_.reset(); }

uint64_t NetworkManagerC::PeekNextRequestId() { return gReqSequence.load(); }

void NetworkManagerC::SkipRequestIdsForTests(uint64_t next) {
    uint64_t cur = gReqSequence.load();
    while (cur < next && !gReqSequence.compare_exchange_weak(cur, next)) {
    }
}

void NetworkManagerC::Awake() {
    if (instance && instance.get() != this) {
        engine::Runtime::Get().Destroy(gameObject(), 0);
        return;
    }
    instance = this;
    engine::Runtime::Get().KeepAcrossLoads(gameObject());
    if (!client_) client_ = std::make_unique<NetworkTcpClient>(*this);
    // The clock service asks for a clock round every 3 s while synced, through these slots.
    auto& links = GameLinks::Get();
    links.networkPresent = [] { return static_cast<bool>(instance); };
    links.networkSynced = [] { return instance && instance->isSync; };
    links.timeReq = [] {
        if (instance) instance->TimeReq();
    };
}

void NetworkManagerC::Start() {
    if (instance.get() != this) return;
    StartRoutine(requestHost(false, 0, 5));
}

void NetworkManagerC::OnDestroy() {
    if (client_) client_->Close();
    client_.reset();  // joins the socket thread before the queues go
    if (instance.get() == this) {
        instance = nullptr;
        auto& links = GameLinks::Get();
        links.networkPresent = nullptr;
        links.networkSynced = nullptr;
        links.timeReq = nullptr;
    }
}

std::string NetworkManagerC::AppVersion() const {
    return appVersionSource ? appVersionSource() : engine::Device::AppVersion();
}

int64_t NetworkManagerC::CurrentUid() const { return uidSource ? uidSource() : GameLinks::PlayerUid(); }

// ---------------------------------------------------------------- requests

uint64_t NetworkManagerC::Enqueue(std::shared_ptr<NetworkRequester> req) {
    std::lock_guard lr(lockResponse);
    std::lock_guard lq(lockReq);
    req->id = gReqSequence.fetch_add(1);
    requesters[req->id] = req;
    requestersQueue.push_back(req);
    return req->id;
}

uint64_t NetworkManagerC::Request(const std::string& route, const void* requester,
                                  const google::protobuf::Message& msg, RespHandlerReq handler, FailHandler onFail) {
    auto req = std::make_shared<NetworkRequester>();
    req->type = route;
    req->requester = requester;
    req->onRespReq = std::move(handler);
    req->onFail = std::move(onFail);
    req->bytes = msg.SerializeAsString();
    return Enqueue(std::move(req));
}

uint64_t NetworkManagerC::Request(const std::string& route, const void* requester,
                                  const google::protobuf::Message& msg, RespHandler handler, FailHandler onFail) {
    auto req = std::make_shared<NetworkRequester>();
    req->type = route;
    req->requester = requester;
    req->onResp = std::move(handler);
    req->onFail = std::move(onFail);
    req->bytes = msg.SerializeAsString();
    return Enqueue(std::move(req));
}

uint64_t NetworkManagerC::Request(const std::string& route, std::string body, engine::Value luaHandler,
                                  std::shared_ptr<engine::Callable> luaFunc, engine::Value luaReqData) {
    auto req = std::make_shared<NetworkRequester>();
    req->type = route;
    req->bytes = std::move(body);
    req->luaHandler = std::move(luaHandler);
    req->luaHandlerFunc = std::move(luaFunc);
    req->luaReqData = std::move(luaReqData);
    return Enqueue(std::move(req));
}

void NetworkManagerC::RegisterPushHandler(const std::string& protoName, const PushDelegate& handler) {
    engine::Log::Info("NetworkManagerC.RegisterPushHandler {0}", protoName);
    pushHandlers[protoName].push_back(handler);
}

void NetworkManagerC::RemovePushHandler(const std::string& protoName, const PushDelegate& handler) {
    auto it = pushHandlers.find(protoName);
    if (it == pushHandlers.end()) return;
    auto& list = it->second;
    auto found = std::find(list.begin(), list.end(), handler);
    if (found != list.end()) list.erase(found);
}

void NetworkManagerC::RegisterPushHandlerLua(const std::string& protoName, std::shared_ptr<engine::Callable> fn,
                                             engine::Value caller) {
    engine::Log::Info("NetworkManagerC.RegisterPushHandlerLua {0}", protoName);
    auto& list = pushHandlersLua[protoName];
    for (const LuaPush& h : list)
        if (h.fn && fn && h.fn->Same(*fn)) return;
    list.push_back({std::move(fn), std::move(caller)});
}

void NetworkManagerC::RemovePushHandlerLua(const std::string& protoName, const std::shared_ptr<engine::Callable>& fn) {
    auto it = pushHandlersLua.find(protoName);
    if (it == pushHandlersLua.end() || !fn) return;
    std::erase_if(it->second, [&](const LuaPush& h) { return h.fn && h.fn->Same(*fn); });
}

void NetworkManagerC::InvalidateObj(const void* requester) {
    std::lock_guard lr(lockResponse);
    for (auto it = requesters.begin(); it != requesters.end();) {
        if (it->second->requester == requester) it = requesters.erase(it);
        else ++it;
    }
}

std::size_t NetworkManagerC::PendingRequestCount() {
    std::lock_guard lr(lockResponse);
    return requesters.size();
}

std::size_t NetworkManagerC::QueuedRequestCount() {
    std::lock_guard lq(lockReq);
    return requestersQueue.size();
}

void NetworkManagerC::Fail(const std::shared_ptr<NetworkRequester>& req, const std::string& reason) {
    {
        std::lock_guard lr(lockResponse);
        requesters.erase(req->id);
    }
    try {
        if (req->luaHandlerFunc) {
            engine::Value args[] = {req->luaHandler, engine::Value(), req->luaReqData};
            req->luaHandlerFunc->Call(args);
        } else if (req->onFail) {
            req->onFail(*req, reason);
        } else {
            engine::Log::Warn("NetworkManagerC request {0} {1} failed: {2}", req->id, req->type, reason);
        }
    } catch (const std::exception& e) {
        engine::Log::Error("NetworkManagerC.MyUpdate fail handler error {0}", e.what());
    }
    GenericDictionary d;
    d.Add<int32_t>("reqId", static_cast<int32_t>(static_cast<uint32_t>(req->id)));
    PostBus(NotificationCenter::NET_RESP, &d);
}

void NetworkManagerC::FailWrittenRequests(uint64_t upToGeneration) {
    std::vector<std::shared_ptr<NetworkRequester>> lost;
    {
        std::lock_guard lr(lockResponse);
        for (auto& [id, req] : requesters)
            if (req->writtenOn != 0 && req->writtenOn <= upToGeneration) lost.push_back(req);
    }
    for (auto& req : lost) Fail(req, "link lost before the answer");
}

void NetworkManagerC::MyUpdate() {
    // Read first: every response received before the loss is already queued.
    const uint64_t failGen = failWrittenUpTo.exchange(0);

    std::vector<NetworkResponse> resp;
    {
        std::lock_guard lr(lockResponse);
        resp.swap(responses);
    }
    for (auto& r : resp) {
        std::shared_ptr<NetworkRequester> req;
        {
            std::lock_guard lr(lockResponse);
            auto it = requesters.find(r.reqId);
            if (it == requesters.end()) {
                engine::Log::Debug("NetworkManagerC.MyUpdate response {0} skipped: no request", r.reqId);
                continue;
            }
            req = it->second;
            requesters.erase(it);
        }
        try {
            if (req->luaHandlerFunc) {
                engine::Value args[] = {req->luaHandler, engine::Value(engine::Bytes{r.bytes}), req->luaReqData};
                req->luaHandlerFunc->Call(args);
            } else if (req->onResp) {
                req->onResp(r.bytes);
            } else if (req->onRespReq) {
                req->onRespReq(r.bytes, *req);
            } else {
                throw std::runtime_error("request " + std::to_string(req->id) + " has no handler");
            }
        } catch (const std::exception& e) {
            engine::Log::Error("NetworkManagerC.MyUpdate response handler error {0}", e.what());
        }
        GenericDictionary d;
        d.Add<int32_t>("reqId", static_cast<int32_t>(static_cast<uint32_t>(r.reqId)));
        PostBus(NotificationCenter::NET_RESP, &d);
    }
    if (failGen) FailWrittenRequests(failGen);

    std::vector<NetworkPush> ps;
    {
        std::lock_guard lp(lockPush);
        ps.swap(pushes);
    }
    if (!ps.empty()) engine::Log::Debug("NetworkManagerC.MyUpdate pushes");
    for (auto& p : ps) {
        engine::Log::Debug("NetworkManagerC.MyUpdate handle push message {0} {1}", p.pushId, p.protoName);
        auto lua = pushHandlersLua.find(p.protoName);
        auto game = pushHandlers.find(p.protoName);
        if ((game == pushHandlers.end() || game->second.empty()) && lua == pushHandlersLua.end()) {
            engine::Log::Error("NetworkManagerC.MyUpdate unhandled push message, protoName {0}", p.protoName);
            continue;
        }
        // Copies: a handler may register or remove handlers.
        std::vector<LuaPush> luaList = lua != pushHandlersLua.end() ? lua->second : std::vector<LuaPush>{};
        std::vector<PushDelegate> gameList = game != pushHandlers.end() ? game->second : std::vector<PushDelegate>{};
        try {
            for (auto& h : luaList) {
                engine::Value args[] = {h.caller, engine::Value(engine::Bytes{p.bytes})};
                if (h.fn) h.fn->Call(args);
            }
            for (auto& h : gameList) h(p.bytes);
        } catch (const std::exception& e) {
            engine::Log::Error("NetworkManagerC.MyUpdate push handler error {0}", e.what());
        }
    }

    outputStatusCd -= engine::Time::unscaledDeltaTime();
    if (!client_ || !client_->IsConnected()) {
        if (outputStatusCd < 0) {
            engine::Log::Info("NetworkManagerC.Update client NOT Connected");
            outputStatusCd = 1;
        }
        return;
    }
    std::deque<std::shared_ptr<NetworkRequester>> out;
    {
        std::lock_guard lq(lockReq);
        out.swap(requestersQueue);
    }
    while (!out.empty()) {
        auto req = out.front();
        std::string why;
        const uint64_t gen = client_->linkGeneration();
        auto result = client_->SendMessage(*req, &why);
        if (result == NetworkTcpClient::SendResult::NotConnected) {
            // Never reached the socket: back to the head of the queue, order kept, for the next link.
            std::lock_guard lq(lockReq);
            requestersQueue.insert(requestersQueue.begin(), out.begin(), out.end());
            break;
        }
        out.pop_front();
        if (result == NetworkTcpClient::SendResult::TooLarge) Fail(req, why);
        else req->writtenOn = gen;
    }
    engine::Log::Debug("NetworkManagerC.MyUpdate end");
}

engine::Routine NetworkManagerC::CoUpdate() {
    co_await engine::WaitRealSeconds(0.02);
    for (;;) {
        try {
            MyUpdate();
        } catch (const std::exception& e) {
            engine::Log::Error("NetworkManagerC.CoUpdate error {0}", e.what());
        }
        myTimer_ += 0.02;
        co_await engine::WaitRealSeconds(0.02);
    }
}

// ---------------------------------------------------------------- frames

bool NetworkManagerC::OnReceive(const uint8_t* data, std::size_t size) {
    return client_ ? client_->Feed(data, size) : false;
}

void NetworkManagerC::OnFrame(const MAIN::MsgHeader& header, std::string_view body) {
    if (header.type() == kMsgTypeResponse) {
        std::lock_guard lr(lockResponse);
        if (requesters.find(header.session()) == requesters.end()) {
            // Only this frame is skipped; the frames after it in the read still count.
            engine::Log::Warn("NetworkManagerC.OnReceive req {0} requester not exist", header.session());
            return;
        }
        responses.push_back(NetworkResponse{header.session(), std::string(body)});
        return;
    }
    std::lock_guard lp(lockPush);
    engine::Log::Debug("NetworkManagerC.OnReceive push {0}", header.name());
    pushes.push_back(NetworkPush{header.session(), header.name(), std::string(body)});
}

// ---------------------------------------------------------------- bring-up

void NetworkManagerC::OnResInited() {
    engine::Log::Info("NetworkManagerC.OnResInited");
    StartRoutine(requestHost(true, 0, 5));
    if (updateCo) StopRoutine(updateCo);
    updateCo = StartRoutine(CoUpdate());
}

void NetworkManagerC::Reconnect() { StartRoutine(requestHost(true, 0, 5)); }

engine::Routine NetworkManagerC::requestHost(bool connect, double seconds, double netErrCd) {
    if (seconds > 0) co_await engine::WaitRealSeconds(seconds);
    engine::Log::Info("NetworkManagerC.requestHost status={0}", NetworkStatusName(status_));
    if (status_ != NetworkStatus::Loggedin) status_ = NetworkStatus::Connecting;
    const std::string url = CustomConfig::homeUrl + "/serverlist?ver=" + engine::PercentEncode(AppVersion());
    engine::Log::Info("NetworkManagerC.requestHost : {0}", url);
    engine::HttpOptions opt;
    opt.owner = engine::Ref<engine::Object>(this);
    HttpInFlight inFlight;
    auto req = engine::HttpClient::Default().Get(url, {}, opt);
    co_await std::static_pointer_cast<engine::AsyncOperation>(req);
    inFlight.Done();
    const engine::HttpResult& r = req->result();
    auto retry = [&] {
        if (netErrCd > 0) StartRoutine(requestHost(connect, netErrCd, netErrCd));
    };
    if (!r.ok()) {
        engine::Log::Warn("NetworkManagerC.requestHost Web Error: {0}", r.ErrorText());
        if (status_ != NetworkStatus::Loggedin) status_ = NetworkStatus::Disconnected;
        retry();
        co_return;
    }
    engine::Log::Info("NetworkManagerC.requestHost Received: {0}", Trim(r.body));
    auto json = nlohmann::json::parse(r.body, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        engine::Log::Warn("NetworkManagerC.requestHost reply is not a JSON object; retrying in {0} s", netErrCd);
        retry();
        co_return;
    }
    const int ret = JsonInt(json, "ret");
    if (ret != 0) {
        engine::Log::Warn("NetworkManagerC.requestHost ret {0}; retrying in {1} s", ret, netErrCd);
        retry();
        co_return;
    }
    host = JsonText(json, "host");
    port = JsonInt(json, "port");
    netSwitch = JsonInt(json, "switch") > 0;
    minVer = JsonText(json, "ver");
    const std::string app = AppVersion();
    const int cmp = compareVersion ? compareVersion(app, minVer) : SafeCompareVersion(app, minVer);
    versionSatisfy = cmp >= 0;
    if (!netSwitch || !connect) co_return;
    while (CurrentUid() <= 0) {
        engine::Log::Info("NetworkManagerC.requestHost Wait for uid");
        co_await engine::WaitRealSeconds(1);
    }
    engine::Log::Info("NetworkManagerC.requestHost Got uid");
    cachedUid_ = CurrentUid();
    client_->ConnectServer(host, port);
    if (client_->IsConnecting()) {
        status_ = NetworkStatus::Connecting;
        PostBus(NotificationCenter::NET_CONNECTING);
    }
}

void NetworkManagerC::AddEventFromNonMainThread(Protocal p) {
    std::lock_guard le(lockEvents);
    eventsList.push_back(p);
}

void NetworkManagerC::ProcessEvent(Protocal p) {
    engine::Log::Info("NetworkManagerC.ProcessEvent {0}", NetworkTcpClient::ProtocalName(p));
    switch (p) {
        case Protocal::Connect:
            if (!isSync) downSinceMs = -1;
            isSync = true;
            PostBus(NotificationCenter::NET_CONNECTED);
            break;
        case Protocal::ConnectFail: {
            status_ = NetworkStatus::Disconnected;
            MarkLinkDown();
            PostBus(NotificationCenter::NET_CONNECT_FAIL);
            // A refused or timed-out connect goes through the server list again after a pause.
            signinRetrySeconds = std::min(60.0, std::max(5.0, signinRetrySeconds * 2));
            StartRoutine(requestHost(true, signinRetrySeconds, 5));
            break;
        }
        case Protocal::DisConnect: break;
    }
}

void NetworkManagerC::Signin() {
    engine::Log::Info("NetworkManagerC.Signin");
    // Called on the socket thread by the connect callback: the uid the main thread read last.
    Login::SigninReq req;
    req.set_uid(static_cast<uint64_t>(engine::MainThread::IsCurrent() ? CurrentUid() : cachedUid_.load()));
    Request("Login.Signin", this, req,
            RespHandlerReq([this](const std::string& body, NetworkRequester& r) { OnSigninRet(body, r); }));
}

void NetworkManagerC::Ping() {
    Login::PingReq req;
    Request("Login.Ping", this, req, RespHandler([this](const std::string& body) { OnPingRet(body); }));
}

void NetworkManagerC::GiveUpLink(const char* why, bool announce) {
    status_ = NetworkStatus::Disconnected;
    const uint64_t gen = client_->linkGeneration();
    client_->Close();
    if (gen) failWrittenUpTo = gen;
    if (announce) flagConnLost = true;
    connLostTime = myTimer_.load();
    engine::Log::Warn("{0}", why);
}

void NetworkManagerC::OnSigninRet(const std::string& body, NetworkRequester&) {
    Login::SigninResp resp;
    if (!resp.ParseFromString(body)) {
        engine::Log::Error("NetworkManagerC.OnSigninRet type err");
        return;
    }
    if (resp.ret() != 0) {
        engine::Log::Error("NetworkManagerC.OnSigninRet ret {0}", resp.ret());
        signinRetrySeconds = std::min(60.0, std::max(5.0, signinRetrySeconds * 2));
        GiveUpLink("NetworkManagerC.OnSigninRet sign-in refused: closing the link and asking for the server list again",
                   false);
        StartRoutine(requestHost(true, signinRetrySeconds, 5));
        return;
    }
    Ping();
    StartRoutine(LoginRoutine());
}

engine::Routine NetworkManagerC::LoginRoutine() {
    co_await engine::WaitRealSeconds(1);
    Login::LoginReq req;
    req.set_uid(static_cast<uint64_t>(CurrentUid()));
    if (auto* scene = engine::Runtime::Get().activeScene()) req.set_scene(scene->name());
    Request("Login.Login", this, req, RespHandler([this](const std::string& body) { OnLoginRet(body); }));
}

void NetworkManagerC::OnLoginRet(const std::string& body) {
    engine::Log::Info("NetworkManagerC.OnLoginRet");
    Login::LoginResp resp;
    if (!resp.ParseFromString(body)) {
        engine::Log::Error("NetworkManagerC.OnLoginRet type err");
        return;
    }
    if (resp.ret() != 0) {
        engine::Log::Error("NetworkManagerC.OnLoginRet ret {0}", resp.ret());
        signinRetrySeconds = std::min(60.0, std::max(5.0, signinRetrySeconds * 2));
        GiveUpLink("NetworkManagerC.OnLoginRet login refused: closing the link and asking for the server list again",
                   false);
        StartRoutine(requestHost(true, signinRetrySeconds, 5));
        return;
    }
    status_ = NetworkStatus::Loggedin;
    signinRetrySeconds = 0;
    switchesOn.clear();
    for (const auto& s : resp.switches())
        if (s.on()) switchesOn.push_back(s.switchid());
    PostBus(NotificationCenter::LOGIN_SUC);
}

bool NetworkManagerC::HasSwitch(SwitchType t) const {
    return std::find(switchesOn.begin(), switchesOn.end(), static_cast<int32_t>(t)) != switchesOn.end();
}

// ---------------------------------------------------------------- clock sync and loss

void NetworkManagerC::TimeReq() { StartRoutine(TimeReqRoutine()); }

engine::Routine NetworkManagerC::TimeReqRoutine() {
    if (status_ != NetworkStatus::Loggedin) {
        engine::Log::Info("NetworkManagerC._TimeReq client NOT IsLoggedin");
        co_return;
    }
    const double sentAt = myTimer_;
    timeReqTime = sentAt;
    Login::TimeReq msg;
    const uint64_t id = Request("Login.Time", this, msg, RespHandlerReq([this](const std::string& b, NetworkRequester& r) {
                                    OnTimeRet(b, r);
                                }));
    engine::Log::Debug("NetworkManagerC._TimeReq {0}", id);
    co_await engine::WaitRealSeconds(2);
    const bool answered = timeReqIdReturned >= id;
    if (!answered && isSync) {
        engine::Log::Warn("NetworkManagerC._TimeReq {0} lag, isSync=false", id);
        MarkLinkDown();
    }
    if (answered && !isSync) {
        engine::Log::Info("NetworkManagerC._TimeReq {0} resync, isSync=true", id);
        downSinceMs = -1;
    }
    isSync = answered;
    const uint64_t noted = timeReqIdReturned;
    co_await engine::WaitRealSeconds(2);
    if (timeReqIdReturned == noted && noted < id && connLostTime.load() < sentAt) {
        GiveUpLink("NetworkManagerC._TimeReq timeout reconnecting", true);
        StartRoutine(requestHost(true, 0, 5));
    }
}

void NetworkManagerC::OnTimeRet(const std::string& body, NetworkRequester& req) {
    engine::Log::Debug("NetworkManagerC.OnTimeRet reqId {0}", req.id);
    Login::TimeResp resp;
    if (!resp.ParseFromString(body)) return;
    if (req.id > timeReqIdReturned) timeReqIdReturned = req.id;
    const uint32_t seconds = static_cast<uint32_t>(resp.time() & 0xFFFFFFFFu);
    if (TimeManager::instance) TimeManager::instance->SetTimestamp(seconds);
    lastServerTimestamp = seconds;
    if (!isSync) downSinceMs = -1;
    isSync = true;
}

void NetworkManagerC::OnDisconnect(uint64_t generation) {
    engine::Log::Warn("NetworkManagerC.OnDisconnected");
    status_ = NetworkStatus::Disconnected;
    if (generation) failWrittenUpTo = generation;
    connLostTime = myTimer_.load();
    flagConnLost = true;
}

void NetworkManagerC::MarkLinkDown() {
    if (downSinceMs < 0) downSinceMs = TimeManager::getDateTime().ms;
}

float NetworkManagerC::getDisconnectSeconds() const {
    if (downSinceMs < 0) return 0.f;
    return static_cast<float>(static_cast<double>(TimeManager::getDateTime().ms - downSinceMs) / 1000.0);
}

void NetworkManagerC::ResetSelf() {
    timeReqTime = -1;
    connLostTime = -1;
    myTimer_ = 0;
    flagConnLost = false;
}

void NetworkManagerC::Update() {
    if (flagConnLost.exchange(false)) {
        MarkLinkDown();
        PostBus(NotificationCenter::CONN_LOST);
    }
    std::vector<Protocal> events;
    {
        std::lock_guard le(lockEvents);
        events.swap(eventsList);
    }
    for (auto e : events) ProcessEvent(e);

}

}  // namespace swish

namespace swish {

void NetworkManagerC::Reflect(engine::ClassBuilder<NetworkManagerC>& c) {
    c.staticField("instance", &NetworkManagerC::instance)
        .field("versionSatisfy", &NetworkManagerC::versionSatisfy)
        .field("isSync", &NetworkManagerC::isSync)
        .field("netSwitch", &NetworkManagerC::netSwitch)
        .field("minVer", &NetworkManagerC::minVer)
        .method("OnResInited", &NetworkManagerC::OnResInited)
        .method("Reconnect", &NetworkManagerC::Reconnect)
        .method("Signin", &NetworkManagerC::Signin)
        .method("Ping", &NetworkManagerC::Ping)
        .method("isClientConnected", &NetworkManagerC::isClientConnected)
        .method("IsConnecting", &NetworkManagerC::IsConnecting)
        .method("IsLoggedin", &NetworkManagerC::IsLoggedin)
        .method("NetSwitch", &NetworkManagerC::NetSwitch)
        .method("VsSwitch", &NetworkManagerC::VsSwitch)
        .method("VsItemSwitch", &NetworkManagerC::VsItemSwitch)
        .method("EmojiSwitch", &NetworkManagerC::EmojiSwitch)
        .method("VersionSatisfy", &NetworkManagerC::VersionSatisfy)
        .method("MinVer", +[](NetworkManagerC* n) { return n->MinVer(); })
        .method("TimeReq", &NetworkManagerC::TimeReq)
        .method("getDisconnectSeconds", &NetworkManagerC::getDisconnectSeconds)
        .method("isSynced", &NetworkManagerC::isSynced)
        .method("Request", &LuaRequest)
        .method("RegisterPushHandlerLua", &LuaRegisterPush)
        .method("RemovePushHandlerLua", +[](NetworkManagerC* n, std::string name, std::shared_ptr<engine::Callable> fn) {
            n->RemovePushHandlerLua(name, fn);
        })
        .method("InvalidateObj", &LuaInvalidate);
}

}  // namespace swish
