// The request side of NetworkManagerC: the request table and send queue, the push handlers,
// and the dispatch pass that runs every 0.02 s of real time on the main thread:
//   1. the pass's log line;
//   2. responses, in arrival order: the handler of the matching request, then "NET_RESP";
//      requests written on a link that was lost before their answer fail here too;
//   3. pushes, in arrival order: script handlers first, then game handlers;
//   4. the send queue, written in order while the link is up.
// Socket threads only fill the response and push lists (OnFrame); every handler runs here.
#include "src/network/network_manager.h"

#include "src/common/generic_dictionary.h"
#include "src/common/notification_center.h"

#include "engine/core/value.h"
#include "engine/log/log.h"
#include "engine/time/time.h"

#include <algorithm>
#include <stdexcept>

namespace swish {
namespace {

// One sequence of request ids for the whole process, game and scripts alike.
std::atomic<uint64_t> gReqSequence{1};

// Listeners get the low 32 bits of the id as a signed number, so a wide id wraps: 4294967297
// arrives as 1, and 2147483648 as -2147483648. A listener that compares it with the id returned by
// Request has to narrow that one in the same way.
void PostNetResp(uint64_t id) {
    GenericDictionary d;
    d.Add<int32_t>("reqId", static_cast<int32_t>(static_cast<uint32_t>(id)));
    NotificationCenter::getInstance().Notify(NotificationCenter::NET_RESP, &d);
}

}  // namespace

// Only a snapshot: another thread can take this id in Enqueue before the caller acts on it.
uint64_t NetworkManagerC::PeekNextRequestId() { return gReqSequence.load(); }

// A failed exchange reloads cur with the present value, so the loop ends either when this call has
// stored next or when the sequence has already reached it. With the sequence at 10, next = 5
// changes nothing and next = 100 makes 100 the next id.
void NetworkManagerC::SkipRequestIdsForTests(uint64_t next) {
    uint64_t cur = gReqSequence.load();
    while (cur < next && !gReqSequence.compare_exchange_weak(cur, next)) {
    }
}

// ---------------------------------------------------------------- making requests

uint64_t NetworkManagerC::Enqueue(std::shared_ptr<NetworkRequester> req) {
    // Both locks are held from taking the id to queueing, so queue order follows id order even
    // when the connect callback makes its sign-in on the socket thread. lockResponse comes first
    // because that is the order the whole class keeps.
    std::lock_guard lr(lockResponse);
    std::lock_guard lq(lockReq);
    req->id = gReqSequence.fetch_add(1);
    // The table entry is what OnFrame and DispatchResponses look up; the queue holds a second
    // reference to the same object. Removing a request from one leaves it alive in the other.
    requesters[req->id] = req;
    requestersQueue.push_back(req);
    return req->id;
}

namespace {
// A game request: the body is encoded now (later changes to the message are not sent).
std::shared_ptr<NetworkRequester> GameRequest(const std::string& route, const void* requester,
                                              const google::protobuf::Message& msg, FailHandler onFail) {
    auto req = std::make_shared<NetworkRequester>();
    req->type = route;
    req->requester = requester;
    req->onFail = std::move(onFail);
    req->bytes = msg.SerializeAsString();
    return req;
}
}  // namespace

// This overload fills onRespReq, so the handler also receives the request and can read its id, as
// OnTimeRet does. Answer picks its branch by which callback is set.
uint64_t NetworkManagerC::Request(const std::string& route, const void* requester,
                                  const google::protobuf::Message& msg, RespHandlerReq handler, FailHandler onFail) {
    auto req = GameRequest(route, requester, msg, std::move(onFail));
    req->onRespReq = std::move(handler);
    return Enqueue(std::move(req));
}

uint64_t NetworkManagerC::Request(const std::string& route, const void* requester,
                                  const google::protobuf::Message& msg, RespHandler handler, FailHandler onFail) {
    auto req = GameRequest(route, requester, msg, std::move(onFail));
    req->onResp = std::move(handler);
    return Enqueue(std::move(req));
}

// A script request carries no onFail and no game handler. Answer recognises it by a non-null
// luaHandlerFunc, and InvalidateObj by its requester, which is left at its default here.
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

// ---------------------------------------------------------------- push handlers

void NetworkManagerC::RegisterPushHandler(const std::string& protoName, const PushDelegate& handler) {
    engine::Log::Info("NetworkManagerC.RegisterPushHandler {0}", protoName);
    pushHandlers[protoName].push_back(handler);
}

// Takes off the first equal entry only. RegisterPushHandler does not look for duplicates, so a
// delegate registered twice needs two removals.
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
    // A script that registers again (its load script runs twice per start) keeps one handler.
    for (const LuaPush& h : list)
        if (h.fn && fn && h.fn->Same(*fn) && h.caller == caller) return;
    list.push_back({std::move(fn), std::move(caller)});
}

