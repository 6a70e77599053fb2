/*
 * Runs a local HTTP server and a framed TCP game server side by side, with replies that can be
 * faulted on demand. A web request passes through one catch-all handler and a game frame through
 * Game::Handle; both take a matching knob, build a normal reply, bend it as the knob says and
 * record the request. Web handlers run on the HTTP library's threads, while sockets, write queues
 * and timers belong to one io thread, so outside calls reach them by posting work there. Users,
 * records, knobs and route tables are shared between the two sides under mutex_. Start opens the
 * game port before the web port, and Stop closes them in the reverse order.
 */
#include "tools/devserver/dev_server.h"
#include "tools/devserver/game_login_reward.h"
#include "tools/devserver/long_uri_server.h"
#include "tools/devserver/game_vs.h"
#include "tools/devserver/web_progression.h"

#include "src/network/frame_codec.h"
#include "tools/devserver/fault_rule.h"

#include "proto/login.pb.h"
#include "proto/vsbattle.pb.h"

#ifndef ASIO_STANDALONE
#define ASIO_STANDALONE
#endif
#include <asio.hpp>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <ctime>
#include <future>
#include <deque>
#include <set>

namespace swish::devserver {
namespace {

using Json = nlohmann::ordered_json;
using asio::ip::tcp;

int64_t NowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Formats in UTC, whatever the machine's time zone: 86400 gives "1970-01-02 00:00:00".
std::string DateText(int64_t seconds) {
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

// The whole text must be a number: "12" gives 12, while "12x", an empty text and a value too large
// for 64 bits all give 0. Callers therefore can't tell a sent 0 from a bad value.
int64_t ToInt64(const std::string& s) {
    try {
        std::size_t used = 0;
        int64_t v = std::stoll(s, &used);
        return used == s.size() ? v : 0;
    } catch (...) {
        return 0;
    }
}

// The query of a request target, keys in the order sent, values decoded.
std::vector<std::pair<std::string, std::string>> OrderedQuery(const std::string& target) {
    std::vector<std::pair<std::string, std::string>> out;
    const auto q = target.find('?');
    if (q == std::string::npos) return out;
    httplib::detail::split(target.data() + q + 1, target.data() + target.size(), '&', [&](const char* b, const char* e) {
        const std::string pair(b, e);
        // Cuts at the first '=' only, so "a=b=c" gives key "a" with value "b=c", and a bare "flag"
        // gives key "flag" with an empty value.
        const auto eq = pair.find('=');
        out.emplace_back(httplib::detail::decode_url(pair.substr(0, eq), true),
                         eq == std::string::npos ? std::string() : httplib::detail::decode_url(pair.substr(eq + 1), true));
    });
    return out;
}

// Sets a member named with dots ("group.id") to a JSON text (a plain text when it does not parse).
void SetPath(Json& j, const std::string& path, const std::string& text) {
    // Walks down one object per dot, making those that are missing. On an empty object, path
    // "group.id" with text "7" gives {"group":{"id":7}}, a number; text "abc" does not parse and
    // is stored as a string.
    Json* at = &j;
    std::size_t from = 0, dot = 0;
    while ((dot = path.find('.', from)) != std::string::npos) {
        Json& next = (*at)[path.substr(from, dot - from)];
        // A member that is missing or holds a plain value is replaced by an empty object, so the
        // next step has something to index. Whatever it held is lost.
        if (!next.is_object()) next = Json::object();
        at = &next;
        from = dot + 1;
    }
    auto parsed = Json::parse(text, nullptr, false);
    (*at)[path.substr(from)] = parsed.is_discarded() ? Json(text) : parsed;
}

// The middle row of a board or group gets a time that is no date.
void BreakRowTime(Json& j) {
    // Membership is tested before indexing because operator[] on a mutable JSON object would add
    // the missing key to the reply.
    for (Json* rows : {j.contains("ranks") ? &j["ranks"] : nullptr,
                       j.contains("group") && j["group"].contains("items") ? &j["group"]["items"] : nullptr}) {
        if (!rows || !rows->is_array() || rows->empty()) continue;
        // Integer division picks the row: five rows give index 2, four also give 2, and a single
        // row gives 0.
        Json& row = (*rows)[rows->size() / 2];
        row[row.contains("create_time") ? "create_time" : "time"] = "not a time";
    }
}

// "/api/login" gives "login", a path without a slash comes back whole, and one ending in a slash
// gives an empty name. Knobs and routes are looked up by this name, so leading folders make no
// difference.
std::string LastSegment(const std::string& path) {
    auto at = path.find_last_of('/');
    return at == std::string::npos ? path : path.substr(at + 1);
}

// A knob that answers with a "ret" other than 0.
bool SetsFailingRet(const HttpKnob& k) {
    // Compares the text, not the number: only the exact text "0" counts as success here.
    auto it = k.setKeys.find("ret");
    return it != k.setKeys.end() && it->second != "0";
}

}  // namespace

// ---------------------------------------------------------------- web server

struct DevServer::Web {
    LongUriServer server;
    std::thread thread;
};

// ---------------------------------------------------------------- game server

struct DevServer::Game {
    // Shared ownership keeps this alive: the set holds one reference and each pending read, write
    // or timer captures another, so the buffer and queue outlast a Close that happens while an
    // operation is still pending.
    struct Conn {
        explicit Conn(asio::io_context& io) : socket(io) {}
        tcp::socket socket;
        std::array<uint8_t, 65536> buffer{};
        MsgFrameReader reader;
        struct Out {
            std::string bytes;
            bool close = false;   // close the connection here
            int pauseMs = 0;      // wait this long before the next write
        };
        // The front entry is the one being sent and its bytes are the buffer asio reads from, so
        // it must stay in place until that write completes. Adding at the back does not move it.
        std::deque<Out> writes;
        // True from the start of a write until the queue is found empty, pauses included. It keeps
        // two async writes from overlapping on one socket.
        bool writing = false;
        bool closed = false;
        // 0 until a sign-in succeeds on this connection; pushes skip connections that still have
        // 0.
        int64_t uid = 0;
        // Whole frames kept back by a knob until a later reply on the same connection goes out:
        // heldMerge is put in front of that reply, heldOutOfOrder is sent after it.
        std::optional<std::string> heldOutOfOrder, heldMerge;
        bool newest = true;  // its traffic is what gameBytesIn/Out report
    };

