#pragma once
// NetworkManagerC: the game-server session, one for the whole run (static `instance`, kept
// across scene loads). Callers hand it a route, a message and a handler and get the request id;
// requests are queued, written while the link is up, matched to their responses by id on the
// socket thread, and their handlers run on the main thread in the 0.02 s dispatch pass, which
// also runs server pushes. It also brings the session up (server list, TCP connect, sign-in,
// ping, login), keeps the clock in sync and notices a lost link.
//
// Locks, always taken in this order (each re-entrant): client.lockObj -> lockPush ->
// lockResponse -> lockReq -> lockEvents. No handler runs while any of them is held: queues are
// swapped out under their lock and handled outside it.
#include "src/network/network_requester.h"
#include "src/network/network_tcp_client.h"

#include "engine/core/component.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

#include <google/protobuf/message.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace swish {

enum class NetworkStatus { Disconnected = 0, Connecting = 1, Loggedin = 2 };
enum class SwitchType { SWITCH_TYPE_VS = 1, SWITCH_TYPE_VS_ITEM = 11, SWITCH_TYPE_VS_EMOJI = 12 };
const char* NetworkStatusName(NetworkStatus s);

// Counts a web request of the session or the account bootstrap while it is in flight; the
// count drops when the answer is in or the waiting routine is destroyed.
class HttpInFlight {
public:
    HttpInFlight();
    ~HttpInFlight() { Done(); }
    HttpInFlight(const HttpInFlight&) = delete;
    HttpInFlight& operator=(const HttpInFlight&) = delete;
    void Done();

private:
    bool done_ = false;
};

class NetworkManagerC : public engine::Component {
public:
    using Protocal = NetworkTcpClient::Protocal;

    // The one session; the player's uid comes from the saved state (GameLinks::PlayerUid).
    static inline engine::Ref<NetworkManagerC> instance;

    NetworkManagerC();
    ~NetworkManagerC() override;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // ---- requests (main thread; the connect callback also makes the sign-in) ----
    uint64_t Request(const std::string& route, const void* requester, const google::protobuf::Message& msg,
                     RespHandlerReq handler, FailHandler onFail = {});
    uint64_t Request(const std::string& route, const void* requester, const google::protobuf::Message& msg,
                     RespHandler handler, FailHandler onFail = {});
    // The scripts' form: a raw body; the function is called (luaHandler, body, luaReqData), with
    // a nil body when the request failed.
    uint64_t Request(const std::string& route, std::string body, engine::Value luaHandler,
                     std::shared_ptr<engine::Callable> luaFunc, engine::Value luaReqData);
    void RegisterPushHandler(const std::string& protoName, const PushDelegate& handler);
    void RemovePushHandler(const std::string& protoName, const PushDelegate& handler);
    // One handler per (name, function, caller); the removal takes the function off the name
    // whatever its caller.
    void RegisterPushHandlerLua(const std::string& protoName, std::shared_ptr<engine::Callable> fn,
                                engine::Value caller = {});
    void RemovePushHandlerLua(const std::string& protoName, const std::shared_ptr<engine::Callable>& fn);
    // Forgets every pending request of that object (null: every script request).
    void InvalidateObj(const void* requester);
    // Lets go of every script function the session holds (push handlers of the scripts, the
    // handlers of pending script requests, which are forgotten): the Lua host runs it before it
    // replaces or closes its state.
    void ReleaseScriptHandlers();
    // One dispatch pass: responses, then pushes, then the send queue (network_dispatch.cpp).
    void MyUpdate();

    // ---- frames (socket thread, under client.lockObj) ----
    // Cuts one read into frames (the client's reassembly buffer carries partial frames over).
    bool OnReceive(const uint8_t* data, std::size_t size);
    void OnFrame(const MAIN::MsgHeader& header, std::string_view body);

    // ---- bring-up ----
    void OnResInited();
    void Reconnect();
    void Signin();
    void Ping();
    void OnSigninRet(const std::string& body, NetworkRequester& req);
    void OnLoginRet(const std::string& body);
    void OnPingRet(const std::string&) {}
    void AddEventFromNonMainThread(Protocal p);
    void ProcessEvent(Protocal p);
    engine::Routine requestHost(bool connect, double seconds, double netErrCd);

