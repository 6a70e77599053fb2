#include "tools/devserver/long_uri_server.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace swish::devserver {
namespace {

thread_local bool tDropAnswer = false;
constexpr int kTimeoutMs = 5000;
// The packaged library's own limit on a request line.
constexpr std::size_t kLibraryLineLimit = 8000;

bool WaitFor(int fd, short events) {
    pollfd p{fd, events, 0};
    return ::poll(&p, 1, kTimeoutMs) > 0 && (p.revents & events);
}

// The connection as httplib reads it: first the (possibly rewritten) request line, then the
// socket itself.
class LineFirstStream : public httplib::Stream {
public:
    LineFirstStream(int fd, std::string head) : fd_(fd), head_(std::move(head)) {}
    bool is_readable() const override { return at_ < head_.size() || WaitFor(fd_, POLLIN); }
    bool is_writable() const override { return WaitFor(fd_, POLLOUT); }
    ssize_t read(char* ptr, size_t size) override {
        if (at_ < head_.size()) {
            const std::size_t n = std::min(size, head_.size() - at_);
            std::memcpy(ptr, head_.data() + at_, n);
            at_ += n;
            return static_cast<ssize_t>(n);
        }
        if (!WaitFor(fd_, POLLIN)) return -1;
        return ::recv(fd_, ptr, size, 0);
    }
    ssize_t write(const char* ptr, size_t size) override {
        if (tDropAnswer || !WaitFor(fd_, POLLOUT)) return -1;
        return ::send(fd_, ptr, size, MSG_NOSIGNAL);
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override { ip = "127.0.0.1", port = 0; }
    void get_local_ip_and_port(std::string& ip, int& port) const override { ip = "127.0.0.1", port = 0; }
    socket_t socket() const override { return fd_; }

private:
    int fd_;
    std::string head_;
    std::size_t at_ = 0;
};

// Bytes up to and including the first "\r\n" (or whatever came, when the peer stopped or the
// line outgrew the limit).
std::string ReadHead(int fd, std::size_t limit, bool& lineComplete) {
    std::string head;
    char buf[4096];
    lineComplete = false;
    while (head.size() <= limit) {
        if (!WaitFor(fd, POLLIN)) break;
        const ssize_t n = ::recv(fd, buf, sizeof buf, MSG_PEEK);
        if (n <= 0) break;
        const std::string_view got(buf, static_cast<std::size_t>(n));
        const auto eol = got.find("\r\n");
        // Take the line only, leaving the headers on the socket for the library.
        const std::size_t take = eol == std::string_view::npos ? got.size() : eol + 2;
        if (::recv(fd, buf, take, 0) != static_cast<ssize_t>(take)) break;
        head.append(buf, take);
        if (eol != std::string_view::npos) {
            lineComplete = true;
            break;
        }
    }
    return head;
}

}  // namespace

void LongUriServer::DropAnswer() { tDropAnswer = true; }

std::optional<std::string> LongUriServer::TakeLongTarget(const httplib::Request& req) {
    auto it = req.params.find(TOKEN_KEY);
    if (it == req.params.end()) return std::nullopt;
    std::lock_guard lock(mutex_);
    auto found = longTargets_.find(it->second);
    if (found == longTargets_.end()) return std::nullopt;
    std::string target = std::move(found->second);
    longTargets_.erase(found);
    return target;
}

// "GET /a/b?<long query> HTTP/1.1\r\n" -> "GET /a/b?__long_uri=N HTTP/1.1\r\n".
std::string LongUriServer::Shorten(const std::string& line) {
    const auto sp1 = line.find(' ');
    const auto sp2 = line.rfind(' ');
    if (sp1 == std::string::npos || sp2 <= sp1) return line;
    const std::string target = line.substr(sp1 + 1, sp2 - sp1 - 1);
    const std::string path = target.substr(0, target.find('?'));
    std::string token;
    {
        std::lock_guard lock(mutex_);
        token = std::to_string(nextToken_++);
        longTargets_[token] = target;
    }
    return line.substr(0, sp1 + 1) + path + "?" + TOKEN_KEY + "=" + token + line.substr(sp2);
}

bool LongUriServer::process_and_close_socket(socket_t sock) {
    tDropAnswer = false;
    bool complete = false;
    std::string head = ReadHead(sock, MAX_TARGET + 64, complete);
    // Above 64 KiB the line goes to the library whole, which answers 414.
    if (complete && head.size() > kLibraryLineLimit && head.size() <= MAX_TARGET + 64) head = Shorten(head);
    LineFirstStream stream(sock, std::move(head));
    bool closed = false;
    const bool ok = process_request(stream, true, closed, nullptr);
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    tDropAnswer = false;
    return ok;
}

}  // namespace swish::devserver