    DevServer& owner;
    asio::io_context io;
    // Keeps io.run() from returning when nothing is pending, as when the listener is closed and no
    // client is connected. Without it the io thread would end and posted work would never run.
    asio::executor_work_guard<asio::io_context::executor_type> work{io.get_executor()};
    std::unique_ptr<tcp::acceptor> acceptor;
    // Holds the requested address at first and the bound one after Listen, so a port of 0 becomes
    // the real port and a later Listen takes that same port again.
    tcp::endpoint endpoint;
    std::set<std::shared_ptr<Conn>> conns;  // io thread only
    // Follows the size of conns, as an atomic, so openConnections can read it from another thread
    // without touching the set.
    std::atomic<int> connCount{0};
    std::thread thread;

    explicit Game(DevServer& o) : owner(o) {}

    // Runs on the caller's thread during Start, before the io thread exists, and on the io thread
    // when SetGameRefusing opens the port again.
    bool Listen(std::string* error) {
        try {
            acceptor = std::make_unique<tcp::acceptor>(io);
            acceptor->open(endpoint.protocol());
            // Lets the port be bound again while old connections from it are still winding down in
            // the system, which matters when the listener is closed and reopened.
            acceptor->set_option(tcp::acceptor::reuse_address(true));
            acceptor->bind(endpoint);
            acceptor->listen();
            endpoint = acceptor->local_endpoint();
        } catch (const std::exception& e) {
            if (error) *error = std::string("game port: ") + e.what();
            // A null acceptor means "not listening", and both Accept and SetGameRefusing test for
            // that.
            acceptor.reset();
            return false;
        }
        Accept();
        return true;
    }

    void Accept() {
        if (!acceptor) return;
        auto c = std::make_shared<Conn>(io);
        acceptor->async_accept(c->socket, [this, c](std::error_code ec) {
            if (ec == asio::error::operation_aborted || !acceptor || !acceptor->is_open()) return;  // closed listener
            if (ec) {  // a connection that went before it was taken: keep listening
                Accept();
                return;
            }
            std::error_code ignored;
            c->socket.set_option(tcp::no_delay(true), ignored);
            // Only the latest connection counts towards the byte totals, which restart from 0 for
            // it. Traffic on older connections goes on but is no longer counted.
            for (auto& other : conns) other->newest = false;
            conns.insert(c);
            ++connCount;
            owner.gameIn_ = 0;
            owner.gameOut_ = 0;
            Read(c);
            Accept();
        });
    }

    void Close(const std::shared_ptr<Conn>& c) {
        // Several paths can close the same connection, such as a failed read and a failed write.
        // The flag lets only the first one through, so connCount drops once.
        if (c->closed) return;
        c->closed = true;
        std::error_code ignored;
        c->socket.shutdown(tcp::socket::shutdown_both, ignored);
        c->socket.close(ignored);
        if (conns.erase(c)) --connCount;
    }

    void Read(const std::shared_ptr<Conn>& c) {
        c->socket.async_read_some(asio::buffer(c->buffer), [this, c](std::error_code ec, std::size_t n) {
            if (ec || c->closed) {
                Close(c);
                return;
            }
            // Frames are gathered first and handled after Feed returns, so no handler runs inside
            // the reader. Each body is copied because the callback only gets a view of it.
            std::vector<std::pair<MAIN::MsgHeader, std::string>> frames;
            auto st = c->reader.Feed(c->buffer.data(), n, [&](const MAIN::MsgHeader& h, std::string_view body) {
                frames.emplace_back(h, std::string(body));
            });
            for (auto& [h, body] : frames) Handle(c, h, body);
            // Counted once handled: a count equal to what the client sent means every answer
            // is already counted in gameBytesOut, none still being made.
            if (c->newest) owner.gameIn_ += n;
            // Frames completed before the bad bytes have been handled by now; only then is the
            // connection closed. The next read is armed last, so at most one read is outstanding
            // for each connection.
            if (st != MsgFrameReader::Status::Ok) {
                Close(c);
                return;
            }
            Read(c);
        });
    }

