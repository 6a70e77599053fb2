/*
 * Builds GET URLs, sends them and reads the replies as JSON objects. FetchJson is the full path:
 * WebGet starts the request, the routine waits for it, ParseReplyObject reads the body and the
 * callback receives a WebAnswer.
 */
#include "src/progression/web_query.h"

#include "src/config/custom_config.h"
#include "src/network/net_util.h"
#include "src/network/network_manager.h"

#include "engine/log/log.h"

namespace swish {

WebQuery::WebQuery(std::string_view pathWithFirstKey, int64_t firstValue)
    : url_(CustomConfig::homeUrl + std::string(pathWithFirstKey) + std::to_string(firstValue)) {}

// Appends both parts as they are, so the value must already be encoded and the key must need no
// encoding.
WebQuery& WebQuery::AddRaw(std::string_view key, const std::string& encoded) {
    url_ += '&';
    url_ += key;
    url_ += '=';
    url_ += encoded;
    return *this;
}

WebQuery& WebQuery::Add(std::string_view key, std::string_view text) { return AddRaw(key, engine::PercentEncode(text)); }

// Goes through the text overload because the space and colons of a time need encoding; the space
// becomes %20.
WebQuery& WebQuery::Add(std::string_view key, DateTime time) { return Add(key, time.ToString()); }

std::shared_ptr<engine::HttpRequest> WebGet(engine::Object* owner, const std::string& url) {
    engine::HttpOptions opt;
    opt.owner = engine::Ref<engine::Object>(owner);
    opt.timeoutSeconds = kWebGetTimeoutSeconds;
    return engine::HttpClient::Default().Get(url, {}, opt);
}

std::optional<Json> ParseReplyObject(const std::string& body) {
    // The last argument turns exceptions off: bad JSON comes back as a discarded value. An array
    // or a bare number parses but is refused too.
    Json j = Json::parse(Trim(body), nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    return j;
}

engine::Routine FetchJson(engine::Object* owner, std::string url, std::string tag,
                          std::function<void(const WebAnswer&)> done) {
    HttpInFlight inFlight;
    auto req = WebGet(owner, url);
    co_await std::static_pointer_cast<engine::AsyncOperation>(req);
    // Called before the answer is handled, so the callback runs with this request no longer
    // counted.
    inFlight.Done();
    const engine::HttpResult& r = req->result();
    WebAnswer answer;
    if (r.transportFailed()) {
        engine::Log::Warn("{0} Web Error: {1}", tag, r.ErrorText());
        answer.transportFailed = true;
    } else {
        engine::Log::Info("{0} Received: {1}", tag, Trim(r.body));
        answer.reply = ParseReplyObject(r.body);
    }
    done(answer);
}

}  // namespace swish
