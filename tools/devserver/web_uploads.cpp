// Result uploads: "/report_level", "/report_booking" and "/report_mini" keep their rows and
// answer {"ret":0,"id_in_server":n}; a row sent again keeps its n.
#include "tools/devserver/web_progression.h"

#include <ctime>

namespace swish::devserver {
namespace progression {

// The caller must hold the State's mutex. A number is drawn only when emplace adds the identity:
// with nextUploadId at 7, a new row gets 7, the same row again gets 7, and the next new one 8.
int64_t State::UploadId(const std::string& identity) {
    auto [it, added] = uploadIds.emplace(identity, 0);
    if (added) it->second = nextUploadId++;
    return it->second;
}

std::string Param(const WebCall& call, const char* key) {
    auto it = call.params.find(key);
    return it == call.params.end() ? std::string() : it->second;
}

// The whole text must be a number: "12" gives 12, while "12a" stops after 2 of its 3 characters
// and gives 0. Missing or overflowing text makes stoll throw and gives 0 too, so callers can't
// tell these from a sent 0.
int64_t IntParam(const WebCall& call, const char* key) {
    try {
        std::size_t used = 0;
        const std::string v = Param(call, key);
        const int64_t n = std::stoll(v, &used);
        return used == v.size() ? n : 0;
    } catch (...) {
        return 0;
    }
}

std::string TimeText(int64_t seconds) {
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

std::optional<int64_t> ParseTime(const std::string& text) {
    std::tm tm{};
    // strptime also takes shorter forms such as "2024-1-2 3:04:05"; the length test holds the
    // input to the width TimeText writes.
    if (text.size() != 19) return std::nullopt;
    const char* end = strptime(text.c_str(), "%Y-%m-%d %H:%M:%S", &tm);
    if (!end || *end) return std::nullopt;
    return static_cast<int64_t>(timegm(&tm));
}

int32_t SeasonOf(int64_t seconds) {
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    // The UTC day as one number: 86400 falls on 1970-01-02, so 19700000 + 100 + 2 = 19700102.
    return (tm.tm_year + 1900) * 10000 + (tm.tm_mon + 1) * 100 + tm.tm_mday;
}

uint32_t Seeded::Next(uint32_t below) {
    // The state advances even when below is 0. The draw takes the high bits, since the low bits of
    // such a generator repeat in short cycles.
    s = s * 6364136223846793005ULL + 1442695040888963407ULL;
    return below ? static_cast<uint32_t>(s >> 33) % below : 0;
}

std::string BotName(uint32_t i) {
    static const char* kNames[] = {"Splash", "RimRider", "Swishy", "Baller", "Hoops", "Netty", "Alley", "Dunkie"};
    // So 2, 5 and 8 have no name, 4 gives "Hoops4", and 9 wraps round the table to "RimRider9".
    if (i % 3 == 2) return "";
    return std::string(kNames[i % 8]) + std::to_string(i);
}

std::pair<std::string, int32_t> PlayerLook(DevServer& server, int64_t uid) {
    auto user = server.User(uid);
    if (!user) return {"", 1};
    auto at = [&](const char* k) {
        auto it = user->snapshot.find(k);
        return it == user->snapshot.end() ? std::string() : it->second;
    };
    int32_t avatar = 1;
    try {
        avatar = std::max(1, std::stoi(at("avatar")));
    } catch (...) {
    }
    return {at("uname"), avatar};
}

namespace {

std::string Ack(int64_t id) { return Json{{"ret", 0}, {"id_in_server", id}}.dump(); }

}  // namespace

void AddUploadRoutes(DevServer& server, std::shared_ptr<State> state) {
    server.AddWebRoute("report_level", [state](const WebCall& call) {
        std::lock_guard lock(state->mutex);
        // The level try carries no device or local id: its start on the device names it.
        const std::string identity = "level|" + std::to_string(call.uid) + "|" + Param(call, "level") + "|" +
                                     Param(call, "starttimelocal");
        // Must come before UploadId, which adds the identity. The lock spans both and the push, so
        // of two equal uploads at once just one adds a LevelTry.
        const bool known = state->uploadIds.count(identity) > 0;
        const int64_t id = state->UploadId(identity);
        if (!known) {
            LevelTry t;
            t.uid = call.uid;
            t.level = static_cast<int32_t>(IntParam(call, "level"));
            t.pass = static_cast<int32_t>(IntParam(call, "pass"));
            t.score = static_cast<int32_t>(IntParam(call, "score"));
            const auto end = ParseTime(Param(call, "endtime"));
            t.time = end && *end > 0 ? *end : call.now;
            state->levelTries.push_back(t);
        }
        return Ack(id);
    });
    for (const char* name : {"report_booking", "report_mini"}) {
        const std::string kind = name;
        server.AddWebRoute(name, [state, kind](const WebCall& call) {
            std::lock_guard lock(state->mutex);
            // The kind leads the identity, so a booking and a mini row with the same uid, did and
            // id get different numbers.
            return Ack(state->UploadId(kind + "|" + std::to_string(call.uid) + "|" + Param(call, "did") + "|" +
                                       Param(call, "id")));
        });
    }
}

}  // namespace progression

void AddProgressionRoutes(DevServer& server) {
    // The three route groups are handed this one State; the upload handlers keep it alive through
    // their captured pointer.
    auto state = std::make_shared<progression::State>();
    progression::AddUploadRoutes(server, state);
    progression::AddAllStarRoutes(server, state);
    progression::AddRankRoutes(server, state);
}

}  // namespace swish::devserver
