/*
 * Tests the HTTP client on three kinds of transport: curl against a real loopback server, a stub
 * that only stores its jobs, and a fake with scripted answers. Results reach the handlers through
 * the main-thread queue, so the tests drain that queue or run world frames until an answer is
 * there. The server fixture turns the callback into a returned result, and the download fixture
 * adds a directory for each test. One route blocks its server thread on a gate, which has to open
 * before the server stops; the destructor and the member order see to that.
 */
#include "engine/core/game_object.h"
#include "engine/net/curl_transport.h"
#include "engine/net/fake_http.h"
#include "engine/net/http.h"
#include "tests/net/loopback_server.h"
#include "tests/net/pump.h"
#include "engine/testing/world.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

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

// Binary mode keeps the bytes as they are, so the result can be compared with a payload byte for
// byte. A file that is missing reads as an empty string, the same as an empty one.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A loopback web server with the answers the tests need.
class TestServer {
public:
    TestServer() {
        httplib::Server& server_ = loopback_.server();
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
        // Holds the server's handler thread at the gate until the destructor opens it, so within a
        // test this route gives no answer. The wait checks release_ first, so a handler that
        // arrives after the opening passes straight through.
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
            // httplib calls the provider again with the offset moved on by what was written, until
            // done() is called. The 200000 bytes go out as 12 pieces of 16384 and a last one of
            // 3392; the call at offset 200000 then ends the body.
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
                                         // The first call writes 1000 bytes, so the second comes
                                         // with offset 1000. Returning false makes httplib give up
                                         // the connection with 99000 promised bytes still owed.
                                         if (offset > 0) return false;
                                         std::string part(1000, 'x');
                                         return sink.write(part.data(), part.size());
                                     });
        });
        // Comes after the last route, since routes must be set before the server listens. The
        // outcome is stored here and asserted in the fixture's SetUp.
        started_ = loopback_.Start();
    }
    // Before the server stops: a /slow handler still waiting would hold the stop.
    ~TestServer() {
        {
            // The flag changes under the mutex so that a handler between its check and its sleep
            // cannot miss the wake-up.
            std::lock_guard lock(mutex_);
            release_ = true;
        }
        released_.notify_all();
    }
    bool started() const { return started_; }
    std::string Url(const std::string& path) const { return loopback_.Url(path); }
    // The alphabet repeated over 200000 bytes, the same on each call, so the routes and the checks
    // can build it independently. Letters that change with the position let a comparison notice a
    // lost or doubled piece, which a constant fill would show only by its length.
    static std::string Payload() {
        std::string s(200000, '\0');
        for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<char>('a' + i % 26);
        return s;
    }

private:
    std::mutex mutex_;
    std::condition_variable released_;
    bool release_ = false;
    bool started_ = false;
    nettest::LoopbackServer<> loopback_;  // last: it stops first, while the gate above lives
};

// A port nobody listens on: bound once to learn a free number, then released.
// A loopback port bound but not listening: connects to it are refused. The socket stays open
// while the test runs, so no other process on the machine can take the port meanwhile.
class RefusedPort {
public:
    RefusedPort() : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        // The zeroed port number asks the kernel for a free one; getsockname then reads back which
        // one it gave, in network byte order.
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
        socklen_t len = sizeof(addr);
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
    }
    ~RefusedPort() { ::close(fd_); }
    // The object owns the descriptor, and a copy would close it a second time.
    RefusedPort(const RefusedPort&) = delete;
    RefusedPort& operator=(const RefusedPort&) = delete;
    int port() const { return port_; }

private:
    int fd_;
    int port_ = 0;
};

