// The all-star league. Per player and mode: a league level (from 1) and a row in one group per
// season (a server day, yyyymmdd). "/allstar_query_rank" with season 1 places the player in
// today's group of its league, the league moved by its rank in its last group (up: league 1
// ranks 1-4, leagues 2-13 ranks 1-3; down: leagues 2-13 ranks from 7, league 14 from 5); with
// season 0 it answers the player's latest group. A group holds the player's rows and 11 to 19
// seeded bots. "/allstar_report" updates the row (score, plays, claim).
#include "tools/devserver/web_progression.h"

#include <algorithm>

namespace swish::devserver::progression {
namespace {

// "/allstar_query" answers one entry for each mode listed here; the other two routes take their
// mode from the "level" parameter.
constexpr int32_t kModes[] = {9601, 9602, 9603};
constexpr int32_t kMaxLeague = 14;

// Ranks count from 1: rank 4 moves up from league 1 (4 < 5) but stays in league 2 (4 < 4 fails). A
// rank of 0, RankOf's "not in this group", would count as a rise, so callers pass only the rank of
// a player who has a row.
bool Up(int32_t league, int32_t rank) { return league < kMaxLeague && rank < (league <= 1 ? 5 : 4); }
// League 13 keeps rank 6, while league 14 already drops rank 5. The bounds here and in Up keep a
// league moved one step at a time within 1 to 14.
bool Down(int32_t league, int32_t rank) { return league > 1 && rank > (league >= kMaxLeague ? 4 : 6); }

// Sorts a copy, so the group keeps its insertion order. The sort is stable: on equal scores the
// earlier row wins, which puts a player below the bots it ties with.
std::vector<GroupRow> Ranked(const Group& g) {
    std::vector<GroupRow> rows = g.rows;
    std::stable_sort(rows.begin(), rows.end(), [](const GroupRow& a, const GroupRow& b) { return a.score > b.score; });
    return rows;
}

int32_t RankOf(const Group& g, int64_t uid) {
    const auto rows = Ranked(g);
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].uid == uid) return static_cast<int32_t>(i) + 1;
    return 0;
}

// The seed depends only on season, mode and league, so the same three give the same bot draws.
// Adding or reordering a Next call changes every later value. The caller must store the group.
Group MakeGroup(State& s, int32_t mode, int32_t season, int32_t league, int64_t now) {
    Group g;
    g.id = s.nextGroupId++;
    g.mode = mode;
    g.season = season;
    g.league = league;
    Seeded rnd(static_cast<uint64_t>(season) * 31 + static_cast<uint64_t>(mode) * 7 + static_cast<uint64_t>(league));
    const uint32_t bots = 11 + rnd.Next(9);
    for (uint32_t i = 0; i < bots; ++i) {
        GroupRow r;
        r.id = s.nextGroupItemId++;
        // The factor 100 leaves each group its own uid range, wider than its bots need: bot 5 of
        // group 2 gets 800205.
        r.uid = 800000 + static_cast<int64_t>(g.id) * 100 + i;
        r.uname = BotName(i);
        r.avatar = static_cast<int32_t>(rnd.Next(11));
        r.score = static_cast<int32_t>(20 + rnd.Next(60) + 5 * league);
        r.num = 1;
        r.time = now - static_cast<int64_t>(rnd.Next(3600));
        g.rows.push_back(r);
    }
    return g;
}

// Null when the player has no row in this mode. The pointer stays valid while other groups are
// added, since map nodes don't move, but the caller must hold the state's mutex while using it.
Group* Latest(State& s, int64_t uid, int32_t mode) {
    Group* best = nullptr;
    for (auto& [id, g] : s.groups) {
        if (g.mode != mode) continue;
        bool mine = std::any_of(g.rows.begin(), g.rows.end(), [&](const GroupRow& r) { return r.uid == uid; });
        if (mine && (!best || g.season > best->season || (g.season == best->season && g.id > best->id))) best = &g;
    }
    return best;
}

// Returning early when today's group exists keeps the league from moving more than once a day.
// Otherwise the player gets a row here, which Latest finds on the next call.
Group& Today(State& s, DevServer& server, int64_t uid, int32_t mode, int64_t now) {
    const int32_t today = SeasonOf(now);
    Group* last = Latest(s, uid, mode);
    if (last && last->season == today) return *last;
    // A reference into the stored leagues, so the assignment below is saved; emplace writes 1 only
    // for a player new to this mode.
    int32_t& league = s.leagues[uid].emplace(mode, 1).first->second;
    if (last) {
        const int32_t rank = RankOf(*last, uid);
        // Counts from the last group's league, one step however many days have passed: from league
        // 2, rank 3 leads to 3 and rank 7 to 1.
        league = last->league + (Up(last->league, rank) ? 1 : Down(last->league, rank) ? -1 : 0);
    }
    // Players of the same mode, day and league share one group; bots are made only for the first
    // of them.
    Group* group = nullptr;
    for (auto& [id, g] : s.groups)
        if (g.mode == mode && g.season == today && g.league == league) group = &g;
    if (!group) {
        Group made = MakeGroup(s, mode, today, league, now);
        group = &(s.groups[made.id] = std::move(made));
    }
    auto [uname, avatar] = PlayerLook(server, uid);
    group->rows.push_back(GroupRow{s.nextGroupItemId++, uid, uname, avatar, 0, 0, now, false});
    return *group;
}

