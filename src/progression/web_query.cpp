#include "src/progression/web_query.h"

#include "src/config/custom_config.h"
#include "src/network/net_util.h"

namespace swish {

WebQuery::WebQuery(std::string_view pathWithFirstKey, int64_t firstValue)
    : url_(CustomConfig::homeUrl + std::string(pathWithFirstKey) + std::to_string(firstValue)) {}

WebQuery& WebQuery::AddRaw(std::string_view key, const std::string& encoded) {
    url_ += '&';
    url_ += key;
    url_ += '=';
    url_ += encoded;
    return *this;
}

WebQuery& WebQuery::Add(std::string_view key, std::string_view text) { return AddRaw(key, engine::PercentEncode(text)); }

WebQuery& WebQuery::Add(std::string_view key, DateTime time) { return Add(key, time.ToString()); }

std::shared_ptr<engine::HttpRequest> WebGet(engine::Object* owner, const std::string& url) {
    engine::HttpOptions opt;
    opt.owner = engine::Ref<engine::Object>(owner);
    opt.timeoutSeconds = kWebGetTimeoutSeconds;
    return engine::HttpClient::Default().Get(url, {}, opt);
}

std::optional<Json> ParseReplyObject(const std::string& body) {
    Json j = Json::parse(Trim(body), nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    return j;
}

}  // namespace swish