void NetworkManagerC::RemovePushHandlerLua(const std::string& protoName, const std::shared_ptr<engine::Callable>& fn) {
    auto it = pushHandlersLua.find(protoName);
    if (it == pushHandlersLua.end() || !fn) return;
    std::erase_if(it->second, [&](const LuaPush& h) { return h.fn && h.fn->Same(*fn); });
}

// Table and queue are changed under both locks, so no other thread sees the request in just one of
// them. The request ends silently: neither its handlers nor NET_RESP run. Other routes keep their
// order.
void NetworkManagerC::DropQueued(std::string_view route) {
    std::lock_guard lr(lockResponse);
    std::lock_guard lq(lockReq);
    std::erase_if(requestersQueue, [&](const std::shared_ptr<NetworkRequester>& r) {
        if (r->type != route) return false;
        engine::Log::Info("NetworkManagerC request {0} {1} dropped: never written", r->id, r->type);
        requesters.erase(r->id);
        return true;
    });
}

// Only the table is searched. A request that is still queued is written all the same, and its
// answer is then skipped because no entry matches its id. Neither the response handler nor the
// failure handler is called for a forgotten request.
void NetworkManagerC::InvalidateObj(const void* requester) {
    std::lock_guard lr(lockResponse);
    for (auto it = requesters.begin(); it != requesters.end();) {
        if (it->second->requester == requester) it = requesters.erase(it);
        else ++it;
    }
}

// Run on the main thread, as the push handler maps have no lock of their own. The count that is
// logged covers push handlers and pending table entries, not those stripped from the queue
// afterwards.
void NetworkManagerC::ReleaseScriptHandlers() {
    std::size_t released = 0;
    for (auto& [name, list] : pushHandlersLua) released += list.size();
    pushHandlersLua.clear();
    for (auto& [name, list] : pushHandlers)
        released += std::erase_if(list, [](const PushDelegate& d) { return d.scripted(); });
    // A pending script request is forgotten (its answer is skipped) and lets go of its function.
    auto strip = [](NetworkRequester& r) {
        // Erasing the table entry is not enough, since the queue may share the same request object
        // and would keep the script function alive. The values are therefore cleared inside the
        // object.
        r.luaHandlerFunc.reset();
        r.luaHandler = engine::Value();
        r.luaReqData = engine::Value();
    };
    std::lock_guard lr(lockResponse);
    for (auto it = requesters.begin(); it != requesters.end();) {
        if (!it->second->luaHandlerFunc) {
            ++it;
            continue;
        }
        // Strip before erase: the erase may destroy the last reference to the request.
        strip(*it->second);
        it = requesters.erase(it);
        ++released;
    }
    std::lock_guard lq(lockReq);
    // Catches script requests that are queued but no longer in the table, for example after
    // InvalidateObj. Those shared with the table were stripped above and no longer have a
    // function. The queue entries stay, so their bodies are still written.
    for (auto& r : requestersQueue)
        if (r->luaHandlerFunc) strip(*r);
    engine::Log::Info("NetworkManagerC.ReleaseScriptHandlers {0} script handlers released", released);
}

std::size_t NetworkManagerC::PendingRequestCount() {
    // A request counts from Enqueue until it is answered, failed or forgotten, so one that still
    // waits in the queue is counted here and in QueuedRequestCount.
    std::lock_guard lr(lockResponse);
    return requesters.size();
}

std::size_t NetworkManagerC::QueuedRequestCount() {
    std::lock_guard lq(lockReq);
    return requestersQueue.size();
}

// ---------------------------------------------------------------- the dispatch pass