Json GroupJson(const Group& g) {
    Json items = Json::array();
    int32_t rank = 0;
    for (const GroupRow& r : Ranked(g)) {
        items.push_back({{"uid", r.uid}, {"id", r.id}, {"rank", ++rank}, {"uname", r.uname}, {"avatar", r.avatar},
                         {"score", r.score}, {"num", r.num}, {"create_time", TimeText(r.time)}});
    }
    return {{"id", g.id}, {"season", g.season}, {"league_level", g.league}, {"items", items}};
}

std::string GroupReply(const Group& g, int64_t uid) {
    bool claimed = false;
    for (const GroupRow& r : g.rows) claimed |= r.uid == uid && r.claimed;
    return Json{{"ret", 0}, {"group", GroupJson(g)}, {"claimed", claimed ? 1 : 0}}.dump();
}

Json ModeJson(State& s, int64_t uid, int32_t mode, int64_t now) {
    const int32_t today = SeasonOf(now);
    int32_t playsToday = 0;
    std::optional<int64_t> lastPlay, lastReward;
    for (auto& [identity, p] : s.plays) {
        if (p.uid != uid || p.mode != mode) continue;
        if (p.season == today) ++playsToday;
        // value_or makes the first play its own maximum; later ones only raise it.
        lastPlay = std::max(lastPlay.value_or(p.time), p.time);
        if (p.rewardTime) lastReward = std::max(lastReward.value_or(*p.rewardTime), *p.rewardTime);
    }
    auto league = s.leagues[uid].emplace(mode, 1).first->second;
    Json m = {{"rewardTime", TimeText(lastReward.value_or(0))},
              {"league_level", league},
              {"stage", playsToday},
              {"season", today}};
    if (lastPlay) m["play_time"] = TimeText(*lastPlay);
    return m;
}

}  // namespace

void AddAllStarRoutes(DevServer& server, std::shared_ptr<State> state) {
    server.AddWebRoute("allstar_query", [state](const WebCall& call) {
        if (call.uid <= 0) return Json{{"ret", 1}}.dump();
        std::lock_guard lock(state->mutex);
        Json user = Json::object();
        for (int32_t mode : kModes) user[std::to_string(mode)] = ModeJson(*state, call.uid, mode, call.now);
        return Json{{"ret", 0}, {"user", user}}.dump();
    });
    server.AddWebRoute("allstar_query_rank", [state, &server](const WebCall& call) {
        std::lock_guard lock(state->mutex);
        if (call.params.count("group_id")) {
            auto it = state->groups.find(IntParam(call, "group_id"));
            if (it == state->groups.end()) return Json{{"ret", 1}}.dump();
            return GroupReply(it->second, 0);
        }
        if (call.uid <= 0) return Json{{"ret", 1}}.dump();
        const auto mode = static_cast<int32_t>(IntParam(call, "level"));
        // Season 0 leaves the league alone unless the player has no group yet; then it joins
        // today's like any other season.
        Group* g = IntParam(call, "season") == 0 ? Latest(*state, call.uid, mode) : nullptr;
        if (!g) g = &Today(*state, server, call.uid, mode, call.now);
        return GroupReply(*g, call.uid);
    });
    server.AddWebRoute("allstar_report", [state](const WebCall& call) {
        std::lock_guard lock(state->mutex);
        const std::string identity =
            "allstar|" + std::to_string(call.uid) + "|" + Param(call, "did") + "|" + Param(call, "id");
        const int64_t id = state->UploadId(identity);
        const int64_t item = IntParam(call, "group_item");
        const auto reward = ParseTime(Param(call, "reward_time"));
        const bool claimed = reward && *reward >= 946684800;  // after 2000
        Play& play = state->plays[identity];
        play.uid = call.uid;
        play.mode = static_cast<int32_t>(IntParam(call, "level"));
        // Zero marks a play not seen before, so an upload sent again keeps its first arrival time.
        if (play.time == 0) play.time = call.now;
        play.season = SeasonOf(play.time);
        if (claimed) play.rewardTime = *reward;
        for (auto& [gid, g] : state->groups) {
            for (GroupRow& r : g.rows) {
                // Both the item id and the uid must match, so a report changes only the sender's
                // own row.
                if (r.id != item || r.uid != call.uid) continue;
                r.score = static_cast<int32_t>(IntParam(call, "score"));
                r.num = static_cast<int32_t>(IntParam(call, "stage"));
                // Once claimed, a row stays claimed, even if a later report carries no reward
                // time.
                r.claimed = r.claimed || claimed;
                // The group's season replaces the arrival day, so a play first reported after
                // midnight still counts for the day of its group.
                play.season = g.season;
            }
        }
        return Json{{"ret", 0}, {"id_in_server", id}, {"seq", IntParam(call, "seq")}}.dump();
    });
}

}  // namespace swish::devserver::progression
