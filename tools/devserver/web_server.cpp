/*
 * Runs one io thread that takes a connection through Accept, ReadHead, ReadBody, Dispatch, Answer
 * and Drop, where a step's completion callback starts the next. A Conn lives while some callback
 * holds its shared_ptr, so a path that starts no more work frees it. Dispatch answers mounted
 * files itself and hands other requests to a detached thread, which posts its response back to the
 * io thread. Those threads use the server through a plain this, so Stop waits for handlers_ to
 * reach zero.
 */
#include "tools/devserver/web_server.h"

#include "engine/net/fake_http.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace swish::devserver {

using asio::ip::tcp;
namespace fs = std::filesystem;

struct WebServer::Conn {
    // The cap is what ends an endless head: async_read_until reports not_found once kMaxHeadBytes
    // are held without a blank line.
    explicit Conn(asio::io_context& io) : socket(io), buffer(kMaxHeadBytes) {}
    tcp::socket socket;
    asio::streambuf buffer;
    WebRequest request;
    std::size_t bodyBytes = 0;
    bool counted = false;  // a request was read: it counts as busy until answered
};

namespace {

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// The result points into the caller's text, which must outlive it. A closing '\r' goes too,
// because getline splits at '\n'.
std::string_view TrimView(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

const char* Reason(int status) {
    switch (status) {
        case 100: return "Continue";
        case 200: return "OK";
        case 400: return "Bad Request";
        case 404: return "Not Found";
        case 413: return "Payload Too Large";
        case 414: return "URI Too Long";
        case 500: return "Internal Server Error";
        case 501: return "Not Implemented";
        case 503: return "Service Unavailable";
        default: return "Status";
    }
}

// A relative file path under a mount: no "..", no backslash, no NUL, nothing absolute.
bool SafeRelative(std::string_view rel) {
    if (rel.empty() || rel.front() == '/' || rel.find('\\') != std::string_view::npos ||
        rel.find('\0') != std::string_view::npos)
        return false;
    // Compares whole segments: in "a/../b" the second one runs from 2 to 4 and is refused, while
    // "a..b" is a single segment and passes. After a trailing slash start equals size, which
    // substr still accepts.
    std::size_t start = 0;
    while (start <= rel.size()) {
        auto end = rel.find('/', start);
        if (rel.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start) == "..") return false;
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return true;
}

}  // namespace

void DecodeQuery(std::string_view text, std::map<std::string, std::string>& out) {
    // emplace leaves an existing key alone, so "a=1&a=2" gives 1, and a query value wins over one
    // of the same name in a POST body.
    for (auto& [key, value] : engine::DecodeForm(text)) out.emplace(std::move(key), std::move(value));
}

WebServer::WebServer() = default;
WebServer::~WebServer() { Stop(); }

void WebServer::Mount(std::string prefix, fs::path dir) {
    while (!prefix.empty() && prefix.back() == '/') prefix.pop_back();
    mountPrefix_ = std::move(prefix);
    mountDir_ = std::move(dir);
}

bool WebServer::Start(const std::string& host, int port, Handler handler, std::string* error) {
    handler_ = std::move(handler);
    try {
        tcp::endpoint endpoint(asio::ip::make_address(host), static_cast<uint16_t>(port));
        acceptor_ = std::make_unique<tcp::acceptor>(io_);
        acceptor_->open(endpoint.protocol());
        acceptor_->set_option(tcp::acceptor::reuse_address(true));  // a restart takes the same port
        acceptor_->bind(endpoint);
        acceptor_->listen();
        port_ = acceptor_->local_endpoint().port();
    } catch (const std::exception& e) {
        if (error) *error = "web port: cannot bind " + host + ":" + std::to_string(port) + ": " + e.what();
        acceptor_.reset();
        return false;
    }
    // Keeps run() from returning when nothing is pending, as when Stop has closed the acceptor and
    // a handler has yet to post its answer.
    work_ = std::make_unique<asio::executor_work_guard<asio::io_context::executor_type>>(io_.get_executor());
    Accept();
    thread_ = std::thread([this] { io_.run(); });
    return true;
}

void WebServer::Stop() {
    // No thread means Start never succeeded or Stop already ran, so the destructor may call this
    // again.
    if (!thread_.joinable()) return;
    // Posted because the io thread is using the acceptor. The pending accept then ends with
    // operation_aborted and Accept does not renew itself.
    asio::post(io_, [this] {
        std::error_code ignored;
        if (acceptor_) acceptor_->close(ignored);
    });
    {
        std::unique_lock lock(handlersMutex_);
        handlersDone_.wait(lock, [this] { return handlers_ == 0; });
    }
    work_.reset();
    io_.stop();
    thread_.join();
    acceptor_.reset();
}

void WebServer::Accept() {
    auto c = std::make_shared<Conn>(io_);
    acceptor_->async_accept(c->socket, [this, c](std::error_code ec) {
        if (ec == asio::error::operation_aborted || !acceptor_ || !acceptor_->is_open()) return;
        if (!ec) ReadHead(c);
        Accept();
    });
}

void WebServer::ReadHead(const std::shared_ptr<Conn>& c) {
    asio::async_read_until(c->socket, c->buffer, "\r\n\r\n", [this, c](std::error_code ec, std::size_t headBytes) {
        if (ec == asio::error::not_found) {  // the head outgrew its limit
            Answer(c, WebResponse{414, "request head over 64 KiB", "text/plain"});
            return;
        }
        if (ec) return;
        std::string head(asio::buffers_begin(c->buffer.data()), asio::buffers_begin(c->buffer.data()) + headBytes);
        // The read may have taken bytes past the blank line; consuming just the head leaves them
        // as the start of the body.
        c->buffer.consume(headBytes);
        c->counted = true;
        ++busy_;
        std::istringstream lines(head);
        std::string line, target, version;
        std::getline(lines, line);
        std::istringstream first(line);
        first >> c->request.method >> target >> version;
        if (c->request.method.empty() || target.empty() || !version.starts_with("HTTP/1.")) {
            Answer(c, WebResponse{400, "bad request line", "text/plain"});
            return;
        }
        bool expectContinue = false;
        while (std::getline(lines, line)) {
            auto colon = line.find(':');
            if (colon == std::string::npos) continue;
            const std::string name = Lower(std::string(TrimView(std::string_view(line).substr(0, colon))));
            const std::string value = std::string(TrimView(std::string_view(line).substr(colon + 1)));
            if (name == "content-length") c->bodyBytes = static_cast<std::size_t>(std::strtoull(value.c_str(), nullptr, 10));
            else if (name == "transfer-encoding") {
                Answer(c, WebResponse{501, "no chunked bodies here", "text/plain"});
                return;
            } else if (name == "expect" && Lower(value) == "100-continue") {
                expectContinue = true;
            }
        }
        // Tested before a 100 Continue goes out, so a client that waits for one is refused without
        // sending its body.
        if (c->bodyBytes > kMaxBodyBytes) {
            Answer(c, WebResponse{413, "body over 4 MiB", "text/plain"});
            return;
        }
        const auto q = target.find('?');
        // The target is split before it is decoded, so an encoded "%3F" stays in the path:
        // "/a%3Fb?x=1" gives the path "/a?b" and x = 1.
        c->request.path = engine::PercentDecode(std::string_view(target).substr(0, q));
        if (q != std::string::npos) DecodeQuery(std::string_view(target).substr(q + 1), c->request.params);
        if (!expectContinue || c->bodyBytes == 0) {
            ReadBody(c);
            return;
        }
        auto cont = std::make_shared<std::string>("HTTP/1.1 100 Continue\r\n\r\n");
        asio::async_write(c->socket, asio::buffer(*cont), [this, c, cont](std::error_code wec, std::size_t) {
            if (wec) {
                Drop(c);
                return;
            }
            ReadBody(c);
        });
    });
}

void WebServer::ReadBody(const std::shared_ptr<Conn>& c) {
    // Bytes that came with the head count first: with a length of 10 and 4 held, 6 more are
    // awaited, and the callback comes back here to take the body.
    const std::size_t have = c->buffer.size();
    if (have >= c->bodyBytes) {
        c->request.body.assign(asio::buffers_begin(c->buffer.data()),
                               asio::buffers_begin(c->buffer.data()) + static_cast<std::ptrdiff_t>(c->bodyBytes));
        c->buffer.consume(c->bodyBytes);
        Dispatch(c);
        return;
    }
    asio::async_read(c->socket, c->buffer, asio::transfer_exactly(c->bodyBytes - have), [this, c](std::error_code ec, std::size_t) {
        if (ec) {
            Drop(c);
            return;
        }
        ReadBody(c);
    });
}

void WebServer::Dispatch(const std::shared_ptr<Conn>& c) {
    WebResponse file;
    if (c->request.method == "GET" && ServeFile(c->request, file)) {
        Answer(c, file);
        return;
    }
    if (c->request.method == "POST") DecodeQuery(c->request.body, c->request.params);  // the game posts forms only
    {
        std::lock_guard lock(handlersMutex_);
        // Counted before the thread exists, so Stop can't see zero between the two.
        ++handlers_;
    }
    std::thread([this, c] {
        WebResponse r;
        try {
            r = handler_ ? handler_(c->request) : WebResponse{404, "no handler", "text/plain"};
        } catch (const std::exception& e) {
            r = WebResponse{500, e.what(), "text/plain"};
        }
        asio::post(io_, [this, c, r] { Answer(c, r); });
        // The count falls after the answer is posted, and the notify is made under the lock, so
        // Stop can't go on to end the io thread before both are done.
        std::lock_guard lock(handlersMutex_);
        --handlers_;
        handlersDone_.notify_all();
    }).detach();
}

// True means that out holds the answer, a 404 included, so a GET under the mount never reaches the
// handler.
bool WebServer::ServeFile(const WebRequest& req, WebResponse& out) const {
    if (mountPrefix_.empty() || !req.path.starts_with(mountPrefix_ + "/")) return false;
    const std::string rel = req.path.substr(mountPrefix_.size() + 1);
    out.contentType = "application/octet-stream";
    std::error_code ec;
    const fs::path file = mountDir_ / rel;
    // rel is already decoded, so "%2e%2e" is seen here as "..". A leading '/' would make the join
    // above discard mountDir_, hence its refusal. With ec, a failed lookup becomes a 404 instead
    // of an exception on the io thread.
    if (!SafeRelative(rel) || !fs::is_regular_file(file, ec)) {
        out.status = 404;
        out.body = "not found";
        return true;
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    out.body = bytes.str();
    return true;
}

void WebServer::Answer(const std::shared_ptr<Conn>& c, const WebResponse& r) {
    auto bytes = std::make_shared<std::string>("HTTP/1.1 " + std::to_string(r.status) + " " + Reason(r.status) +
                                               "\r\nContent-Type: " + r.contentType +
                                               "\r\nContent-Length: " + std::to_string(r.body.size()) +
                                               "\r\nConnection: close\r\n\r\n" + r.body);
    asio::async_write(c->socket, asio::buffer(*bytes), [this, c, bytes](std::error_code, std::size_t) {
        std::error_code ignored;
        c->socket.shutdown(tcp::socket::shutdown_both, ignored);
        c->socket.close(ignored);
        Drop(c);
    });
}

void WebServer::Drop(const std::shared_ptr<Conn>& c) {
    // Clearing the flag below makes a second Drop harmless, and a connection refused before it was
    // counted takes nothing off busy_.
    if (c->counted) --busy_;
    c->counted = false;
}

}  // namespace swish::devserver
