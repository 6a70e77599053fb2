#pragma once
// DevServer: the two servers the game talks to, played on loopback for development and tests —
// the web server (JSON over HTTP) and the game server (frames of a MsgHeader and a protobuf
// body over TCP). Per-uid state lives in memory only; every request is recorded; each route has
// fault knobs so tests can make the servers misbehave on purpose.
//
// For one machine only: it binds to 127.0.0.1 by default, trusts the uid it is given (there is
// no real sign-in) and keeps nothing when it stops.
//
// The knobs can also be turned from outside (so a fault can be played against ./run): the
// program's options and the web server's control route under kControlPath take them written
// as text (tools/devserver/fault_rule.h).
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace swish::devserver {

// How one web route misbehaves. Applies to the next `times` requests of the route (-1: all).
struct HttpKnob {
    int status = 0;                        // answer with this HTTP status (0: 200)
    std::optional<std::string> rawBody;    // answer with these bytes instead of the JSON reply
    std::vector<std::string> dropKeys;     // leave these keys out of the reply
    std::map<std::string, std::string> setKeys;  // key -> JSON text put in the reply ("\"x\"", "[1]")
    double delaySeconds = 0;               // answer this much later
    bool closeWithoutAnswer = false;       // close the connection, no answer at all
    bool hold = false;                     // answer only once ReleaseHeld() is called
    bool badRowTime = false;               // the middle row of "ranks" / group "items": a time that is no date
    int times = -1;
};
// setKeys names nested members with dots: {"group.id", "4294967296"}.

// How one game-server route misbehaves. Applies to the next `times` requests (-1: all).
struct GameKnob {
    bool withhold = false;        // never answer
    double delaySeconds = 0;      // answer this much later
    bool twice = false;           // answer twice with the same id
    bool unknownId = false;       // answer with an id the client never used
    bool outOfOrder = false;      // keep the answer and send it after the next answer
    bool merge = false;           // keep the answer and send it in one write with the next one
    bool split = false;           // write the answer in two writes, cut in its middle
    bool badHeader = false;       // header bytes that do not parse
    bool lengthMismatch = false;  // a frame length that disagrees with H and B
    bool closeMidFrame = false;   // write half the answer, then close the connection
    std::optional<int32_t> ret;   // "ret" of the answer
    int times = -1;
};

// One request as the server saw it.
struct RecordedRequest {
    std::string channel;  // "http" or "tcp"
    std::string name;     // last path segment ("login") or route ("Login.Signin")
    std::string method;   // GET / POST / FRAME
    std::map<std::string, std::string> params;  // query and form fields
    std::vector<std::pair<std::string, std::string>> query;  // the query keys in the order sent
    std::string body;     // request body bytes (frames: the protobuf body)
    uint64_t id = 0;      // request id of a frame
    int64_t uid = 0;      // the uid the request was made for (query, or the signed-in link)
};

// What the server keeps of one player.
struct UserState {
    int64_t uid = 0;
    int64_t did = 0;
    std::map<std::string, std::string> snapshot;  // last /snapshot form
    std::map<std::string, std::string> user;      // the "user" object of /queryuser (key -> JSON text)
    int signins = 0;
};

// A web route added from a file of its own (web_*.cpp): the JSON reply to one request. `now`
// is the server clock (seconds since 1970, Options::clock). Called on the server's threads.
struct WebCall {
    const std::map<std::string, std::string>& params;
    int64_t uid;
    int64_t now;
};
using WebRoute = std::function<std::string(const WebCall&)>;

// A game-server route added from a file of its own (game_*.cpp): the protobuf body of the reply
// to one request. `uid` is the link's signed-in player (0 before the sign-in), `now` the server
// clock, `ret` the "ret" a knob forces (the route then answers with it and changes nothing).
// Called on the server's io thread.
struct GameCall {
    const std::string& body;
    int64_t uid;
    int64_t now;
    std::optional<int32_t> ret;
};
using GameRoute = std::function<std::string(const GameCall&)>;

struct Options {
    std::string host = "127.0.0.1";
    int webPort = 0;   // 0: any free port
    int gamePort = 0;  // 0: any free port
    bool gameSwitch = true;     // "switch" of /serverlist
    std::string minVersion = "0.0.0";     // "ver" of /serverlist
    std::string latestVersion = "0.1.0";  // "lver" of /login
    // Switches of the login reply: (id, on).
    std::vector<std::pair<int32_t, bool>> switches = {{1, true}, {11, true}, {12, true}};
    // Served read-only under resPath (the game's resource base): the packed content tree with its
    // "files.txt". Empty: no resource files.
    std::string resDir;
    std::string resPath = "/rimcast_shooter_res/streamingassets";
    // Seconds since 1970 for Login.Time and /time; null: the machine's clock.
    std::function<int64_t()> clock;
};

class DevServer {
public:
    // GET kControlPath + "fault?http=RULE" (or "?game=RULE"), "clear", "refuse?on=1|0", "drop":
    // the knobs, the game port's refusal and a drop of every game connection. Answered with
    // {"ret":0}, or status 400 and {"ret":1,"error":...}. Not recorded.
    static constexpr const char* kControlPath = "/__devserver/";

    DevServer();
    ~DevServer();  // Stop()
    DevServer(const DevServer&) = delete;
    DevServer& operator=(const DevServer&) = delete;

    // Binds both servers and starts serving; false (with `error`) when a port cannot be bound.
    bool Start(Options options, std::string* error = nullptr);
    void Stop();
    bool running() const { return running_; }

    int webPort() const { return webPort_; }
    int gamePort() const { return gamePort_; }
    // "http://127.0.0.1:<port>": the web host the game is pointed at.
    std::string webHost() const;
    // {"web":..., "game":..., "webHost":"..."}: what ./run reads to point the game here.
    std::string PortsJson() const;

    // ---- fault knobs ----
    void SetHttpKnob(const std::string& name, HttpKnob knob);
    void SetGameKnob(const std::string& route, GameKnob knob);
    void ClearKnobs();
    // Answers every request a `hold` knob keeps waiting.
    void ReleaseHeld();
    int heldCount() const { return held_; }
    // While refusing, the game port accepts no connection (closed listener).
    void SetGameRefusing(bool on);
    // Drops every open game connection (as a server restart would).
    void DropConnections();

    // ---- pushes ----
    // Sends a push frame to every signed-in connection (uid 0) or to that player's. Returns how
    // many connections it went to.
    int Push(const std::string& name, const std::string& body, uint64_t pushId = 0, int64_t uid = 0);
    // From any thread, the game server's own included: sends a push to that player (0: every
    // signed-in link) `seconds` later, without waiting. A push sent from a route goes out after
    // the route's reply.
    void PushAfter(double seconds, const std::string& name, const std::string& body, int64_t uid);
    // Writes raw bytes to every open connection (tests of the frame reader).
    int SendRaw(const std::string& bytes);

    // ---- routes ----
    // Routes of later files, matched by the last path segment before the built-in ones.
    void AddWebRoute(const std::string& name, WebRoute route);
    // Game-server routes of later files, matched before the built-in ones.
    void AddGameRoute(const std::string& route, GameRoute fn);
    // Runs fn after every answer of that route (the built-in one or an added one), on the io
    // thread; pushes it sends through PushAfter go out after the answer.
    void AfterGameRoute(const std::string& route, std::function<void(const GameCall&)> fn);
    // Runs fn on the game server's io thread `seconds` later (from any thread, without waiting).
    void RunAfter(double seconds, std::function<void()> fn);
    // State that a route file keeps with this server, made empty on first use and kept until
    // the server is destroyed.
    std::shared_ptr<void>& Extension(const std::string& key);

    // ---- records ----
    std::vector<RecordedRequest> Requests() const;
    int Count(const std::string& name) const;
    void ClearRequests();
    // Blocks until `pred` over the records holds or the real-time limit passes.
    bool WaitFor(const std::function<bool(const std::vector<RecordedRequest>&)>& pred,
                 std::chrono::milliseconds limit = std::chrono::seconds(5));
    std::optional<UserState> User(int64_t uid) const;
    // Sets one key of a known player's "/queryuser" object (the value is JSON text); false for
    // an unknown player. Also the test setter of the mini-game records.
    bool SetUserKey(int64_t uid, const std::string& key, const std::string& jsonText);
    int openConnections() const;

    // Traffic of the newest game connection (tests tell "nothing in flight" from these) and web
    // work in progress.
    uint64_t gameBytesIn() const { return gameIn_; }
    uint64_t gameBytesOut() const { return gameOut_; }
    int webBusy() const { return webBusy_; }
    int delayedPending() const { return delayed_; }

private:
    struct Web;
    struct Game;
    void Record(RecordedRequest r);
    std::optional<HttpKnob> TakeHttpKnob(const std::string& name);
    std::optional<GameKnob> TakeGameKnob(const std::string& route);
    // The reply of a route; `answered` false: the reply goes out as an error (a knob), so it
    // changes no player (a refused login makes none).
    std::string WebReply(const std::string& name, const std::map<std::string, std::string>& params, int64_t& uid,
                         bool answered = true);
    // The control route (kControlPath).
    std::string Control(const std::string& what, const std::map<std::string, std::string>& params, int& status);
    friend struct Web;
    friend struct Game;

    Options options_;
    std::unique_ptr<Web> web_;
    std::unique_ptr<Game> game_;
    std::atomic<bool> running_{false};
    int webPort_ = 0, gamePort_ = 0;

    mutable std::mutex mutex_;
    std::condition_variable recorded_;
    std::vector<RecordedRequest> records_;
    std::map<std::string, HttpKnob> httpKnobs_;
    std::map<std::string, GameKnob> gameKnobs_;
    std::map<int64_t, UserState> users_;
    int64_t nextUid_ = 10001;
    std::atomic<uint64_t> gameIn_{0}, gameOut_{0};
    std::atomic<int> webBusy_{0}, delayed_{0};
    std::map<std::string, WebRoute> webRoutes_;
    std::map<std::string, GameRoute> gameRoutes_;
    std::map<std::string, std::shared_ptr<void>> extensions_;
    std::map<std::string, std::vector<std::function<void(const GameCall&)>>> gameRouteObservers_;
    std::condition_variable released_;
    uint64_t releaseGen_ = 0;
    std::atomic<int> held_{0};
    bool stopping_ = false;
};

}  // namespace swish::devserver