    // Queues bytes and starts sending if the connection is idle. The bytes are counted when
    // queued, not when sent, and nothing is counted or queued once the connection is closed.
    void Write(const std::shared_ptr<Conn>& c, std::string bytes, bool closeAfter = false, int pauseMs = 0) {
        if (c->closed) return;
        if (c->newest) owner.gameOut_ += bytes.size();
        c->writes.push_back({std::move(bytes), false, pauseMs});
        // The close is an entry of its own, so it is reached only after the bytes before it have
        // been written.
        if (closeAfter) c->writes.push_back({std::string(), true, 0});
        if (!c->writing) WriteNext(c);
    }

    void WriteNext(const std::shared_ptr<Conn>& c) {
        if (c->writes.empty() || c->closed) {
            c->writing = false;
            return;
        }
        if (c->writes.front().close) {
            // Entries queued behind the close marker are dropped unsent.
            c->writes.clear();
            Close(c);
            return;
        }
        c->writing = true;
        asio::async_write(c->socket, asio::buffer(c->writes.front().bytes), [this, c](std::error_code ec, std::size_t) {
            if (ec) {
                Close(c);
                return;
            }
            // Read before the pop, which destroys the entry holding it.
            const int pause = c->writes.front().pauseMs;
            c->writes.pop_front();
            if (pause <= 0) {
                WriteNext(c);
                return;
            }
            // Keeps the two halves of a split frame in separate reads on the other side.
            ++owner.delayed_;
            auto timer = std::make_shared<asio::steady_timer>(io, std::chrono::milliseconds(pause));
            // The handler holds the timer's own pointer, since destroying a timer cancels its
            // wait. During the pause "writing" stays true, so other writes only join the queue.
            timer->async_wait([this, c, timer](std::error_code) {
                --owner.delayed_;
                WriteNext(c);
            });
        });
    }

    // Callers pass type 2 for the reply to a request, with that request's session as id, and type
    // 3 for a push.
    std::string Frame(uint64_t id, uint32_t type, const std::string& name, const std::string& body) {
        MAIN::MsgHeader h;
        h.set_session(id);
        h.set_type(type);
        h.set_name(name);
        std::string out;
        EncodeFrame(h, body, out);
        return out;
    }

    // Makes the reply body for one request and applies its effects, such as signing the connection
    // in. "ret" is the result a knob forces, if any.
    std::string Body(const std::shared_ptr<Conn>& c, const std::string& route, const std::string& req,
                     std::optional<int32_t> ret) {
        const int32_t r = ret.value_or(0);
        GameRoute added;
        {
            // The route is copied out and called after the lock is released, so it can itself call
            // DevServer methods that take mutex_.
            std::lock_guard lock(owner.mutex_);
            auto it = owner.gameRoutes_.find(route);
            if (it != owner.gameRoutes_.end()) added = it->second;
        }
        // An added route wins over the built-in reply of the same name. It receives the forced ret
        // and decides itself what to do with it.
        if (added)
            return added(GameCall{req, c->uid, owner.options_.clock ? owner.options_.clock() : NowSeconds(), ret});
        if (route == "Login.Signin") {
        Login::SigninReq in;
            in.ParseFromString(req);
            Login::SigninResp out;
            int32_t code = in.uid() > 0 ? 0 : 1;
            // The forced code replaces the computed one before the test below, so a forced failure
            // leaves the connection's uid as it was and counts no sign-in.
            if (ret) code = *ret;
            if (code == 0) {
                c->uid = static_cast<int64_t>(in.uid());
                std::lock_guard lock(owner.mutex_);
                auto& u = owner.users_[c->uid];
                u.uid = c->uid;
                ++u.signins;
            }
            out.set_ret(code);
            return out.SerializeAsString();
        }
        if (route == "Login.Login") {
            Login::LoginResp out;
            out.set_ret(r);
            for (auto& [id, on] : owner.options_.switches) {
                auto* s = out.add_switches();
                s->set_switchid(id);
                s->set_on(on);
            }
            return out.SerializeAsString();
        }
        // The Ping and Time replies are built without a ret, so a knob's forced ret does not show
        // in them.
        if (route == "Login.Ping") return Login::PingResp().SerializeAsString();
        if (route == "Login.Time") {
            Login::TimeResp out;
            out.set_time(static_cast<uint64_t>(owner.options_.clock ? owner.options_.clock() : NowSeconds()));
            return out.SerializeAsString();
        }
        if (route == "VsBattle.Result") {
            VsBattle::ResultResp out;
            out.set_ret(r);
            out.set_win(1);
            out.set_trophy(10);
            return out.SerializeAsString();
        }
        if (route == "VsBattle.Sync") {
            VsBattle::SyncResp out;
            out.set_ret(r);
            out.set_time(static_cast<uint64_t>(owner.options_.clock ? owner.options_.clock() : NowSeconds()));
            return out.SerializeAsString();
        }
        // Every other route: a reply holding only "ret" (field 1), empty when 0.
        VsBattle::StartResp out;
        out.set_ret(r);
        return out.SerializeAsString();
    }

