// The rank boards, built from the uploaded level tries and seeded bots, best first, 50 rows:
// "/queryrank" the best score per player of code "l" in the last "day" days (with "ranks_me"
// when the asking player is not on the board), "/query_level_rank" the best score per player
// of a campaign level, "/query_rank_stage" per player the highest passed day level ("stage")
// and the stars of its best tries ("star": the sum of the best "pass" of each day level).
#include "tools/devserver/web_progression.h"

#include <algorithm>
#include <functional>

namespace swish::devserver::progression {
namespace {

constexpr std::size_t kBoardRows = 50;
constexpr int32_t kNightBase = 1000;  // night levels are 1000 + n

struct BoardRow {
    int64_t uid = 0;
    std::string uname;
    int32_t avatar = 1;
    int32_t score = 0, stage = 0, star = 0;
    int64_t time = 0;
};

// The best try per player among those that pass the filter.
std::vector<BoardRow> BestPerPlayer(DevServer& server, const State& s, const std::function<bool(const LevelTry&)>& keep) {
    std::map<int64_t, BoardRow> best;
    for (const LevelTry& t : s.levelTries) {
        if (!keep(t)) continue;
        auto [it, added] = best.emplace(t.uid, BoardRow{});
        if (!added && it->second.score >= t.score) continue;
        it->second.uid = t.uid;
        it->second.score = t.score;
        it->second.time = t.time;
    }
    std::vector<BoardRow> out;
    for (auto& [uid, row] : best) {
        std::tie(row.uname, row.avatar) = PlayerLook(server, uid);
        out.push_back(row);
    }
    return out;
}

void AddBots(std::vector<BoardRow>& rows, uint64_t seed, int count, int64_t now, int64_t spanSeconds) {
    Seeded rnd(seed);
    for (int i = 0; i < count; ++i) {
        BoardRow r;
        r.uid = 700000 + static_cast<int64_t>(seed % 1000) * 100 + i;
        r.uname = BotName(static_cast<uint32_t>(i));
        r.avatar = static_cast<int32_t>(rnd.Next(11));
        r.score = static_cast<int32_t>(10 + rnd.Next(300));
        r.stage = static_cast<int32_t>(1 + rnd.Next(40));
        r.star = static_cast<int32_t>(r.stage + rnd.Next(static_cast<uint32_t>(2 * r.stage)));
        r.time = now - static_cast<int64_t>(rnd.Next(static_cast<uint32_t>(std::max<int64_t>(spanSeconds, 1))));
        rows.push_back(r);
    }
}

Json RowJson(const BoardRow& r, bool stage) {
    Json j = {{"uid", r.uid}, {"uname", r.uname}, {"avatar", r.avatar}, {"time", TimeText(r.time)}};
    if (stage) {
        j["stage"] = r.stage;
        j["star"] = r.star;
    } else {
        j["score"] = r.score;
    }
    return j;
}

// The first 50 rows as "ranks"; the asking player's row as "ranks_me" when it is not among them.
std::string Board(std::vector<BoardRow> rows, int64_t uid, bool stage, bool withMe) {
    std::stable_sort(rows.begin(), rows.end(), [stage](const BoardRow& a, const BoardRow& b) {
        return stage ? (a.stage != b.stage ? a.stage > b.stage : a.star > b.star) : a.score > b.score;
    });
    Json ranks = Json::array(), me = Json::array();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i < kBoardRows) ranks.push_back(RowJson(rows[i], stage));
        else if (withMe && rows[i].uid == uid) {
            Json j = RowJson(rows[i], stage);
            j["rank"] = static_cast<int64_t>(i) + 1;
            me.push_back(j);
        }
    }
    Json out = {{"ret", 0}, {"ranks", ranks}};
    if (!me.empty()) out["ranks_me"] = me;
    return out.dump();
}

}  // namespace

void AddRankRoutes(DevServer& server, std::shared_ptr<State> state) {
    server.AddWebRoute("queryrank", [state, &server](const WebCall& call) {
        const auto code = static_cast<int32_t>(IntParam(call, "l"));
        const int64_t span = std::max<int64_t>(IntParam(call, "day"), 1) * 86400;
        std::lock_guard lock(state->mutex);
        auto rows = BestPerPlayer(server, *state, [&](const LevelTry& t) {
            return t.level == code && t.time > call.now - span && t.time <= call.now;
        });
        AddBots(rows, static_cast<uint64_t>(code), 60, call.now, span);
        return Board(std::move(rows), call.uid, false, true);
    });
    server.AddWebRoute("query_level_rank", [state, &server](const WebCall& call) {
        const auto level = static_cast<int32_t>(IntParam(call, "l"));
        std::lock_guard lock(state->mutex);
        auto rows = BestPerPlayer(server, *state, [&](const LevelTry& t) { return t.level == level; });
        AddBots(rows, static_cast<uint64_t>(level) + 5000, 20, call.now, 7 * 86400);
        return Board(std::move(rows), call.uid, false, false);
    });
    server.AddWebRoute("query_rank_stage", [state, &server](const WebCall& call) {
        std::lock_guard lock(state->mutex);
        std::map<int64_t, std::map<int32_t, int32_t>> bestPass;  // uid -> day level -> best pass
        for (const LevelTry& t : state->levelTries) {
            if (t.level <= 0 || t.level >= kNightBase || t.pass <= 0) continue;
            int32_t& p = bestPass[t.uid][t.level];
            p = std::max(p, t.pass);
        }
        std::vector<BoardRow> rows;
        for (auto& [uid, levels] : bestPass) {
            BoardRow r;
            r.uid = uid;
            std::tie(r.uname, r.avatar) = PlayerLook(server, uid);
            for (auto& [level, pass] : levels) {
                r.stage = std::max(r.stage, level);
                r.star += pass;
            }
            r.time = call.now;
            rows.push_back(r);
        }
        AddBots(rows, 9000, 30, call.now, 30 * 86400);
        return Board(std::move(rows), call.uid, true, false);
    });
}

}  // namespace swish::devserver::progression
