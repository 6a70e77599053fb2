/*
 * Answers the query and the claim of a daily reward from one map of records that both routes share
 * under a mutex. Each turns the server clock into a day number and works out the streak the same
 * way, but only a successful claim stores the result.
 */
#include "tools/devserver/game_login_reward.h"

#include "proto/login.pb.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

namespace swish::devserver {
namespace login_reward {

int32_t StreakWithToday(const Record& r, int64_t today) {
    // With a last claim on day 100 and a streak of 3, day 100 gives 3, day 101 gives 4 and day 102
    // starts again at 1. A player without a claim also gets 1.
    if (r.lastDay == today) return r.streak;
    return r.lastDay && *r.lastDay == today - 1 ? r.streak + 1 : 1;
}

int32_t RewardFor(int32_t streak) { return GEMS_PER_DAY * std::min(streak, MAX_STREAK_DAYS); }

namespace {

struct State {
    std::mutex mutex;
    std::map<int64_t, Record> records;  // by uid
};

// Rounds down for times before 1970 as well: second -1 is day -1, where plain division would give
// day 0.
int64_t DayOf(int64_t seconds) { return seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400; }

template <class Resp>
std::string Reply(int32_t ret, int32_t reward, int32_t streak) {
    Resp out;
    out.set_ret(ret);
    out.set_reward(reward);
    out.set_streak(streak);
    return out.SerializeAsString();
}

std::string Query(State& s, const GameCall& call) {
    const int64_t today = DayOf(call.now);
    std::lock_guard lock(s.mutex);
    const Record r = s.records[call.uid];
    const int32_t streak = StreakWithToday(r, today);
    const int32_t reward = r.lastDay == today ? 0 : RewardFor(streak);
    return Reply<Login::LoginRewardQueryResp>(call.ret.value_or(0), call.ret ? 0 : reward, streak);
}

std::string Claim(State& s, const GameCall& call) {
    const int64_t today = DayOf(call.now);
    std::lock_guard lock(s.mutex);
    Record& r = s.records[call.uid];
    const int32_t streak = StreakWithToday(r, today);
    // A forced "ret" leaves before the record is touched, so today's reward can still be claimed
    // afterwards.
    if (call.ret) return Reply<Login::LoginRewardResp>(*call.ret, 0, streak);
    if (r.lastDay == today) return Reply<Login::LoginRewardResp>(1, 0, streak);
    r.lastDay = today;
    r.streak = streak;
    return Reply<Login::LoginRewardResp>(0, RewardFor(streak), streak);
}

}  // namespace
}  // namespace login_reward

void AddLoginRewardRoutes(DevServer& server) {
    auto state = std::make_shared<login_reward::State>();
    server.AddGameRoute("Login.LoginRewardQuery", [state](const GameCall& c) { return login_reward::Query(*state, c); });
    server.AddGameRoute("Login.LoginReward", [state](const GameCall& c) { return login_reward::Claim(*state, c); });
}

}  // namespace swish::devserver