    // Handles one frame on the io thread: take the knob, build the reply, tell the observers,
    // record the request, then shape and send the frame.
    void Handle(const std::shared_ptr<Conn>& c, const MAIN::MsgHeader& h, const std::string& body) {
        RecordedRequest rec;
        rec.channel = "tcp";
        rec.name = h.name();
        rec.method = "FRAME";
        rec.body = body;
        rec.id = h.session();
        rec.uid = c->uid;
        // The connection has no uid yet at its first sign-in, so the record takes the uid that the
        // request asks for, whether or not it is accepted.
        if (h.name() == "Login.Signin") {
            Login::SigninReq in;
            if (in.ParseFromString(body)) rec.uid = static_cast<int64_t>(in.uid());
        }
        auto knob = owner.TakeGameKnob(h.name());
        GameKnob k = knob.value_or(GameKnob{});
        // Built even when the knob withholds or delays the reply, so a sign-in takes effect
        // although the client may see no answer.
        std::string reply = Body(c, h.name(), body, k.ret);
        std::vector<std::function<void(const GameCall&)>> after;
        {
            std::lock_guard lock(owner.mutex_);
            if (auto it = owner.gameRouteObservers_.find(h.name()); it != owner.gameRouteObservers_.end()) after = it->second;
        }
        // Observers run before the reply is sent but after it is built, so after a successful
        // sign-in they already see the new uid. They work on a copied list, outside the lock.
        for (auto& fn : after)
            fn(GameCall{body, c->uid, owner.options_.clock ? owner.options_.clock() : NowSeconds(), k.ret});
        // Comes before the withhold test so an unanswered request is recorded too. WaitFor can
        // therefore wake before the reply has left.
        owner.Record(std::move(rec));
        if (k.withhold) return;

        // Moves the id away from the one the client is waiting for: session 5 is answered as
        // 1000005.
        uint64_t id = k.unknownId ? h.session() + 1000000 : h.session();
        std::string frame;
        if (k.badHeader) {
            // Tag of field 31 with wire type 7: no parser takes it.
            std::string header = "\xFF\x01\x07";
            // The layout is two bytes of total length, two of header length, the header, two of
            // body length, then the body. The total leaves out its own two bytes: this 3-byte
            // header with a 10-byte reply gives 4 + 3 + 10 = 17.
            frame.push_back(0);
            frame.push_back(static_cast<char>(4 + header.size() + reply.size()));
            frame.push_back(0);
            frame.push_back(static_cast<char>(header.size()));
            frame += header;
            frame.push_back(static_cast<char>(reply.size() >> 8));
            frame.push_back(static_cast<char>(reply.size() & 0xFF));
            frame += reply;
        } else {
            frame = Frame(id, 2, h.name(), reply);
            if (k.lengthMismatch) {
                // One byte more than 4 + H + B says, and that byte sent too: the frame is whole
                // but its lengths disagree.
                const std::size_t n = ((static_cast<uint8_t>(frame[0]) << 8) | static_cast<uint8_t>(frame[1])) + 1;
                // Both bytes are written back because adding one can carry: 00 FF becomes 01 00.
                frame[0] = static_cast<char>(n >> 8);
                frame[1] = static_cast<char>(n & 0xFF);
                frame.push_back('\0');
            }
        }
        // Both copies form one buffer. Together with a split, the cut falls exactly between them,
        // so the client gets two whole frames 20 ms apart.
        if (k.twice) frame += frame;

        // Captures copies of the frame and knob because it may run later from a timer. When
        // several knobs are set, closing mid-frame wins, then merge, then out of order; the first
        // two tests that match return early.
        auto send = [this, c, frame, k]() mutable {
            if (k.closeMidFrame) {
                Write(c, frame.substr(0, frame.size() / 2), true);
                return;
            }
            if (k.merge) {
                // Nothing is sent now. The frame waits for the next reply on this connection that
                // reaches the code below; pushes go straight to Write and do not release it.
                c->heldMerge = frame;
                return;
            }
            if (k.outOfOrder) {
                c->heldOutOfOrder = frame;
                return;
            }
            if (c->heldMerge) {
                // The held frame goes first and both leave in one write, so one read on the other
                // side may hold two frames.
                frame = *c->heldMerge + frame;
                c->heldMerge.reset();
            }
            if (k.split && frame.size() > 1) {
                const std::size_t half = frame.size() / 2;
                // The pause belongs to the first half, so the second waits in the queue for 20 ms:
                // a 21-byte frame goes out as 10 bytes and then 11.
                Write(c, frame.substr(0, half), false, 20);
                Write(c, frame.substr(half));
            } else {
                Write(c, frame);
            }
            if (c->heldOutOfOrder) {
                // Sent after the newer reply, which gives the swapped order: requests A and B are
                // answered B, then A.
                Write(c, *c->heldOutOfOrder);
                c->heldOutOfOrder.reset();
            }
        };
        // Only this reply waits; requests arriving meanwhile on the same connection are answered
        // at once. A delay of 0.5 becomes 500 ms.
        if (k.delaySeconds > 0) {
            ++owner.delayed_;
            auto timer = std::make_shared<asio::steady_timer>(
                io, std::chrono::milliseconds(static_cast<int64_t>(k.delaySeconds * 1000)));
            timer->async_wait([this, timer, send](std::error_code) mutable {
                send();
                --owner.delayed_;
            });
        } else {
            send();
        }
    }
};

// ---------------------------------------------------------------- DevServer

DevServer::DevServer() = default;
// Both threads use this object, so they have to be joined before its members are destroyed.
DevServer::~DevServer() { Stop(); }

std::string DevServer::webHost() const { return "http://" + options_.host + ":" + std::to_string(webPort_); }

std::string DevServer::PortsJson() const {
    Json j;
    j["web"] = webPort_;
    j["game"] = gamePort_;
    j["webHost"] = webHost();
    return j.dump();
}

// Stops any earlier run first, so it can be called again to restart. Routes are added before
// either port opens, so the first request already finds them. On failure it returns false with
// whatever had been started shut down again.
bool DevServer::Start(Options options, std::string* error) {
    Stop();
    options_ = std::move(options);
    AddProgressionRoutes(*this);
    AddVsRoutes(*this);
    AddLoginRewardRoutes(*this);

    game_ = std::make_unique<Game>(*this);
    try {
        game_->endpoint = tcp::endpoint(asio::ip::make_address(options_.host), static_cast<uint16_t>(options_.gamePort));
    } catch (const std::exception& e) {
        if (error) *error = std::string("bad host: ") + e.what();
        game_.reset();
        return false;
    }
    if (!game_->Listen(error)) {
        game_.reset();
        return false;
    }
    // Taken from the bound endpoint, so it is the real port even when 0 was asked for. The web
    // side reports it to clients in "serverlist".
    gamePort_ = game_->endpoint.port();
    // The thread uses a plain pointer; Stop joins it before releasing the Game.
    game_->thread = std::thread([g = game_.get()] { g->io.run(); });

    web_ = std::make_unique<Web>();
    auto handler = [this](const httplib::Request& req, httplib::Response& res) {
        ++webBusy_;
        const std::string name = LastSegment(req.path);
        const auto query = OrderedQuery(web_->server.TakeLongTarget(req).value_or(req.target));
        // For a repeated key the map keeps the first value, while "query" keeps all of them in
        // order: "a=1&a=2" gives params a=1 and two query entries.
        std::map<std::string, std::string> params(query.begin(), query.end());
        // A post's form fields join its query ("/snapshot?uid=" sends the profile as a form); a
        // key in both keeps the query's value.
        if (req.method == "POST" && !req.body.empty()) {
            httplib::Params form;
            httplib::detail::parse_query_text(req.body, form);
            for (auto& [k, v] : form) params.emplace(k, v);
        }
        // Control calls return before any knob is taken and before Record, so they neither use up
        // a fault nor appear among the recorded requests.
        if (req.path.starts_with(kControlPath)) {
            int status = 200;
            res.set_content(Control(req.path.substr(std::string(kControlPath).size()), params, status),
                            "application/json");
            res.status = status;
            --webBusy_;
            return;
        }
        auto knob = TakeHttpKnob(name);
        // A reply the knob turns into an error must not cost a uid (a login it refuses).
        const bool answered =
            !knob || (knob->status < 400 && !knob->rawBody && !knob->closeWithoutAnswer && !SetsFailingRet(*knob));
        int64_t uid = 0;
        // The reply and its effects on users are made before any delay or hold. The record is
        // added only after those end, so a held request is not yet visible to WaitFor or Count.
        std::string body = WebReply(name, params, uid, answered);
        RecordedRequest rec;
        rec.channel = "http";
        rec.name = name;
        rec.method = req.method;
        rec.params = params;
        rec.query = query;
        rec.body = req.body;
        rec.uid = uid;
        if (knob) {
            if (knob->delaySeconds > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int64_t>(knob->delaySeconds * 1000)));
            if (knob->hold) {
                std::unique_lock lock(mutex_);
                // Remembering the generation means a release frees just the requests already
                // waiting: one that began at 3 goes on when ReleaseHeld makes it 4, while one
                // arriving afterwards starts at 4 and waits for 5. Stopping frees them as well.
                const uint64_t gen = releaseGen_;
                ++held_;
                released_.wait(lock, [&] { return releaseGen_ != gen || stopping_; });
                --held_;
            }
            if (knob->closeWithoutAnswer) LongUriServer::DropAnswer();
            auto j = Json::parse(body, nullptr, false);
            if (j.is_object()) {
                // Drops come before sets, so a key named in both ends up present with the set
                // value. A body that is not a JSON object skips these edits.
                for (auto& k : knob->dropKeys) j.erase(k);
                for (auto& [k, v] : knob->setKeys) SetPath(j, k, v);
                if (knob->badRowTime) BreakRowTime(j);
                body = j.dump();
            }
            // Replaces the edited body entirely, so key changes have no effect when a raw body is
            // given.
            if (knob->rawBody) body = *knob->rawBody;
            if (knob->status) res.status = knob->status;
        }
        res.set_content(body, "application/json");
        Record(std::move(rec));
        --webBusy_;
    };
    if (!options_.resDir.empty() && !web_->server.set_mount_point(options_.resPath, options_.resDir)) {
        if (error) *error = "resource folder " + options_.resDir + " does not exist";
        web_.reset();
        Stop();
        return false;
    }
    // One request per connection: Stop never waits out an idle keep-alive.
    web_->server.set_keep_alive_max_count(1);
    web_->server.Get(".*", handler);
    web_->server.Post(".*", handler);
    // Port 0 lets the system choose. Either way a failed bind ends up as a value that is not
    // positive, which the test below catches.
    if (options_.webPort == 0) {
        webPort_ = web_->server.bind_to_any_port(options_.host);
    } else {
        webPort_ = web_->server.bind_to_port(options_.host, options_.webPort) ? options_.webPort : -1;
    }
    if (webPort_ <= 0) {
        if (error) *error = "web port: cannot bind " + options_.host + ":" + std::to_string(options_.webPort);
        web_.reset();
        Stop();
        return false;
    }
    // The port is already bound, so only the accept loop runs on the thread. Start then waits
    // until the server reports running, because stop() does nothing to a server that is not
    // running yet and a quick Stop would hang in join.
    web_->thread = std::thread([w = web_.get()] { w->server.listen_after_bind(); });
    while (!web_->server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    running_ = true;
    return true;
}

// Can be called when nothing is running. Users, records and knobs are not cleared here, so they
// carry over to the next Start.
void DevServer::Stop() {
    {
        std::lock_guard lock(mutex_);
        // Must come before the web server is stopped: a held handler would otherwise keep its
        // thread waiting and the join below would not return.
        stopping_ = true;
    }
    released_.notify_all();
    if (web_) {
        // The web side ends first because a control request may be waiting for work it posted to
        // the io thread, which must still be running to finish it.
        web_->server.stop();
        if (web_->thread.joinable()) web_->thread.join();
        web_.reset();
    }
    if (game_) {
        // Sockets and conns belong to the io thread, so they are closed there. io.stop() then
        // makes run() return in spite of the work guard.
        asio::post(game_->io, [g = game_.get()] {
            std::error_code ignored;
            if (g->acceptor) g->acceptor->close(ignored);
            // Close erases from g->conns, so the loop walks a copy.
            auto conns = g->conns;
            for (auto& c : conns) g->Close(c);
            g->io.stop();
        });
        if (game_->thread.joinable()) game_->thread.join();
        game_.reset();
    }
    running_ = false;
    // Cleared only after both threads are gone, so that holds work again after the next Start.
    std::lock_guard lock(mutex_);
    stopping_ = false;
}

// Lets go of the web requests held at this moment. It leaves the knob in place, so later requests
// can be held again.
void DevServer::ReleaseHeld() {
    {
        std::lock_guard lock(mutex_);
        ++releaseGen_;
    }
    released_.notify_all();
}

// Observers add up and run in the order they were added, unlike AddGameRoute, where a new function
// replaces the old one.
void DevServer::AfterGameRoute(const std::string& route, std::function<void(const GameCall&)> fn) {
    std::lock_guard lock(mutex_);
    gameRouteObservers_[route].push_back(std::move(fn));
}

// Runs fn on the io thread, so fn must not call Push, SendRaw, DropConnections or SetGameRefusing:
// those wait for the io thread and would wait for themselves. Does nothing when the game server is
// not there.
void DevServer::RunAfter(double seconds, std::function<void()> fn) {
    if (!game_) return;
    ++delayed_;
    auto timer = std::make_shared<asio::steady_timer>(game_->io, std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000)));
    timer->async_wait([this, timer, fn = std::move(fn)](std::error_code) {
        fn();
        --delayed_;
    });
}

