/*
 * Plays the server's side of a versus match and keeps each player's coins, trophies and match
 * records. A search is answered at once, and its opponents follow as a push, after a delay or when
 * ReleaseVsSearch is called. The search also stores the mode, level and opponents that the result
 * request later settles and records. The routes and the functions for tests share one VsState,
 * kept in the server's extension slot and guarded by its mutex.
 */
#include "tools/devserver/game_vs.h"

#include "proto/common.pb.h"
#include "proto/profile.pb.h"
#include "proto/vsbattle.pb.h"

#include <algorithm>
#include <memory>
#include <mutex>

namespace swish::devserver {
namespace {

constexpr int32_t kRetSearching = 0, kRetCoinsShort = 2, kRetDisabled = 3;

// Player and Price take no lock themselves: the caller holds the mutex, which is not recursive, so
// locking again inside them would hang.
struct VsState {
    std::mutex mutex;
    VsOptions options;
    std::map<int64_t, VsPlayerState> players;
    // Counts on from match to match, so two searches do not hand out the same opponent uid.
    int64_t nextBotUid = 900001;

    // The first mention of a uid creates the player with the start coins; later changes of
    // startCoins do not reach that player.
    VsPlayerState& Player(int64_t uid) {
        auto [it, fresh] = players.try_emplace(uid);
        if (fresh) it->second.coins = options.startCoins;
        return it->second;
    }
    int32_t Price(int32_t level) const {
        // Levels count from 1. With prices {50, 100}, level 2 costs 100 and level 3 gives -1,
        // which means there is no such level; a price of 0 is valid.
        if (level < 1 || level > static_cast<int32_t>(options.prices.size())) return -1;
        return options.prices[static_cast<std::size_t>(level - 1)];
    }
};

// The slot has no type and the cast checks nothing, so the key "vs" must hold a VsState and
// nothing else.
std::shared_ptr<VsState> StateOf(DevServer& server) {
    std::shared_ptr<void>& slot = server.Extension("vs");
    if (!slot) slot = std::make_shared<VsState>();
    return std::static_pointer_cast<VsState>(slot);
}

std::string CoinPush(int64_t coins) {
    Profile::CoinPush push;
    // The field is unsigned, so a negative balance would wrap to a huge number; it is sent as 0
    // instead.
    push.set_coin(static_cast<uint64_t>(std::max<int64_t>(coins, 0)));
    return push.SerializeAsString();
}

VsMatch::MatchedPush Matched(VsState& st, const VsOptions& o) {
    VsMatch::MatchedPush push;
    push.set_ret(0);
    int i = 0;
    for (const VsOpponentSpec& spec : o.opponents) {
        VsMatch::Opponent* op = push.add_opponents();
        op->set_uid(st.nextBotUid++);
        // This line raises i, and the lines below use the raised value, so their order matters.
        // The first opponent is "Rival 1" with exp 400, level 3, trophy 10 and, when no avatar is
        // set in the options, avatar 1 + 1 % 4 = 2.
        op->set_nickname("Rival " + std::to_string(++i));
        op->set_avatarid(o.opponentAvatarId > 0 ? o.opponentAvatarId : 1 + i % 4);
        op->set_playerid(1);
        op->set_poleid(1);
        op->add_ballids(1);
        op->set_polecolor(1 + i);
        op->set_exp(400 * i);
        op->set_level(2 + i);
        op->set_trophy(10 * i);
        op->set_winingpower(spec.winingPower);
        op->set_emojipower(spec.emojiPower);
        op->set_itempower(spec.itemPower);
    }
    return push;
}

std::string Match(DevServer& server, VsState& st, const GameCall& call) {
    VsMatch::MatchReq in;
    in.ParseFromString(call.body);
    VsMatch::MatchResp out;
    std::lock_guard lock(st.mutex);
    VsPlayerState& p = st.Player(call.uid);
    const int32_t price = st.Price(in.level());
    const bool modeOn = std::find(st.options.modes.begin(), st.options.modes.end(), in.mode()) != st.options.modes.end();
    int32_t ret = kRetSearching;
    // The missing level is tested before the coins, since a price of -1 would pass as affordable.
    // Coins are only compared here; the stake moves when the result comes in.
    if (!modeOn || price < 0) ret = kRetDisabled;
    else if (p.coins < price) ret = kRetCoinsShort;
    // A forced "ret" replaces the verdict in both directions: 0 starts a search even for a player
    // short of coins, and another value prevents one.
    if (call.ret) ret = *call.ret;
    out.set_ret(ret);
    if (ret == kRetSearching) {
        p.mode = in.mode();
        p.level = in.level();
        p.searching = true;
        p.reports = 0;
        // A search cancelled meanwhile finds no opponents.
        VsMatch::MatchedPush push = Matched(st, st.options);
        // Stored before the push goes out, since the match record is later built from this list
        // and not from the report alone.
        p.opponents.assign(push.opponents().begin(), push.opponents().end());
        std::string body = push.SerializeAsString();
        const int64_t uid = call.uid;
        if (st.options.holdSearch) {
            p.heldPush = body;
            return out.SerializeAsString();
        }
        // Runs after this call has returned, so it holds the state by shared pointer and its own
        // copies of the body and uid. The inner block gives up the lock before the push is sent.
        server.RunAfter(st.options.matchDelaySeconds, [&server, state = StateOf(server), body, uid] {
            {
                std::lock_guard relock(state->mutex);
                VsPlayerState& q = state->Player(uid);
                if (!q.searching) return;
                q.searching = false;
            }
            server.PushAfter(0, "VsMatch.MatchedPush", body, uid);
        });
    }
    return out.SerializeAsString();
}

// The local player (uid 0 in the report) against the best opponent: 1, 0 or -1; a report with
// rounds left is a surrender and loses.
int32_t Decide(const VsBattle::ResultReq& in) {
    if (in.roundsremain() > 0) return -1;
    // -1 stands for a report that names no opponent, which counts as a win. With 120 for the
    // player and 90 and 120 for the others, best is 120 and the match is a draw.
    int64_t mine = 0, best = -1;
    for (const auto& r : in.results()) {
        if (r.uid() == 0) mine = r.score();
        else best = std::max<int64_t>(best, r.score());
    }
    if (best < 0 || mine > best) return 1;
    return mine == best ? 0 : -1;
}

// The decided match as the player's record: the player (uid 0) and every opponent of the match
// with its score from the report; the money is the stake won or lost (the opponents' the other
// way round).
VsMatch::Record RecordOf(const VsPlayerState& p, const VsBattle::ResultReq& in, int32_t win, int32_t price,
                         int64_t now) {
    VsMatch::Record rec;
    rec.set_level(p.level);
    rec.set_time(static_cast<int32_t>(now));
    // A uid that the report leaves out scores 0, so an opponent without a result still gets a row
    // in the record.
    auto scoreOf = [&in](int64_t uid) {
        for (const auto& r : in.results())
            if (static_cast<int64_t>(r.uid()) == uid) return static_cast<int32_t>(r.score());
        return 0;
    };
    // At a price of 50 a win records 50 for the player and -50 for each opponent, a loss the
    // reverse, and a draw 0 for everyone.
    const int32_t money = win > 0 ? price : (win < 0 ? -price : 0);
    VsMatch::Record::Player* me = rec.add_players();
    me->set_uid(0);
    me->set_score(scoreOf(0));
    me->set_money(money);
    for (const VsMatch::Opponent& op : p.opponents) {
        VsMatch::Record::Player* other = rec.add_players();
        other->set_uid(op.uid());
        other->set_uname(op.nickname());
        other->set_avatarid(op.avatarid());
        other->set_exp(op.exp());
        other->set_score(scoreOf(op.uid()));
        other->set_money(-money);
    }
    return rec;
}

std::string Result(DevServer& server, VsState& st, const GameCall& call) {
    VsBattle::ResultReq in;
    in.ParseFromString(call.body);
    VsBattle::ResultResp out;
    std::lock_guard lock(st.mutex);
    VsPlayerState& p = st.Player(call.uid);
    const int32_t win = Decide(in);
    // A level without a price gives -1, raised to 0 here so that the result moves no coins.
    const int32_t price = std::max(st.Price(p.level), 0);
    const int32_t trophy = win > 0 ? 1 : 0;
    p.coins += win > 0 ? price : (win < 0 ? -price : 0);
    // A player with 30 coins who loses a stake of 50 ends at 0, while the record still shows -50.
    p.coins = std::max<int64_t>(p.coins, 0);
    p.trophy += trophy;
    p.lastWin = win;
    p.reports = 0;
    p.records[p.mode].push_back(RecordOf(p, in, win, price, call.now));
    out.set_ret(call.ret.value_or(0));
    out.set_win(win);
    out.set_trophy(trophy);
    if (st.options.resultPushWithReply) {
        VsBattle::ResultPush push;
        push.set_type(0);
        push.set_win(win);
        push.set_trophy(trophy);
        server.PushAfter(0, "VsBattle.ResultPush", push.SerializeAsString(), call.uid);
    }
    server.PushAfter(0, "Profile.CoinPush", CoinPush(p.coins), call.uid);
    return out.SerializeAsString();
}

std::string InterResult(DevServer& server, VsState& st, const GameCall& call) {
    std::lock_guard lock(st.mutex);
    VsPlayerState& p = st.Player(call.uid);
    p.reports += 1;
    // Compared with == so that the push goes out once, at exactly that report, and not again on
    // later ones. A new search or a result sets the count back to 0; a setting of 0 turns the push
    // off.
    if (st.options.quitPushAfterReports > 0 && p.reports == st.options.quitPushAfterReports) {
        VsBattle::ResultPush push;
        push.set_type(1);
        push.set_win(1);
        push.set_trophy(1);
        server.PushAfter(0, "VsBattle.ResultPush", push.SerializeAsString(), call.uid);
    }
    VsBattle::InterResultResp out;
    out.set_ret(call.ret.value_or(0));
    return out.SerializeAsString();
}

}  // namespace

void AddVsRoutes(DevServer& server) {
    auto st = StateOf(server);
    DevServer* s = &server;
    server.AddGameRoute("VsMatch.Match", [s, st](const GameCall& c) { return Match(*s, *st, c); });
    server.AddGameRoute("VsBattle.Cancel", [st](const GameCall& c) {
        std::lock_guard lock(st->mutex);
        VsPlayerState& p = st->Player(c.uid);
        // Lowering this flag is what stops the search: the waiting timer or the held push finds it
        // down and sends no opponents.
        p.searching = false;
        p.cancels += 1;
        VsBattle::CancelResp out;
        out.set_ret(c.ret.value_or(0));
        return out.SerializeAsString();
    });
    server.AddGameRoute("VsMatch.Records", [st](const GameCall& c) {
        VsMatch::RecordsReq in;
        in.ParseFromString(c.body);
        VsMatch::RecordsResp out;
        std::lock_guard lock(st->mutex);
        out.set_ret(c.ret.value_or(0));
        // Records come in the order they were played, oldest first, and only for the mode asked
        // for; a forced "ret" sends none.
        if (!c.ret)
            for (const VsMatch::Record& r : st->Player(c.uid).records[in.mode()]) *out.add_records() = r;
        return out.SerializeAsString();
    });
    server.AddGameRoute("VsBattle.InterResult", [s, st](const GameCall& c) { return InterResult(*s, *st, c); });
    server.AddGameRoute("VsBattle.Result", [s, st](const GameCall& c) { return Result(*s, *st, c); });
    // Gives the client its balance right after the login reply; for a new player this also creates
    // the state.
    server.AfterGameRoute("Login.Login", [s, st](const GameCall& c) {
        int64_t coins = 0;
        {
            std::lock_guard lock(st->mutex);
            coins = st->Player(c.uid).coins;
        }
        s->PushAfter(0, "Profile.CoinPush", CoinPush(coins), c.uid);
    });
}

// Hands out the live options, not a copy. Set startCoins before a player is first seen, as it is
// read only then.
VsOptions& VsSettings(DevServer& server) { return StateOf(server)->options; }

// Returns a copy made under the lock, so the caller can read it while the routes go on changing
// the player.
VsPlayerState VsPlayer(DevServer& server, int64_t uid) {
    auto st = StateOf(server);
    std::lock_guard lock(st->mutex);
    return st->Player(uid);
}

bool ReleaseVsSearch(DevServer& server, int64_t uid) {
    auto st = StateOf(server);
    std::string body;
    {
        std::lock_guard lock(st->mutex);
        VsPlayerState& p = st->Player(uid);
        if (p.heldPush.empty()) return false;
        body = std::move(p.heldPush);
        // An empty heldPush means that nothing is held, and a moved-from string is not sure to be
        // empty, so it is cleared explicitly.
        p.heldPush.clear();
        if (!p.searching) return true;  // cancelled meanwhile: no opponents
        p.searching = false;
    }
    server.PushAfter(0, "VsMatch.MatchedPush", body, uid);
    return true;
}

// Sends no push: the client learns the new balance with the next coin push, after a login or a
// result.
void SetVsCoins(DevServer& server, int64_t uid, int64_t coins) {
    auto st = StateOf(server);
    std::lock_guard lock(st->mutex);
    st->Player(uid).coins = coins;
}

}  // namespace swish::devserver
