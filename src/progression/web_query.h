#pragma once
// Web plumbing of the progression services: GET URLs of the web server with their keys in a
// fixed order, the GET itself (awaited by a routine, counted as in flight) and the lenient
// reading of a JSON reply.
//
//   WebQuery q("/report_level?uid=", uid);
//   q.Add("level", row.level).Add("boosters", row.boosters).Add("starttime", row.startTime);
//   auto req = WebGet(this, q.Url());
//   co_await std::static_pointer_cast<engine::AsyncOperation>(req);
#include "src/common/time_manager.h"
#include "src/config/json_read.h"

#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/net/http.h"

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace swish {

class WebQuery {
public:
    // The web base URL (CustomConfig::homeUrl), the path with its first key ("/queryrank?uid=")
    // and the first value in decimal.
    WebQuery(std::string_view pathWithFirstKey, int64_t firstValue);

    // Integers in decimal, 64 bits wide.
    template <std::integral T>
    WebQuery& Add(std::string_view key, T value) {
        return AddRaw(key, std::to_string(static_cast<int64_t>(value)));
    }
    // Texts percent-encoded whole (every byte outside the RFC 3986 unreserved set), so "&",
    // "=", "#", "+" and "%" inside a note reach the server as they are stored.
    WebQuery& Add(std::string_view key, std::string_view text);
    WebQuery& Add(std::string_view key, const std::string& text) { return Add(key, std::string_view(text)); }
    WebQuery& Add(std::string_view key, const char* text) { return Add(key, std::string_view(text)); }
    // "yyyy-MM-dd HH:mm:ss", encoded like a text.
    WebQuery& Add(std::string_view key, DateTime time);

    const std::string& Url() const { return url_; }

private:
    WebQuery& AddRaw(std::string_view key, const std::string& encoded);
    std::string url_;
};

// Seconds a progression GET may take, connect included.
constexpr double kWebGetTimeoutSeconds = 20;

// Starts a GET whose handlers are dropped once `owner` is destroyed.
std::shared_ptr<engine::HttpRequest> WebGet(engine::Object* owner, const std::string& url);

// The reply body trimmed and parsed; nullopt when it is not a JSON object.
std::optional<Json> ParseReplyObject(const std::string& body);

// What a GET brought: a transport failure (no answer, or none in time), or an answer of any
// HTTP status with its body.
struct WebAnswer {
    bool transportFailed = false;
    std::optional<Json> reply;  // the body as a JSON object; nullopt when it is not one
};

// Sends a GET (counted as in flight until its answer is in), logs "<tag> Web Error: ..." or
// "<tag> Received: <trimmed body>" and hands the answer to `done`. The caller logs the sent URL.
engine::Routine FetchJson(engine::Object* owner, std::string url, std::string tag,
                          std::function<void(const WebAnswer&)> done);

}  // namespace swish
