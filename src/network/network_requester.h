#pragma once
// One game-server request, the response and push records the frame reader makes, and the
// handler types of the request and push calls.
#include "engine/core/value.h"

#include <google/protobuf/message.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace swish {

class NetworkRequester;

// Handler of a response body.
using RespHandler = std::function<void(const std::string& body)>;
// Handler of a response body that also gets the request.
using RespHandlerReq = std::function<void(const std::string& body, NetworkRequester& request)>;
// Called instead of a response handler when the request cannot be answered (too large to
// frame, or written on a link that was lost before the answer came).
using FailHandler = std::function<void(NetworkRequester& request, const std::string& reason)>;

// A push handler. Two delegates are equal when they were bound to the same method of the same
// object (or made with the same owner and key), so RemovePushHandler finds one by rebinding.
class PushDelegate {
public:
    PushDelegate() = default;
    PushDelegate(const void* owner, std::string key, std::function<void(const std::string&)> fn)
        : owner_(owner), key_(std::move(key)), fn_(std::move(fn)) {}

    // A handler made of a script function (the scripts' RegisterPushHandler): equal to another
    // made of the same function, and let go when the Lua state is replaced.
    static PushDelegate FromScript(std::shared_ptr<engine::Callable> fn) {
        PushDelegate d;
        d.script_ = fn;
        d.fn_ = [fn](const std::string& body) {
            engine::Value args[] = {engine::Value(engine::Bytes{body})};
            if (fn) fn->Call(args);
        };
        return d;
    }

    template <class T>
    static PushDelegate Bind(T* obj, void (T::*method)(const std::string&)) {
        std::string key(sizeof(method), '\0');
        std::memcpy(key.data(), &method, sizeof(method));
        return PushDelegate(obj, std::move(key), [obj, method](const std::string& body) { (obj->*method)(body); });
    }

    void operator()(const std::string& body) const { fn_(body); }
    explicit operator bool() const { return static_cast<bool>(fn_); }
    bool operator==(const PushDelegate& o) const {
        if (script_ || o.script_) return script_ && o.script_ && script_->Same(*o.script_);
        return owner_ == o.owner_ && key_ == o.key_;
    }
    bool scripted() const { return static_cast<bool>(script_); }

private:
    const void* owner_ = nullptr;
    std::string key_;
    std::shared_ptr<engine::Callable> script_;
    std::function<void(const std::string&)> fn_;
};

class NetworkRequester {
public:
    uint64_t id = 0;
    std::string type;                 // the route
    const void* requester = nullptr;  // the calling object (game requests)
    RespHandlerReq onRespReq;
    RespHandler onResp;
    FailHandler onFail;
    std::shared_ptr<const google::protobuf::Message> msg;  // game requests
    std::string bytes;                                     // the body, encoded when made
    engine::Value luaHandler;                              // script requests
    std::shared_ptr<engine::Callable> luaHandlerFunc;
    engine::Value luaReqData;
    // Set by the send pass: the link generation the frame went out on (0: not written).
    uint64_t writtenOn = 0;

    uint64_t Id() const { return id; }
    const std::string& Type() const { return type; }
    const std::string& Bytes() const { return bytes; }
};

// A response taken off the wire, waiting for the dispatch pass.
struct NetworkResponse {
    uint64_t reqId = 0;
    std::string bytes;
    uint64_t ReqId() const { return reqId; }
};

// A push taken off the wire.
struct NetworkPush {
    uint64_t pushId = 0;
    std::string protoName;
    std::string bytes;
};

}  // namespace swish