// gtest builds a new fixture for each test, so the server, its gate and the client are not shared
// between tests.
class HttpTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Runs off what earlier tests left in the main-thread queue, so that it cannot run in the
        // middle of this one.
        engine::MainThread::Drain();
        // A fatal failure in SetUp makes gtest skip the test body, so no test goes on with a
        // server that did not start.
        ASSERT_TRUE(server.started());
    }
    // The transport is declared after the server so it closes first.
    TestServer server;
    HttpClient client{std::make_shared<engine::CurlTransport>()};

    // Runs one request to completion and returns its result.
    template <class Start>
    HttpResult Await(Start start) {
        // Stays empty until the handler has run, which is what the pump waits for; a result that
        // holds an error counts as an answer too. The handler runs inside the pump's drain, on
        // this thread, so no lock is needed.
        std::optional<HttpResult> got;
        start([&](const HttpResult& r) { got = r; });
        EXPECT_TRUE(PumpUntil([&] { return got.has_value(); }));
        // When the wait runs out, the expectation above has already failed. The substitute result
        // lets the caller go on to its own checks instead of reading an empty optional.
        return got.value_or(HttpResult{HttpError::Other, "no answer", 0, {}});
    }
};

TEST_F(HttpTest, GetDeliversStatusAndBodyOnTheMainThread) {
    bool onMain = false;
    auto r = Await([&](auto done) {
        // The name is sent as a%20b%26c. Left bare, the ampersand would start a new parameter and
        // cut the name short.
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
    // The value x=y&z contains both separators of a form body, so it comes back whole only when
    // the client encodes it.
    auto r = Await([&](auto done) { client.PostForm(server.Url("/form"), {{"a", "1 2"}, {"b", "x=y&z"}}, done); });
    EXPECT_TRUE(r.ok()) << r.ErrorText();
    EXPECT_EQ(r.text(), "a=1 2;b=x=y&z");
}

TEST_F(HttpTest, ServerErrorKeepsStatusAndBodyApartFromTransportErrors) {
    auto r = Await([&](auto done) { client.Get(server.Url("/fail"), done); });
    // A 500 is still an answer from the server: ok() is false, but so is transportFailed(), and
    // the status and body can be read.
    EXPECT_FALSE(r.ok());
    EXPECT_FALSE(r.transportFailed());
    EXPECT_EQ(r.status, 500);
    EXPECT_EQ(r.text(), "boom");
    EXPECT_EQ(r.ErrorText(), "HTTP 500");
}

TEST_F(HttpTest, RefusedConnectionIsATransportError) {
    const RefusedPort refused;
    auto r = Await([&](auto done) { client.Get("http://127.0.0.1:" + std::to_string(refused.port()) + "/x", done); });
    EXPECT_EQ(r.error, HttpError::Connect) << r.ErrorText();
    // A transport error leaves the status at 0, so it cannot be taken for a server's answer.
    EXPECT_EQ(r.status, 0);
}

TEST_F(HttpTest, SlowAnswerTimesOut) {
    engine::HttpOptions options;
    // The route answers only when the fixture is torn down, so even this short limit is sure to
    // run out first.
    options.timeoutSeconds = 0.3;
    auto r = Await([&](auto done) { client.Get(server.Url("/slow"), done, options); });
    EXPECT_EQ(r.error, HttpError::Timeout) << r.ErrorText();
    EXPECT_EQ(r.status, 0);
}

TEST_F(HttpTest, CancelDropsTheHandlerAndEndsTheRequest) {
    bool called = false;
    auto req = client.Get(server.Url("/slow"), [&](const HttpResult&) { called = true; });
    req->Cancel();
    // The dropped handler cannot signal the end, so the wait is on the request itself.
    ASSERT_TRUE(PumpUntil([&] { return req->isDone(); }));
    EXPECT_FALSE(called);
    EXPECT_EQ(req->result().error, HttpError::Cancelled);
}

// A transport that only keeps its jobs, to see what the client asks of it.
struct KeptJobs : engine::HttpTransport {
    // Jobs stay here unanswered until the test calls finish on them. Shared ownership lets the
    // test read a job's cancelled flag after the client has handed the job over.
    std::vector<std::shared_ptr<engine::HttpJob>> jobs;
    void Start(std::shared_ptr<engine::HttpJob> job) override { jobs.push_back(std::move(job)); }
};

// A stalled transfer gives no callback to notice its owner is gone: the client aborts it in the
// frame the owner goes (the same frame for a deferred destroy as for an immediate one).
TEST(HttpOwner, ADeadOwnersTransferIsAbortedInTheFrameItGoes) {
    engine::testing::World world;
    for (bool immediate : {false, true}) {
        SCOPED_TRACE(immediate ? "DestroyImmediate" : "Destroy");
        // A new transport and client for each pass, so that jobs[0] is this pass's request.
        auto transport = std::make_shared<KeptJobs>();
        HttpClient client(transport);
        auto* owner = engine::GameObject::Create("Owner");
        engine::HttpOptions options;
        options.owner = owner;
        bool called = false;
        auto req = client.Get("http://stalled.test/x", [&](const HttpResult&) { called = true; }, options);
        // Frames with a living owner must leave the transfer alone, which shows that the later
        // abort comes from the destroy.
        world.Frames(3);
        ASSERT_EQ(transport->jobs.size(), 1u);
        EXPECT_FALSE(transport->jobs[0]->cancelled);
        if (immediate) engine::DestroyImmediate(owner);
        else engine::Destroy(owner);
        world.Frame();
        EXPECT_TRUE(transport->jobs[0]->cancelled);
        EXPECT_TRUE(req->cancelled());
        // The transport then ends the job; the handler stays dropped.
        transport->jobs[0]->finish(HttpResult{HttpError::Cancelled, {}, 0, {}});
        world.Frame();
        EXPECT_TRUE(req->isDone());
        EXPECT_FALSE(called);
    }
}

// A certificate for 127.0.0.1 and its key, written as PEM files for an https test server that
// a CurlTransport trusts through CurlOptions::caFile.
struct SelfSignedCertificate {
    fs::path certFile, keyFile;
    explicit SelfSignedCertificate(const fs::path& dir) : certFile(dir / "cert.pem"), keyFile(dir / "key.pem") {
        EVP_PKEY* key = EVP_EC_gen("P-256");
        X509* cert = X509_new();
        // The version field counts from zero: 2 stands for X.509 version 3, the one that allows
        // extensions.
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        // Both offsets are in seconds from now: the certificate is valid from an hour ago until a
        // day ahead.
        X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        // Issuer and subject are the same name, and the certificate is signed with its own key
        // below. It is therefore its own authority, and one file can serve as both the server's
        // certificate and the client's trust root.
        X509_set_issuer_name(cert, name);
        X509V3_CTX ctx;
        X509V3_set_ctx_nodb(&ctx);
        X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
        // The client connects to an address and not to a host name, so the subject alternative
        // name needs an IP entry. CA:TRUE and keyCertSign let the certificate act as issuer, and
        // digitalSignature lets the same key serve the handshake.
        const std::pair<int, const char*> extensions[] = {{NID_subject_alt_name, "IP:127.0.0.1"},
                                                          {NID_basic_constraints, "critical,CA:TRUE"},
                                                          {NID_key_usage, "critical,digitalSignature,keyCertSign"}};
        for (const auto& [nid, value] : extensions) {
            X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
            // The -1 appends at the end. The certificate stores its own copy, so ext has to be
            // freed in each round.
            X509_add_ext(cert, ext, -1);
            X509_EXTENSION_free(ext);
        }
        // Signing comes last because the signature covers the fields and extensions set above; a
        // later change would make it invalid.
        X509_sign(cert, key, EVP_sha256());
        std::FILE* c = std::fopen(certFile.c_str(), "w");
        PEM_write_X509(c, cert);
        std::fclose(c);
        std::FILE* k = std::fopen(keyFile.c_str(), "w");
        // With no cipher and no passphrase the key is written in plain PEM, so the server can load
        // it without a prompt.
        PEM_write_PrivateKey(k, key, nullptr, nullptr, 0, nullptr, nullptr);
        std::fclose(k);
        X509_free(cert);
        EVP_PKEY_free(key);
    }
};

// What went over TLS (a uid, for one) must not go out again in the clear.
TEST(HttpRedirect, FromHttpsToHttpIsRefused) {
    engine::MainThread::Drain();
    // The process id keeps test runs at the same time out of each other's files.
    fs::path dir = fs::temp_directory_path() / ("swish-tls-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    SelfSignedCertificate cert(dir);
    // Counted on the plain server's thread and read on the test's thread, hence atomic.
    std::atomic<int> caught{0};
    nettest::LoopbackServer<> plain;
    nettest::LoopbackServer<httplib::SSLServer> tls(cert.certFile.c_str(), cert.keyFile.c_str());
    plain.server().Get("/catch", [&](const httplib::Request&, httplib::Response& res) {
        ++caught;
        res.set_content("caught", "text/plain");
    });
    plain.server().Get("/up", [&](const httplib::Request&, httplib::Response& res) {
        // The target is built when a request comes in, not when the route is set, because the port
        // is known only after Start.
        res.set_redirect(tls.Url("/hello"));
    });
    tls.server().Get("/hello", [](const httplib::Request&, httplib::Response& res) { res.set_content("hello", "text/plain"); });
    tls.server().Get("/down", [&](const httplib::Request&, httplib::Response& res) {
        res.set_redirect(plain.Url("/catch?uid=5"));
    });
    tls.server().Get("/across", [&](const httplib::Request&, httplib::Response& res) {
        res.set_redirect(tls.Url("/hello"));
    });
    ASSERT_TRUE(plain.Start());
    ASSERT_TRUE(tls.Start());
    HttpClient client(std::make_shared<engine::CurlTransport>(engine::CurlOptions{cert.certFile.string()}));

    struct Case {
        std::string url;
        HttpError error;
        std::string body;
    };
    // Of the three redirects only the step down from https to http is refused. Staying on https,
    // or moving up to it, is followed to the target.
    const Case cases[] = {
        {tls.Url("/down"), HttpError::Tls, ""},
        {tls.Url("/across"), HttpError::None, "hello"},
        {plain.Url("/up"), HttpError::None, "hello"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        std::optional<HttpResult> got;
        client.Get(c.url, [&](const HttpResult& r) { got = r; });
        ASSERT_TRUE(PumpUntil([&] { return got.has_value(); }));
        EXPECT_EQ(got->error, c.error) << got->ErrorText();
        EXPECT_EQ(got->text(), c.body);
        // A failed handshake could carry the same error code, so the text is checked as well: it
        // shows that the redirect was the cause.
        if (c.error == HttpError::Tls) {
            EXPECT_EQ(got->ErrorText(), "tls: redirect from https to http refused");
        }
    }
    // The error alone would not prove that nothing was sent. A count of zero shows that the
    // request with the uid never reached the plain server.
    EXPECT_EQ(caught, 0);
    fs::remove_all(dir);
}

// Adds a directory for each test, named by process id and test name, so tests running side by side
// do not share files. SetUp also clears it, since a run that died before TearDown may have left
// files under the same name.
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
        // The test never creates the folder sub, so on the first pass the download has to make it.
        fs::path target = dir / "sub" / "out.bin";
        // The first pass leaves its file behind; kept, it could let the second pass succeed on old
        // bytes.
        fs::remove(target);
        std::vector<std::pair<int64_t, int64_t>> progress;
        auto r = Await([&](auto done) {
            client.Download(server.Url(path), target, [&](int64_t got, int64_t total) { progress.emplace_back(got, total); },
                            done);
        });
        EXPECT_TRUE(r.ok()) << r.ErrorText();
        EXPECT_EQ(ReadAll(target), TestServer::Payload());
        EXPECT_FALSE(fs::exists(target.string() + ".part"));
        ASSERT_FALSE(progress.empty());
        // A repeated count is allowed, a falling one is not.
        for (size_t i = 1; i < progress.size(); ++i) EXPECT_GE(progress[i].first, progress[i - 1].first);
        if (path == "/chunked") {
            // The total is -1 when the length is unknown, as it is for a chunked answer.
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
    // A body cut off after 1000 of 100000 bytes is a transport error with status 0. The 500 and
    // the 404 are complete answers, so their error stays None and the status alone tells of the
    // failure. No route exists for /missing, hence the 404.
    const Case cases[] = {
        {"/broken", HttpError::Io, 0},
        {"/fail", HttpError::None, 500},
        {"/missing", HttpError::None, 404},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        fs::path target = dir / "keep.txt";
        // The unnamed stream closes at the end of this statement, so the old text is on disk
        // before the download starts.
        std::ofstream(target) << "old";
        auto r = Await([&](auto done) { client.Download(server.Url(c.url), target, nullptr, done); });
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.error, c.error) << r.ErrorText();
        EXPECT_EQ(r.status, c.status);
        // The error answers have bodies too, such as boom for /fail, and these must not end up in
        // the target.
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
    // Status 0 together with an error plays a transport failure, where no server has answered.
    fake->On("http://down.test/*", {0, {}, HttpError::Dns, "no such host"});
    HttpClient client(fake);

    std::vector<std::string> got;
    client.Get("http://res.test/files.txt?ver=1.0", [&](const HttpResult& r) { got.push_back(r.text()); });
    client.Get("http://res.test/lua/Main.lua", [&](const HttpResult& r) { got.push_back(r.text()); });
    // No route matches this address, and the fake answers with a 404.
    client.Get("http://res.test/other", [&](const HttpResult& r) { got.push_back(std::to_string(r.status)); });
    client.Get("http://down.test/x", [&](const HttpResult& r) { got.push_back(r.ErrorText()); });
    // Matches the lua route but has an empty handler, so five requests leave only four entries in
    // got.
    client.PostForm("http://res.test/lua/post", {{"k", "v w"}}, {});
    EXPECT_TRUE(got.empty()) << "answers wait for the main thread";
    engine::MainThread::Drain();
    EXPECT_EQ(got, (std::vector<std::string>{"list", "script Main.lua", "404", "host not found: no such host"}));

    auto reqs = fake->requests();
    ASSERT_EQ(reqs.size(), 5u);
    // The query is recorded apart from the address, which is why the count below finds the request
    // without ?ver=1.0.
    EXPECT_EQ(reqs[0].query, "ver=1.0");
    EXPECT_EQ(reqs[4].form, (engine::FormFields{{"k", "v w"}}));
    EXPECT_EQ(fake->CountRequests("http://res.test/files.txt"), 1);
}

TEST(FakeHttp, HeldRequestsCanBeCancelledAndReportProgressInChunks) {
    engine::MainThread::Drain();
    auto fake = std::make_shared<engine::FakeHttpTransport>();
    fake->On("http://f.test/a", {200, "0123456789", HttpError::None, {}});
    // The 10-byte body in chunks of 4 gives running totals of 4, 8 and 10.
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
    // A cancelled request keeps its place among the held ones, so the release still counts two;
    // only its handler is left out.
    EXPECT_EQ(fake->Release(), 2);
    engine::MainThread::Drain();
    EXPECT_TRUE(done);
    EXPECT_FALSE(cancelledDone);
    EXPECT_TRUE(kept->isDone());
    EXPECT_EQ(progress, (std::vector<int64_t>{4, 8, 10}));
    EXPECT_EQ(ReadAll(target), "0123456789");
    fs::remove(target);
}

// Stopping before the listen loop ran left that loop running for ever (and the join hanging).
TEST(LoopbackServerFixture, StopsRightAfterStart) {
    // A race between start and stop may show only now and then, so the pass is repeated. The
    // server's destructor does the real work: it stops and joins at the end of each round, right
    // after Start.
    for (int i = 0; i < 200; ++i) {
        nettest::LoopbackServer<> server;
        ASSERT_TRUE(server.Start());
    }
}

TEST(PercentEncoding, KeepsUnreservedAndEncodesTheRest) {
    EXPECT_EQ(engine::PercentEncode("aZ09-_.~"), "aZ09-_.~");
    // The é is two bytes in UTF-8, C3 and A9, and each is encoded by itself. The slash is encoded
    // too, so the function suits single values and not whole paths.
    EXPECT_EQ(engine::PercentEncode("a b&c=d/é"), "a%20b%26c%3Dd%2F%C3%A9");
    // Decoding reads a plus as a space and accepts lowercase hex digits; %zz is no hex pair and
    // stays as it stands.
    EXPECT_EQ(engine::PercentDecode("a%20b+c%2f%zz"), "a b c/%zz");
    // A space becomes %20 here and not a plus, and an empty value keeps its equals sign.
    EXPECT_EQ(engine::EncodeForm({{"x y", "1"}, {"z", ""}}), "x%20y=1&z=");
}

}  // namespace
