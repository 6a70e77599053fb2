/*
 * Brings the game-server session up and notices when it is lost: a server list over HTTP, then
 * connect, sign-in, ping and login, each begun from the outcome of an earlier step. The waiting is
 * done in main-thread routines. The socket thread leaves its news in the event list and a few
 * atomics, which Update and the dispatch pass pick up. A failed connect, a refused sign-in or
 * login and an unanswered clock request all lead back to requestHost. OnResInited has to run
 * before requests are written or answered, because it starts the dispatch loop.
 */
#include "src/network/network_manager.h"

#include "src/common/generic_dictionary.h"
#include "src/common/notification_center.h"
#include "src/common/game_links.h"
#include "src/common/time_manager.h"
#include "src/config/custom_config.h"
#include "src/data/data_player.h"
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

void PostBus(const char* name, const GenericDictionary* param = nullptr) {
    NotificationCenter::getInstance().Notify(name, param);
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
    // Makes Done safe to repeat: a routine calls it when the answer is in, and the destructor
    // calls it again, yet the count drops once.
    if (done_) return;
    done_ = true;
    --NetworkManagerC::httpInFlight;
}

NetworkManagerC::NetworkManagerC() = default;
// client_ is declared before the locks and queues, so by default it would be destroyed after them.
// Resetting it here ends the client while what its callbacks use still exists.
NetworkManagerC::~NetworkManagerC() { client_.reset(); }

void NetworkManagerC::Awake() {
    // A second copy, as when a scene holding the object loads again, removes its own game object
    // and leaves the first session untouched. It gets no client, and Start returns early for it.
    if (instance && instance.get() != this) {
        engine::Runtime::Get().Destroy(gameObject(), 0);
        return;
    }
    instance = this;
    engine::Runtime::Get().KeepAcrossLoads(gameObject());
    if (!client_) client_ = std::make_unique<NetworkTcpClient>(*this);
}

void NetworkManagerC::Start() {
    if (instance.get() != this) return;
    // Without connecting: this early call only fetches the host, the switch and the version gate.
    // OnResInited asks again and then connects.
    StartRoutine(requestHost(false, 0, 5));
}

void NetworkManagerC::OnDestroy() {
    if (client_) client_->Close();
    client_.reset();  // joins the socket thread before the queues go
    // Only the real session clears the static reference; a destroyed duplicate must not take it
    // away.
    if (instance.get() == this) instance = nullptr;
}

int64_t NetworkManagerC::CurrentUid() const { return GameLinks::PlayerUid(); }

// ---------------------------------------------------------------- bring-up

void NetworkManagerC::OnResInited() {
    engine::Log::Info("NetworkManagerC.OnResInited");
    StartRoutine(requestHost(true, 0, 5));
    // If this runs twice, the earlier loop is stopped first. Two loops would advance myTimer_ at
    // double speed.
    if (updateCo) StopRoutine(updateCo);
    updateCo = StartRoutine(CoUpdate());
}

void NetworkManagerC::Reconnect() { StartRoutine(requestHost(true, 0, 5)); }