    bool isClientConnected() const { return client_ && client_->IsConnected(); }
    bool IsConnecting() const { return status_ == NetworkStatus::Connecting; }
    bool IsLoggedin() const { return status_ == NetworkStatus::Loggedin; }
    NetworkStatus status() const { return status_; }
    bool NetSwitch() const { return netSwitch; }
    bool VersionSatisfy() const { return versionSatisfy; }
    const std::string& MinVer() const { return minVer; }
    bool VsSwitch() const { return HasSwitch(SwitchType::SWITCH_TYPE_VS); }
    bool VsItemSwitch() const { return HasSwitch(SwitchType::SWITCH_TYPE_VS_ITEM); }
    bool EmojiSwitch() const { return HasSwitch(SwitchType::SWITCH_TYPE_VS_EMOJI); }
    const std::vector<int32_t>& SwitchesOn() const { return switchesOn; }

    // ---- clock sync and loss ----
    void TimeReq();
    void OnTimeRet(const std::string& body, NetworkRequester& req);
    // Socket thread: the TCP client saw the link go.
    void OnDisconnect(uint64_t generation = 0);
    bool isSynced() const { return isSync; }
    // Seconds the link has been down (from the first moment it was seen down until the next
    // resync); 0 while synced.
    float getDisconnectSeconds() const;
    void ResetSelf();

    NetworkTcpClient& client() { return *client_; }

    // ---- state read by other subsystems and tests ----
    std::string host;
    int port = 0;
    bool netSwitch = false;
    bool versionSatisfy = false;
    std::string minVer;
    std::vector<int32_t> switchesOn;
    bool isSync = false;
    double timeReqTime = -1;
    uint64_t timeReqIdReturned = 0;

    // Sizes for tests and diagnostics.
    std::size_t PendingRequestCount();  // in the request table
    std::size_t QueuedRequestCount();   // waiting to be written
    double myTimer() const { return myTimer_; }
    // HTTP requests of the session and the account bootstrap still waiting for their answer.
    static inline std::atomic<int> httpInFlight{0};
    // The last server time from Login.Time (seconds since 1970), 0 before any.
    uint32_t lastServerTimestamp = 0;
    static uint64_t PeekNextRequestId();
    // Tests: moves the id sequence forward (never back) to reach wide ids.
    static void SkipRequestIdsForTests(uint64_t next);

    static void Reflect(engine::ClassBuilder<NetworkManagerC>& c);

private:
    uint64_t Enqueue(std::shared_ptr<NetworkRequester> req);
    // Calls the request's handler with the answer's body, or its failure handler when `body` is
    // null; then posts "NET_RESP". A handler's exception is logged and ends only that call.
    void Answer(NetworkRequester& req, const std::string* body, const std::string& failure);
    void Fail(const std::shared_ptr<NetworkRequester>& req, const std::string& reason);
    // Takes the queued, unwritten requests of a route out of the queue and the table.
    void DropQueued(std::string_view route);
    void DispatchResponses();
    void DispatchPushes();
    void SendQueued();
    void FailWrittenRequests(uint64_t upToGeneration);
    bool HasSwitch(SwitchType t) const;
    engine::Routine CoUpdate();
    engine::Routine LoginRoutine();
    engine::Routine TimeReqRoutine();
    engine::Routine Retry(double seconds, std::function<void()> fn);
    // Closes the link and fails what was written on it; `announce` posts CONN_LOST next frame.
    void GiveUpLink(const char* why, bool announce);
    int64_t CurrentUid() const;
    void MarkLinkDown();

    std::unique_ptr<NetworkTcpClient> client_;
    std::atomic<NetworkStatus> status_{NetworkStatus::Disconnected};

    std::recursive_mutex lockPush, lockResponse, lockReq, lockEvents;
    std::map<uint64_t, std::shared_ptr<NetworkRequester>> requesters;  // lockResponse
    std::deque<std::shared_ptr<NetworkRequester>> requestersQueue;     // lockReq
    std::vector<NetworkResponse> responses;                            // lockResponse
    std::vector<NetworkPush> pushes;                                   // lockPush
    std::vector<Protocal> eventsList;                                  // lockEvents
    std::map<std::string, std::vector<PushDelegate>, std::less<>> pushHandlers;
    struct LuaPush {
        std::shared_ptr<engine::Callable> fn;
        engine::Value caller;
    };
    std::map<std::string, std::vector<LuaPush>, std::less<>> pushHandlersLua;

    std::atomic<double> myTimer_{0};
    double outputStatusCd = 0;
    engine::RoutineHandle updateCo;
    std::atomic<int64_t> cachedUid_{0};  // the uid read before connecting (the sign-in reads it off-thread)
    std::atomic<bool> flagConnLost{false};
    std::atomic<double> connLostTime{-1};
    // Link generation up to which written, unanswered requests are to be failed.
    std::atomic<uint64_t> failWrittenUpTo{0};
    // The server date when the link was first seen down since the last resync (ms; -1: not down).
    int64_t downSinceMs = -1;
    bool loginBackoffActive = false;
    double signinRetrySeconds = 0;
};

}  // namespace swish