// Does not wait, so it can be called from a game route, where Push would block. Receivers are
// chosen when the time comes, not now; uid 0 means every signed-in connection.
void DevServer::PushAfter(double seconds, const std::string& name, const std::string& body, int64_t uid) {
    RunAfter(seconds, [this, name, body, uid] {
        if (!game_) return;
        const std::string frame = game_->Frame(0, 3, name, body);
        auto conns = game_->conns;
        for (auto& c : conns)
            if (c->uid != 0 && (uid == 0 || c->uid == uid)) game_->Write(c, frame);
    });
}

// An unknown key gets an empty slot that the caller can fill. The lock covers only the lookup;
// using the returned reference is up to the caller.
std::shared_ptr<void>& DevServer::Extension(const std::string& key) {
    std::lock_guard lock(mutex_);
    return extensions_[key];
}

// Added routes are looked up before the built-in names, so adding "login" replaces the built-in
// login. Adding a name again replaces the earlier route.
void DevServer::AddWebRoute(const std::string& name, WebRoute route) {
    std::lock_guard lock(mutex_);
    webRoutes_[name] = std::move(route);
}

void DevServer::AddGameRoute(const std::string& route, GameRoute fn) {
    std::lock_guard lock(mutex_);
    gameRoutes_[route] = std::move(fn);
}

