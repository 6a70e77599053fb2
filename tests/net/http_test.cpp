#include "engine/net/curl_transport.h"
#include "engine/net/fake_http.h"
#include "engine/net/http.h"
#include "tests/net/pump.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
namespace fs = std::filesystem;
using engine::HttpClient;
using engine::HttpError;
using engine::HttpResult;
using nettest::PumpUntil;

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A loopback web server with the answers the tests need.
class LoopbackServer {
public:
    LoopbackServer() {
        server_.Get("/hello", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content("hello " + req.get_param_value("name"), "text/plain");
        });
        server_.Post("/form", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content("a=" + req.get_param_value("a") + ";b=" + req.get_param_value("b"), "text/plain");
        });
        server_.Get("/fail", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("boom", "text/plain");
        });
        server_.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(mutex_);
            released_.wait(lock, [this] { return release_; });
            res.set_content("late", "text/plain");
        });
        server_.Get("/file", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(Payload(), "application/octet-stream");
        });
        // No length: the client cannot know the total, so progress never reads 100 %.
        server_.Get("/chunked", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("application/octet-stream", [](size_t offset, httplib::DataSink& sink) {
                const std::string body = Payload();
                if (offset >= body.size()) {
                    sink.done();
                    return true;
                }
                size_t n = std::min<size_t>(16384, body.size() - offset);
                return sink.write(body.data() + offset, n);
            });
        });
        // Promises 100000 bytes, sends 1000 and drops the connection.
        server_.Get("/broken", [](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(100000, "application/octet-stream",
                                     [](size_t offset, size_t, httplib::DataSink& sink) {
                                         if (offset > 0) return false;
                                         std::string part(1000, 'x');
                                         return sink.write(part.data(), part.size());
                                     });
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~LoopbackServer() {
        {
            std::lock_guard lock(mutex_);
            release_ = true;
        }
        released_.notify_all();
        server_.stop();
        thread_.join();
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    static std::string Payload() {
        std::string s(200000, '\0');
        for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<char>('a' + i % 26);
        return s;
    }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable released_;
    bool release_ = false;
};

// A port nobody listens on: bound once to learn a free number, then released.
int RefusedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
    socklen_t len = sizeof(addr);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

class HttpTest : public ::testing::Test {
protected:
    void SetUp() override { engine::MainThread::Drain(); }
    // The transport is declared after the server so it closes first.
    LoopbackServer server;
    HttpClient client{std::make_shared<engine::CurlTransport>()};

    // Runs one request to completion and returns its result.
    template <class Start>
    HttpResult Await(Start start) {
        std::optional<HttpResult> got;
        start([&](const HttpResult& r) { got = r; });
        EXPECT_TRUE(PumpUntil([&] { return got.has_value(); }));
        return got.value_or(HttpResult{HttpError::Other, "no answer", 0, {}});
    }
};

TEST_F(HttpTest, GetDeliversStatusAndBodyOnTheMainThread) {
    bool onMain = false;
    auto r = Await([&](auto done) {
        client.Get(server.Url("/hello?name=" + engine::PercentEncode("a b&c")), [&, done](const HttpResult& res) {
            onMain = engine::MainThread::IsCurrent();
            done(res);
        });
    });
    EXPECT_TRUE(r.ok()) << r.ErrorText();
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.text(), "hello a b&c");
    EXPECT_TRUE(onMain);
}

TEST_F(HttpTest, PostFormSendsEncodedFields) {
    auto r = Await([&](auto done) { client.PostForm(server.Url("/form"), {{"a", "1 2"}, {"b", "x=y&z"}}, done); });
    EXPECT_TRUE(r.ok()) << r.ErrorText();
    EXPECT_EQ(r.text(), "a=1 2;b=x=y&z");
}

TEST_F(HttpTest, ServerErrorKeepsStatusAndBodyApartFromTransportErrors) {
    auto r = Await([&](auto done) { client.Get(server.Url("/fail"), done); });
    EXPECT_FALSE(r.ok());
    EXPECT_FALSE(r.transportFailed());
    EXPECT_EQ(r.status, 500);
    EXPECT_EQ(r.text(), "boom");
    EXPECT_EQ(r.ErrorText(), "HTTP 500");
}

TEST_F(HttpTest, RefusedConnectionIsATransportError) {
    auto r = Await([&](auto done) { client.Get("http://127.0.0.1:" + std::to_string(RefusedPort()) + "/x", done); });
    EXPECT_EQ(r.error, HttpError::Connect) << r.ErrorText();
    EXPECT_EQ(r.status, 0);
}

TEST_F(HttpTest, SlowAnswerTimesOut) {
    engine::HttpOptions options;
    options.timeoutSeconds = 0.3;
    auto r = Await([&](auto done) { client.Get(server.Url("/slow"), done, options); });
    EXPECT_EQ(r.error, HttpError::Timeout) << r.ErrorText();
    EXPECT_EQ(r.status, 0);
}

TEST_F(HttpTest, CancelDropsTheHandlerAndEndsTheRequest) {
    bool called = false;
    auto req = client.Get(server.Url("/slow"), [&](const HttpResult&) { called = true; });
    req->Cancel();
    ASSERT_TRUE(PumpUntil([&] { return req->isDone(); }));
    EXPECT_FALSE(called);
    EXPECT_EQ(req->result().error, HttpError::Cancelled);
}

class DownloadTest : public HttpTest {
protected:
    void SetUp() override {
        HttpTest::SetUp();
        dir = fs::temp_directory_path() / ("swish-dl-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(DownloadTest, CompletesWithTheWholeFileAndRisingProgress) {
    // Both with a known length and without one: completion is the done call either way.
    for (std::string path : {"/file", "/chunked"}) {
        SCOPED_TRACE(path);
        fs::path target = dir / "sub" / "out.bin";
        fs::remove(target);
        std::vector<std::pair<int64_t, int64_t>> progress;
        auto r = Await([&](auto done) {
            client.Download(server.Url(path), target, [&](int64_t got, int64_t total) { progress.emplace_back(got, total); },
                            done);
        });
        EXPECT_TRUE(r.ok()) << r.ErrorText();
        EXPECT_EQ(ReadAll(target), LoopbackServer::Payload());
        EXPECT_FALSE(fs::exists(target.string() + ".part"));
        ASSERT_FALSE(progress.empty());
        for (size_t i = 1; i < progress.size(); ++i) EXPECT_GE(progress[i].first, progress[i - 1].first);
        if (path == "/chunked") {
            EXPECT_EQ(progress.back().second, -1);
        }
    }
}

TEST_F(DownloadTest, FailureLeavesNoPartialFileAndKeepsTheOldOne) {
    struct Case {
        std::string url;
        HttpError error;
        int status;
    };
    const Case cases[] = {
        {"/broken", HttpError::Io, 0},
        {"/fail", HttpError::None, 500},
        {"/missing", HttpError::None, 404},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        fs::path target = dir / "keep.txt";
        std::ofstream(target) << "old";
        auto r = Await([&](auto done) { client.Download(server.Url(c.url), target, nullptr, done); });
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.error, c.error) << r.ErrorText();
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(ReadAll(target), "old");
        EXPECT_FALSE(fs::exists(target.string() + ".part"));
    }
}

TEST(FakeHttp, AnswersRoutesAndRecordsRequests) {
    engine::MainThread::Drain();
    auto fake = std::make_shared<engine::FakeHttpTransport>();
    fake->On("http://res.test/files.txt", {200, "list", HttpError::None, {}});
    fake->On("http://res.test/lua/*", [](const engine::FakeHttpTransport::Request& r) {
        return engine::FakeHttpTransport::Response{200, "script " + r.path.substr(20), HttpError::None, {}};
    });
    fake->On("http://down.test/*", {0, {}, HttpError::Dns, "no such host"});
    HttpClient client(fake);

    std::vector<std::string> got;
    client.Get("http://res.test/files.txt?ver=1.0", [&](const HttpResult& r) { got.push_back(r.text()); });
    client.Get("http://res.test/lua/Main.lua", [&](const HttpResult& r) { got.push_back(r.text()); });
    client.Get("http://res.test/other", [&](const HttpResult& r) { got.push_back(std::to_string(r.status)); });
    client.Get("http://down.test/x", [&](const HttpResult& r) { got.push_back(r.ErrorText()); });
    client.PostForm("http://res.test/lua/post", {{"k", "v w"}}, {});
    EXPECT_TRUE(got.empty()) << "answers wait for the main thread";
    engine::MainThread::Drain();
    EXPECT_EQ(got, (std::vector<std::string>{"list", "script Main.lua", "404", "host not found: no such host"}));

    auto reqs = fake->requests();
    ASSERT_EQ(reqs.size(), 5u);
    EXPECT_EQ(reqs[0].query, "ver=1.0");
    EXPECT_EQ(reqs[4].form, (engine::FormFields{{"k", "v w"}}));
    EXPECT_EQ(fake->CountRequests("http://res.test/files.txt"), 1);
}

TEST(FakeHttp, HeldRequestsCanBeCancelledAndReportProgressInChunks) {
    engine::MainThread::Drain();
    auto fake = std::make_shared<engine::FakeHttpTransport>();
    fake->On("http://f.test/a", {200, "0123456789", HttpError::None, {}});
    fake->SetChunkSize(4);
    fake->Hold(true);
    HttpClient client(fake);
    fs::path target = fs::temp_directory_path() / ("swish-fake-" + std::to_string(::getpid()) + ".bin");
    std::vector<int64_t> progress;
    bool done = false, cancelledDone = false;
    auto kept = client.Download("http://f.test/a", target, [&](int64_t got, int64_t) { progress.push_back(got); },
                                [&](const HttpResult& r) { done = r.ok(); });
    auto dropped = client.Get("http://f.test/a", [&](const HttpResult&) { cancelledDone = true; });
    EXPECT_EQ(fake->pending(), 2u);
    dropped->Cancel();
    EXPECT_EQ(fake->Release(), 2);
    engine::MainThread::Drain();
    EXPECT_TRUE(done);
    EXPECT_FALSE(cancelledDone);
    EXPECT_TRUE(kept->isDone());
    EXPECT_EQ(progress, (std::vector<int64_t>{4, 8, 10}));
    EXPECT_EQ(ReadAll(target), "0123456789");
    fs::remove(target);
}

TEST(PercentEncoding, KeepsUnreservedAndEncodesTheRest) {
    EXPECT_EQ(engine::PercentEncode("aZ09-_.~"), "aZ09-_.~");
    EXPECT_EQ(engine::PercentEncode("a b&c=d/é"), "a%20b%26c%3Dd%2F%C3%A9");
    EXPECT_EQ(engine::PercentDecode("a%20b+c%2f%zz"), "a b c/%zz");
    EXPECT_EQ(engine::EncodeForm({{"x y", "1"}, {"z", ""}}), "x%20y=1&z=");
}

}  // namespace
