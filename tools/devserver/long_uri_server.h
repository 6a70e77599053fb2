#pragma once
// LongUriServer: the web server of the development servers, an httplib server that takes
// request targets up to 64 KiB (the packaged library refuses anything above 8 KiB with 414, and
// an upload carrying a replay text is longer). It reads each connection's request line itself;
// a long target is kept aside under a short token and the library sees "path?__long_uri=N".
// Handlers get the whole target back from TakeLongTarget.
//
// One request per connection. A handler may call DropAnswer() to close the connection without
// writing any answer (a server that dies mid-request).
#include <httplib.h>

#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace swish::devserver {

class LongUriServer : public httplib::Server {
public:
    static constexpr std::size_t MAX_TARGET = 64 * 1024;
    static constexpr const char* TOKEN_KEY = "__long_uri";

    // The original target of a request the server shortened (its "__long_uri" value); taken
    // once. Null for any other request.
    std::optional<std::string> TakeLongTarget(const httplib::Request& req);
    // From a handler: this request's connection closes without an answer.
    static void DropAnswer();

private:
    bool process_and_close_socket(socket_t sock) override;
    std::string Shorten(const std::string& line);

    std::mutex mutex_;
    std::map<std::string, std::string> longTargets_;
    int nextToken_ = 1;
};

}  // namespace swish::devserver