// Closes or reopens the listener and returns once that is done. Connections already open are kept.
// Must not be called on the io thread, which it waits for.
void DevServer::SetGameRefusing(bool on) {
    if (!game_) return;
    std::promise<void> done;
    asio::post(game_->io, [g = game_.get(), on, &done] {
        std::error_code ignored;
        if (on) {
            // Closing ends the pending accept with an error, and its handler then sees the missing
            // acceptor and does not accept again.
            if (g->acceptor) g->acceptor->close(ignored);
            g->acceptor.reset();
        } else if (!g->acceptor) {
            g->Listen(nullptr);
        }
        done.set_value();
    });
    done.get_future().wait();
}

// Closes the open connections but leaves the listener alone, so clients can reconnect at once.
void DevServer::DropConnections() {
    if (!game_) return;
    std::promise<void> done;
    asio::post(game_->io, [g = game_.get(), &done] {
        auto conns = g->conns;
        for (auto& c : conns) g->Close(c);
        done.set_value();
    });
    done.get_future().wait();
}

int DevServer::openConnections() const { return game_ ? game_->connCount.load() : 0; }

// Returns how many connections the frame was queued for, not how many received it. It waits for
// the io thread, so code running there has to use PushAfter.
int DevServer::Push(const std::string& name, const std::string& body, uint64_t pushId, int64_t uid) {
    if (!game_) return 0;
    std::promise<int> done;
    asio::post(game_->io, [g = game_.get(), &done, name, body, pushId, uid] {
        int n = 0;
        const std::string frame = g->Frame(pushId, 3, name, body);
        auto conns = g->conns;
        for (auto& c : conns) {
            // With uid 7 only connections signed in as 7 are chosen; with uid 0, every one that
            // has signed in.
            if (c->uid == 0 || (uid != 0 && c->uid != uid)) continue;
            g->Write(c, frame);
            ++n;
        }
        done.set_value(n);
    });
    return done.get_future().get();
}