void NetworkManagerC::Answer(NetworkRequester& req, const std::string* body, const std::string& failure) {
    try {
        // Tested first, so a script request takes this branch for success and failure alike and
        // never reaches the game callbacks below.
        if (req.luaHandlerFunc) {
            // A script learns of a failure by a nil body.
            engine::Value args[] = {req.luaHandler, body ? engine::Value(engine::Bytes{*body}) : engine::Value(),
                                    req.luaReqData};
            req.luaHandlerFunc->Call(args);
        } else if (!body) {
            if (req.onFail) req.onFail(req, failure);
            else engine::Log::Warn("NetworkManagerC request {0} {1} failed: {2}", req.id, req.type, failure);
        } else if (req.onResp) {
            req.onResp(*body);
        } else if (req.onRespReq) {
            req.onRespReq(*body, req);
        } else {
            // Reached when a body arrived but no callback was set. The catch below turns it into a
            // log line, and the pass goes on.
            throw std::runtime_error("request " + std::to_string(req.id) + " has no handler");
        }
    } catch (const std::exception& e) {
        engine::Log::Error("NetworkManagerC.MyUpdate response handler error {0}", e.what());
    }
    // Outside the try block, so NET_RESP follows a handler that threw as well as one that
    // returned, and a failed request as well as an answered one.
    PostNetResp(req.id);
}

void NetworkManagerC::Fail(const std::shared_ptr<NetworkRequester>& req, const std::string& reason) {
    {
        // The entry goes first, under the lock, so a late response finds nothing and the request
        // cannot be answered twice. The handler then runs with the lock released and may make new
        // requests.
        std::lock_guard lr(lockResponse);
        requesters.erase(req->id);
    }
    Answer(*req, nullptr, reason);
}

void NetworkManagerC::FailWrittenRequests(uint64_t upToGeneration) {
    std::vector<std::shared_ptr<NetworkRequester>> lost;
    {
        std::lock_guard lr(lockResponse);
        // writtenOn is 0 until a request has been written, so those waiting for a link are spared.
        // With upToGeneration 3, requests written on links 1 to 3 fail, while one written on link
        // 4 stays pending.
        for (auto& [id, req] : requesters)
            if (req->writtenOn != 0 && req->writtenOn <= upToGeneration) lost.push_back(req);
    }
    // Works on a collected list because Fail erases table entries and the failure handlers may add
    // others, which would upset a loop over the map itself. The list follows the map, so lower ids
    // fail first.
    for (auto& req : lost) Fail(req, "link lost before the answer");
}

void NetworkManagerC::MyUpdate() {
    engine::Log::Debug("NetworkManagerC.MyUpdate");
    // Read first: every response received before the loss is already queued.
    const uint64_t failGen = failWrittenUpTo.exchange(0);
    DispatchResponses();
    // After the responses, so a request whose answer came in before the loss succeeds and has left
    // the table by now. Only the unanswered ones are failed.
    if (failGen) FailWrittenRequests(failGen);
    DispatchPushes();
    // Last, so that requests made by the handlers of this pass are written in the same pass.
    SendQueued();
}

void NetworkManagerC::DispatchResponses() {
    std::vector<NetworkResponse> resp;
    {
        std::lock_guard lr(lockResponse);
        // The swap keeps the lock short and lets the socket thread go on adding. Responses that
        // arrive from here on wait for the next pass.
        resp.swap(responses);
    }
    for (auto& r : resp) {
        std::shared_ptr<NetworkRequester> req;
        {
            std::lock_guard lr(lockResponse);
            auto it = requesters.find(r.reqId);
            // OnFrame saw an entry when the response arrived, but an earlier handler or
            // InvalidateObj may have removed it since. A second response to the same id also ends
            // here.
            if (it == requesters.end()) {
                engine::Log::Debug("NetworkManagerC.MyUpdate response {0} skipped: no request", r.reqId);
                continue;
            }
            req = it->second;
            // Erased before the handler runs, so each request is answered at most once; req keeps
            // the object alive through the call.
            requesters.erase(it);
        }
        Answer(*req, &r.bytes, {});
    }
}