// Waits `seconds`, fetches the server list, stores its values and, if `connect` is set, goes on to
// the TCP connect. netErrCd is the pause before each further try after a bad reply; 0 or less
// means a single try.
engine::Routine NetworkManagerC::requestHost(bool connect, double seconds, double netErrCd) {
    if (seconds > 0) co_await engine::WaitRealSeconds(seconds);
    engine::Log::Info("NetworkManagerC.requestHost status={0}", NetworkStatusName(status_));
    // A session that is logged in keeps its status, so a mere refresh of the list does not look
    // like a lost login.
    if (status_ != NetworkStatus::Loggedin) status_ = NetworkStatus::Connecting;
    const std::string url = CustomConfig::homeUrl + "/serverlist?ver=" + engine::PercentEncode(engine::Device::AppVersion());
    engine::Log::Info("NetworkManagerC.requestHost : {0}", url);
    engine::HttpOptions opt;
    opt.owner = engine::Ref<engine::Object>(this);
    HttpInFlight inFlight;
    auto req = engine::HttpClient::Default().Get(url, {}, opt);
    co_await std::static_pointer_cast<engine::AsyncOperation>(req);
    // Called as soon as the answer is in, not left to the destructor, because the routine may go
    // on waiting for a uid long after the web request has ended.
    inFlight.Done();
    const engine::HttpResult& r = req->result();
    auto retry = [&] {
        // A new routine takes over with the same arguments, and the pause serves as its initial
        // wait: with 5 it asks every 5 seconds, without growing.
        if (netErrCd > 0) StartRoutine(requestHost(connect, netErrCd, netErrCd));
    };
    if (!r.ok()) {
        engine::Log::Warn("NetworkManagerC.requestHost Web Error: {0}", r.ErrorText());
        if (status_ != NetworkStatus::Loggedin) status_ = NetworkStatus::Disconnected;
        retry();
        co_return;
    }
    engine::Log::Info("NetworkManagerC.requestHost Received: {0}", Trim(r.body));
    // With exceptions turned off, broken text gives a discarded value, which the next test catches
    // together with valid JSON that is not an object.
    auto json = nlohmann::json::parse(r.body, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        engine::Log::Warn("NetworkManagerC.requestHost reply is not a JSON object; retrying in {0} s", netErrCd);
        retry();
        co_return;
    }
    // JsonInt gives 0 for a missing member, so a reply without "ret" passes as a success, while
    // one without "switch" leaves netSwitch off.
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
    // A minimum that is not a version text cannot be met: the gate stays shut.
    if (!IsVersionText(minVer)) {
        engine::Log::Error("NetworkManagerC.requestHost \"ver\" '{0}' is not a version; the version gate stays shut",
                           minVer);
        versionSatisfy = false;
    } else {
        // An app version equal to the minimum passes. The result is only stored here; the connect
        // below depends on the switch and the caller's flag.
        versionSatisfy = DataPlayer::compareVersion(engine::Device::AppVersion(), minVer) >= 0;
    }
    if (!netSwitch || !connect) co_return;
    // The uid may not exist yet on a first start, so the routine asks once a second until it is
    // positive. No connection is opened before that.
    while (CurrentUid() <= 0) {
        engine::Log::Info("NetworkManagerC.requestHost Wait for uid");
        co_await engine::WaitRealSeconds(1);
    }
    engine::Log::Info("NetworkManagerC.requestHost Got uid");
    // Must precede ConnectServer: the connect callback signs in on the socket thread and reads
    // this copy, which would otherwise still be 0 or an older uid.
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
            // A new link: the loss is over, whatever isSync said (a TCP loss leaves it true).
            downSinceMs = -1;
            isSync = true;
            PostBus(NotificationCenter::NET_CONNECTED);
            break;
        case Protocal::ConnectFail: {
            status_ = NetworkStatus::Disconnected;
            MarkLinkDown();
            PostBus(NotificationCenter::NET_CONNECT_FAIL);
            // A refused or timed-out connect goes through the server list again after a pause.
            signinRetrySeconds = std::min(60.0, std::max(5.0, signinRetrySeconds * 2));
            // The wait takes place inside requestHost, so the event loop is not held up. The pause
            // is shared with refused sign-ins and logins and grows over all of them.
            StartRoutine(requestHost(true, signinRetrySeconds, 5));
            break;
        }
        // Nothing to do: a loss is reported through flagConnLost, which Update handles.
        case Protocal::DisConnect: break;
    }
}

void NetworkManagerC::Signin() {
    engine::Log::Info("NetworkManagerC.Signin");
    // One sign-in per connection: one still queued from a link that dropped before it was
    // written would go out on this link too.
    DropQueued("Login.Signin");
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
    // Read before Close so that it names the link being given up.
    const uint64_t gen = client_->linkGeneration();
    client_->Close();
    // Generation 0 stands for no link and must not overwrite a mark already set. The requests are
    // not failed here but in the next dispatch pass, after the responses already received.
    if (gen) failWrittenUpTo = gen;
    if (announce) flagConnLost = true;
    // Lets a TimeReqRoutine that is still waiting see that its link has already been dealt with.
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
        // The pause doubles between 5 and 60 seconds: from 0 it becomes 5, then 10, 20, 40 and 60,
        // where it stays, as 80 is cut. Only a successful login sets it back to 0.
        signinRetrySeconds = std::min(60.0, std::max(5.0, signinRetrySeconds * 2));
        GiveUpLink("NetworkManagerC.OnSigninRet sign-in refused: closing the link and asking for the server list again",
                   false);
        StartRoutine(requestHost(true, signinRetrySeconds, 5));
        return;
    }
    // The ping goes out with the next send; the login follows a second later from its own routine.
    Ping();
    StartRoutine(LoginRoutine());
}