// Sends the bytes without framing them, and also to connections that have not signed in.
int DevServer::SendRaw(const std::string& bytes) {
    if (!game_) return 0;
    std::promise<int> done;
    asio::post(game_->io, [g = game_.get(), &done, bytes] {
        int n = 0;
        auto conns = g->conns;
        for (auto& c : conns) {
            g->Write(c, bytes);
            ++n;
        }
        done.set_value(n);
    });
    return done.get_future().get();
}

// Notifies after the lock is released, so a woken waiter does not run straight into a locked
// mutex.
void DevServer::Record(RecordedRequest r) {
    {
        std::lock_guard lock(mutex_);
        records_.push_back(std::move(r));
    }
    recorded_.notify_all();
}

std::vector<RecordedRequest> DevServer::Requests() const {
    std::lock_guard lock(mutex_);
    return records_;
}

// Counts web and game requests alike, since both are kept in one list by name.
int DevServer::Count(const std::string& name) const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (auto& r : records_) n += r.name == name;
    return n;
}

void DevServer::ClearRequests() {
    std::lock_guard lock(mutex_);
    records_.clear();
}

// The condition is tested at once, so requests recorded earlier count, and again after each new
// record. It runs with mutex_ held and should use the list it is given rather than call methods
// that lock. Returns false when the limit passes with the condition still unmet.
bool DevServer::WaitFor(const std::function<bool(const std::vector<RecordedRequest>&)>& pred,
                        std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return recorded_.wait_for(lock, limit, [&] { return pred(records_); });
}

std::optional<UserState> DevServer::User(int64_t uid) const {
    std::lock_guard lock(mutex_);
    auto it = users_.find(uid);
    if (it == users_.end()) return std::nullopt;
    return it->second;
}

// Stores the text as it is; "queryuser" parses it when replying. An unknown uid is refused rather
// than created.
bool DevServer::SetUserKey(int64_t uid, const std::string& key, const std::string& jsonText) {
    std::lock_guard lock(mutex_);
    auto it = users_.find(uid);
    if (it == users_.end()) return false;
    it->second.user[key] = jsonText;
    return true;
}

void DevServer::SetHttpKnob(const std::string& name, HttpKnob knob) {
    std::lock_guard lock(mutex_);
    httpKnobs_[name] = std::move(knob);
}

void DevServer::SetGameKnob(const std::string& route, GameKnob knob) {
    std::lock_guard lock(mutex_);
    gameKnobs_[route] = std::move(knob);
}

void DevServer::ClearKnobs() {
    std::lock_guard lock(mutex_);
    httpKnobs_.clear();
    gameKnobs_.clear();
}

// Takes one use of a knob. With times 2 it serves two requests and is then removed; with 0 it
// stays until it is replaced or cleared. The copy is made first because the erase destroys the
// entry.
std::optional<HttpKnob> DevServer::TakeHttpKnob(const std::string& name) {
    std::lock_guard lock(mutex_);
    auto it = httpKnobs_.find(name);
    if (it == httpKnobs_.end()) return std::nullopt;
    HttpKnob k = it->second;
    if (it->second.times > 0 && --it->second.times == 0) httpKnobs_.erase(it);
    return k;
}

std::optional<GameKnob> DevServer::TakeGameKnob(const std::string& route) {
    std::lock_guard lock(mutex_);
    auto it = gameKnobs_.find(route);
    if (it == gameKnobs_.end()) return std::nullopt;
    GameKnob k = it->second;
    if (it->second.times > 0 && --it->second.times == 0) gameKnobs_.erase(it);
    return k;
}