void NetworkManagerC::DispatchPushes() {
    std::vector<NetworkPush> ps;
    {
        std::lock_guard lp(lockPush);
        ps.swap(pushes);
    }
    if (!ps.empty()) engine::Log::Debug("NetworkManagerC.MyUpdate pushes");
    for (auto& p : ps) {
        engine::Log::Debug("NetworkManagerC.MyUpdate handle push message {0} {1}", p.pushId, p.protoName);
        // Looked up anew for each push, so a handler registered while one push is handled already
        // receives the next one of the same batch.
        auto lua = pushHandlersLua.find(p.protoName);
        auto game = pushHandlers.find(p.protoName);
        if ((game == pushHandlers.end() || game->second.empty()) && lua == pushHandlersLua.end()) {
            engine::Log::Error("NetworkManagerC.MyUpdate unhandled push message, protoName {0}", p.protoName);
            continue;
        }
        // Copies: a handler may register or remove handlers.
        std::vector<LuaPush> luaList = lua != pushHandlersLua.end() ? lua->second : std::vector<LuaPush>{};
        std::vector<PushDelegate> gameList = game != pushHandlers.end() ? game->second : std::vector<PushDelegate>{};
        // One try block spans both lists: a throw ends the handling of this push, and the loop
        // goes on with the next. As the lists are copies, a handler removed by an earlier one is
        // still called for the push in hand.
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
}

void NetworkManagerC::SendQueued() {
    // Limits the offline log line. It falls on every pass, connected or not, and is set to 1 after
    // each line, so the first offline pass after a longer connected spell logs at once and later
    // ones wait for the countdown.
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
        // Requests made while this batch is written, such as by a failure handler, land in the
        // emptied queue and go out in the next pass.
        out.swap(requestersQueue);
    }
    while (!out.empty()) {
        auto req = out.front();
        std::string why;
        // Read before the write. If the link changes in between, the request carries the older
        // generation and is failed with that link instead of waiting on the new one.
        const uint64_t gen = client_->linkGeneration();
        auto result = client_->SendMessage(*req, &why);
        if (result == NetworkTcpClient::SendResult::NotConnected) {
            // Never reached the socket: back to the head of the queue, order kept, for the next link.
            std::lock_guard lq(lockReq);
            // The front request was not popped yet, so it goes back too. Say 5, 6 and 7 were
            // taken, 5 was written and 6 found no link: 6 and 7 return ahead of an 8 queued
            // meanwhile.
            requestersQueue.insert(requestersQueue.begin(), out.begin(), out.end());
            break;
        }
        out.pop_front();
        // A request that is too large would fail on every link, so it is failed now and not queued
        // again. Any other result counts as written and ties the request to this link for
        // FailWrittenRequests.
        if (result == NetworkTcpClient::SendResult::TooLarge) Fail(req, why);
        else req->writtenOn = gen;
    }
    engine::Log::Debug("NetworkManagerC.MyUpdate end");
}

engine::Routine NetworkManagerC::CoUpdate() {
    co_await engine::WaitRealSeconds(0.02);
    for (;;) {
        // An exception that left the loop would end the routine, and with it all responses, pushes
        // and sending. It is logged, and the next pass follows as usual.
        try {
            MyUpdate();
        } catch (const std::exception& e) {
            engine::Log::Error("NetworkManagerC.CoUpdate error {0}", e.what());
        }
        // Session time counts passes, not measured time: 50 passes make 1 second, and long frames
        // let it run behind the real clock. Loss times and clock requests are compared on this
        // scale only.
        myTimer_ += 0.02;
        co_await engine::WaitRealSeconds(0.02);
    }
}

// ---------------------------------------------------------------- frames

bool NetworkManagerC::OnReceive(const uint8_t* data, std::size_t size) {
    // Without a client the bytes are refused; otherwise Feed does the cutting and its result is
    // passed on.
    return client_ ? client_->Feed(data, size) : false;
}

void NetworkManagerC::OnFrame(const MAIN::MsgHeader& header, std::string_view body) {
    if (header.type() == kMsgTypeResponse) {
        std::lock_guard lr(lockResponse);
        // The session field carries the request id that Enqueue gave out. The test keeps answers
        // to forgotten requests out of the list; DispatchResponses tests again, since the entry
        // can go before the pass.
        if (requesters.find(header.session()) == requesters.end()) {
            // Only this frame is skipped; the frames after it in the read still count.
            engine::Log::Warn("NetworkManagerC.OnReceive req {0} requester not exist", header.session());
            return;
        }
        // The body is copied because it is only a view here and the handler runs later, on another
        // thread.
        responses.push_back(NetworkResponse{header.session(), std::string(body)});
        return;
    }
    // Every type other than a response is taken as a push and is told apart later by its name.
    // Frames are appended in the order they are read, and that order is kept up to the handlers.
    std::lock_guard lp(lockPush);
    engine::Log::Debug("NetworkManagerC.OnReceive push {0}", header.name());
    pushes.push_back(NetworkPush{header.session(), header.name(), std::string(body)});
}

}  // namespace swish
