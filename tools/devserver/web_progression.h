#pragma once
// The web routes of the progression services: result uploads (web_uploads.cpp), the all-star
// league (web_allstar.cpp) and the rank boards (web_ranks.cpp), over one per-server state of
// what was uploaded. Everything runs on the server clock (Options::clock).
#include "tools/devserver/dev_server.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace swish::devserver {

// Adds the routes of the three files to the server (called by DevServer::Start).
void AddProgressionRoutes(DevServer& server);

namespace progression {

using Json = nlohmann::ordered_json;

// One closed level try as uploaded.
struct LevelTry {
    int64_t uid = 0;
    int32_t level = 0, pass = 0, score = 0;
    int64_t time = 0;  // its end on the server clock (the upload's arrival when it has none)
};

// One row of an all-star group.
struct GroupRow {
    int64_t id = 0;  // the group item id
    int64_t uid = 0;
    std::string uname;
    int32_t avatar = 0, score = 0, num = 0;
    int64_t time = 0;
    bool claimed = false;
};

struct Group {
    int64_t id = 0;
    int32_t mode = 0, season = 0, league = 1;
    std::vector<GroupRow> rows;
};

// One all-star play as uploaded.
struct Play {
    int64_t uid = 0;
    int32_t mode = 0, season = 0;
    int64_t time = 0;
    std::optional<int64_t> rewardTime;
};

struct State {
    std::mutex mutex;
    int64_t nextUploadId = 1;                  // "id_in_server" of every upload
    std::map<std::string, int64_t> uploadIds;  // a row's identity -> its id (a row sent again keeps it)
    std::vector<LevelTry> levelTries;
    std::map<int64_t, Group> groups;
    std::map<int64_t, std::map<int32_t, int32_t>> leagues;  // uid -> mode -> league level
    std::map<std::string, Play> plays;                      // upload identity -> play
    int64_t nextGroupId = 1, nextGroupItemId = 1;

    // The id of the row with this identity, a new one for a row not seen before.
    int64_t UploadId(const std::string& identity);
};

// ---- shared helpers ----
std::string Param(const WebCall& call, const char* key);
int64_t IntParam(const WebCall& call, const char* key);
std::string TimeText(int64_t seconds);                   // "yyyy-MM-dd HH:mm:ss"
std::optional<int64_t> ParseTime(const std::string& text);  // of that form
int32_t SeasonOf(int64_t seconds);                       // yyyymmdd of the server day
// A small deterministic generator, so bots are the same on every run.
struct Seeded {
    uint64_t s;
    explicit Seeded(uint64_t seed) : s(seed * 6364136223846793005ULL + 1442695040888963407ULL) {}
    uint32_t Next(uint32_t below);
};
// A bot's name: every third one has none (the game shows the name made from the uid).
std::string BotName(uint32_t i);
// The player's name and avatar from its last snapshot ("" and 1 without one).
std::pair<std::string, int32_t> PlayerLook(DevServer& server, int64_t uid);

void AddUploadRoutes(DevServer& server, std::shared_ptr<State> state);
void AddAllStarRoutes(DevServer& server, std::shared_ptr<State> state);
void AddRankRoutes(DevServer& server, std::shared_ptr<State> state);

}  // namespace progression
}  // namespace swish::devserver