engine::Routine NetworkManagerC::LoginRoutine() {
    co_await engine::WaitRealSeconds(1);
    Login::LoginReq req;
    // The uid is read after the wait, on the main thread, so a change during that second is still
    // picked up.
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
        // No CONN_LOST is announced for a refusal. The status is Disconnected at once, and the
        // routine started below tries again after the pause.
        GiveUpLink("NetworkManagerC.OnLoginRet login refused: closing the link and asking for the server list again",
                   false);
        StartRoutine(requestHost(true, signinRetrySeconds, 5));
        return;
    }
    status_ = NetworkStatus::Loggedin;
    // Reset here and not after sign-in, so a server that accepts sign-ins but refuses logins still
    // meets growing pauses.
    signinRetrySeconds = 0;
    // The list is replaced as a whole: a switch that was on in an earlier login and is off or
    // absent now must not linger.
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

// Sends one clock request and judges the link in two steps: after 2 seconds without an answer it
// counts as out of sync, and after 4 seconds it may be given up. Calls may overlap, which is why
// answers are compared by id.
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
    // Ids only grow, so an answer to a later clock request also proves the link alive. With id 40,
    // a returned 41 counts as answered and 37 does not.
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
    // Any progress in the second wait saves the link: if 37 was noted for id 40 and 38 arrives, it
    // is slow but alive. The loss time guards against closing a newer link: sent at 100 with a
    // loss at 101, the link in question is already gone, and nothing is done.
    if (timeReqIdReturned == noted && noted < id && connLostTime.load() < sentAt) {
        GiveUpLink("NetworkManagerC._TimeReq timeout reconnecting", true);
        StartRoutine(requestHost(true, 0, 5));
    }
}

void NetworkManagerC::OnTimeRet(const std::string& body, NetworkRequester& req) {
    engine::Log::Debug("NetworkManagerC.OnTimeRet reqId {0}", req.id);
    Login::TimeResp resp;
    if (!resp.ParseFromString(body)) return;
    // Keeps the highest id, so a late answer to an older request cannot make a newer one look
    // unanswered.
    if (req.id > timeReqIdReturned) timeReqIdReturned = req.id;
    // Only the low 32 bits are kept: 4294967297 would give 1.
    const uint32_t seconds = static_cast<uint32_t>(resp.time() & 0xFFFFFFFFu);
    if (TimeManager::instance) TimeManager::instance->SetTimestamp(seconds);
    lastServerTimestamp = seconds;
    downSinceMs = -1;  // every answer ends a loss, also one that left isSync true
    isSync = true;
}

// Runs on the socket thread and touches atomics only. downSinceMs and the CONN_LOST notice belong
// to the main thread, so Update does that part once it sees flagConnLost.
void NetworkManagerC::OnDisconnect(uint64_t generation) {
    engine::Log::Warn("NetworkManagerC.OnDisconnected");
    status_ = NetworkStatus::Disconnected;
    if (generation) failWrittenUpTo = generation;
    connLostTime = myTimer_.load();
    flagConnLost = true;
}

void NetworkManagerC::MarkLinkDown() {
    // The first moment is kept: later signs of the same loss must not restart the count.
    if (downSinceMs < 0) downSinceMs = TimeManager::getDateTime().ms;
}

float NetworkManagerC::getDisconnectSeconds() const {
    if (downSinceMs < 0) return 0.f;
    // Milliseconds to seconds: down since 1000 with the date now at 2500 gives 1.5.
    return static_cast<float>(static_cast<double>(TimeManager::getDateTime().ms - downSinceMs) / 1000.0);
}

// The timer and the loss time go back together. An old loss time of 300 beside a timer at 0 would
// keep TimeReqRoutine from giving up a dead link until the timer had passed 300.
void NetworkManagerC::ResetSelf() {
    timeReqTime = -1;
    connLostTime = -1;
    myTimer_ = 0;
    flagConnLost = false;
}

void NetworkManagerC::Update() {
    // Handled before the events: if a loss and a new connect fall in the same frame, CONN_LOST
    // comes first and the Connect event then clears the down time. Several losses within one frame
    // give a single notice.
    if (flagConnLost.exchange(false)) {
        MarkLinkDown();
        PostBus(NotificationCenter::CONN_LOST);
    }
    std::vector<Protocal> events;
    {
        std::lock_guard le(lockEvents);
        // Swapped out so that ProcessEvent, which notifies listeners, runs without lockEvents and
        // the socket thread can keep adding.
        events.swap(eventsList);
    }
    for (auto e : events) ProcessEvent(e);

}

}  // namespace swish
