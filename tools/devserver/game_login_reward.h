#pragma once
// The game-server routes of the daily login reward, "Login.LoginRewardQuery" and
// "Login.LoginReward", over a per-uid record of claims kept on the server clock (Options::clock,
// days of UTC). The streak is the number of server days in a row with a claim, today's included
// (the query counts today's claim to come); the reward is 10 x min(streak, 7) gems, 0 once
// today's is claimed; a second claim on one day answers "ret" 1.
#include "tools/devserver/dev_server.h"

#include <cstdint>
#include <optional>

namespace swish::devserver {

// Adds the two routes (called by DevServer::Start; a new start forgets every claim).
void AddLoginRewardRoutes(DevServer& server);

namespace login_reward {

constexpr int32_t GEMS_PER_DAY = 10;
constexpr int32_t MAX_STREAK_DAYS = 7;  // the reward stops growing here

// One player's claims: the server day of the last claim (days since 1970) and the streak it
// ended.
struct Record {
    std::optional<int64_t> lastDay;
    int32_t streak = 0;
};

// The streak with today's claim counted (whether it is done or still to come).
int32_t StreakWithToday(const Record& r, int64_t today);
int32_t RewardFor(int32_t streak);

}  // namespace login_reward
}  // namespace swish::devserver