// Runs one control command and answers in JSON: ret 0 with status 200, or ret 1 with an error text
// and status 400.
std::string DevServer::Control(const std::string& what, const std::map<std::string, std::string>& params,
                               int& status) {
    auto param = [&](const char* k) -> const std::string* {
        auto it = params.find(k);
        return it == params.end() ? nullptr : &it->second;
    };
    auto answer = [&](const std::string& error) {
        Json j;
        j["ret"] = error.empty() ? 0 : 1;
        if (!error.empty()) j["error"] = error;
        status = error.empty() ? 200 : 400;
        return j.dump();
    };
    std::string route, error;
    if (what == "fault") {
        // If both http and game are given, only the http rule is applied.
        if (const std::string* rule = param("http")) {
            HttpKnob k;
            if (!ParseHttpKnob(*rule, route, k, &error)) return answer(error);
            SetHttpKnob(route, k);
        } else if (const std::string* game = param("game")) {
            GameKnob k;
            if (!ParseGameKnob(*game, route, k, &error)) return answer(error);
            SetGameKnob(route, k);
        } else {
            return answer("fault needs http=RULE or game=RULE");
        }
        return answer("");
    }
    if (what == "clear") {
        ClearKnobs();
        return answer("");
    }
    if (what == "refuse") {
        const std::string* on = param("on");
        // Without "on" the port is refused; only "on=0" opens it again.
        SetGameRefusing(!on || *on != "0");
        return answer("");
    }
    if (what == "drop") {
        DropConnections();
        return answer("");
    }
    return answer("unknown control '" + what + "' (fault, clear, refuse, drop)");
}

// Builds the reply before any knob edits it. "uid" is also an output: it ends up in the request's
// record, and a login may change it to a newly given one.
std::string DevServer::WebReply(const std::string& name, const std::map<std::string, std::string>& params,
                                int64_t& uid, bool answered) {
    auto param = [&](const char* k) {
        auto it = params.find(k);
        return it == params.end() ? std::string() : it->second;
    };
    uid = ToInt64(param("uid"));
    const int64_t now = options_.clock ? options_.clock() : NowSeconds();
    WebRoute route;
    {
        std::lock_guard lock(mutex_);
        auto it = webRoutes_.find(name);
        if (it != webRoutes_.end()) route = it->second;
    }
    // The lock is released by now, so a route can call back into the server. "answered" is not
    // passed on; only the built-in login looks at it.
    if (route) return route(WebCall{params, uid, now});
    Json j;
    if (name == "serverlist") {
        j["ret"] = 0;
        j["host"] = options_.host;
        j["port"] = gamePort_;
        j["switch"] = options_.gameSwitch ? 1 : 0;
        j["ver"] = options_.minVersion;
    } else if (name == "login") {
        std::lock_guard lock(mutex_);
        if (!answered) {
            // The reply goes out as an error: no player is made for it.
            j["ret"] = 0;
            j["uid"] = uid;
            j["did"] = 0;
            return j.dump();
        }
        if (uid <= 0 || !users_.count(uid)) {
            // A missing or unreadable uid takes the next free number from the counter, while a
            // positive one not seen before is kept and gets a new user.
            if (uid <= 0) uid = nextUid_++;
            auto& u = users_[uid];
            u.uid = uid;
            // Derived from the uid, so it is the same on each run: uid 42 gets 500042.
            u.did = 500000 + uid;
        }
        const auto& u = users_[uid];
        j["ret"] = 0;
        j["uid"] = u.uid;
        j["did"] = u.did;
        j["lver"] = options_.latestVersion;
        j["fu"] = 0;
        j["showrank"] = 1;
        j["pushls"] = 0;
        j["dunk"] = 1;
        j["promrate"] = 1;
    } else if (name == "queryuser") {
        std::lock_guard lock(mutex_);
        auto it = users_.find(uid);
        if (it == users_.end()) {
            j["ret"] = 1;
        } else {
            j["ret"] = 0;
            Json user = Json::object();
            for (auto& [k, v] : it->second.user) {
                // Values that are JSON keep their type, so "5" is sent as a number; text that does
                // not parse is sent as a string.
                auto parsed = Json::parse(v, nullptr, false);
                user[k] = parsed.is_discarded() ? Json(v) : parsed;
            }
            j["user"] = user;
        }
    } else if (name == "snapshot") {
        std::lock_guard lock(mutex_);
        // Creates the user if needed. Each listed field is overwritten, with an empty text when
        // the request leaves it out.
        auto& u = users_[uid];
        u.uid = uid;
        for (const char* k : {"gem", "uname", "exp", "avatar", "dress"}) u.snapshot[k] = param(k);
        j["ret"] = 0;
    } else if (name == "time" || name == "serveropentime") {
        j["ret"] = 0;
        // The server open time is the start of the current UTC day: for 90000 the remainder is
        // 3600, leaving 86400.
        j["time"] = DateText(name == "time" ? now : now - now % 86400);
    } else {
        // The 404 is only in the body; the HTTP status is not touched here.
        j["ret"] = 404;
    }
    return j.dump();
}

}  // namespace swish::devserver
