// The all-star league's rules: seasons as dates, the day's play limit, the season reward and
// who moves up or down a league level.
#include "src/progression/all_star_controller.h"

#include "src/modes/controller_dunk.h"

#include "engine/log/log.h"

#include <fmt/format.h>

#include <cmath>

namespace swish {

std::string AllStarModeName(AllStarMode mode) {
    switch (mode) {
        case AllStarMode::PTR3: return "PTR3";
        case AllStarMode::DUNK: return "DUNK";
        case AllStarMode::SKILL: return "SKILL";
    }
    return std::to_string(static_cast<int32_t>(mode));
}

// The limit is read anew on each call. For DUNK it follows the count of unlocked dunks, so it
// changes as the player unlocks more; the other modes get one play.
int32_t AllStarController::MaxPlayNum(AllStarMode mode) {
    return mode == AllStarMode::DUNK ? ControllerDunk::NumUnlockedDunk() : 1;
}

// Splits the digits by division: 20240305 gives 2024, 305 and 5, hence "2024-03-05". The zero
// padding keeps the text in date form for Parse. A season that Parse rejects is logged and becomes
// DateTime::Zero(), which the other season helpers then build on.
DateTime AllStarController::SeasonDate(int32_t season) {
    const std::string text = fmt::format("{0:04}-{1:02}-{2:02}", season / 10000, season % 10000 / 100, season % 100);
    if (auto d = DateTime::Parse(text)) return *d;
    engine::Log::Error("AllStarController.SeasonDate {0} {1}", season, text);
    return DateTime::Zero();
}

// 23 * 60 + 15 is 1395 minutes, or 83,700,000 ms after the season's 00:00.
DateTime AllStarController::SeasonEndTime(int32_t season) {
    return DateTime{SeasonDate(season).ms + (23 * 60 + 15) * 60000LL};
}

DateTime AllStarController::SeasonNextTime(int32_t season) { return SeasonDate(season).AddDays(1); }

// Compares whole dates, so a season still counts as the latest between its 23:15 end and midnight.
bool AllStarController::isSeasonLatest(int32_t season) {
    return SeasonDate(season) == TimeManager::getDateTime().Date();
}

// At level 4 the ranks 1, 2 and 3 earn 75, 50 and 25 gems; everyone else gets 12.5 rounded up to
// 13.
int32_t AllStarController::gemReward(int32_t leagueLevel, int32_t rank) {
    const int32_t l = leagueLevel;
    switch (rank) {
        case 1: return 15 * l + 15;
        case 2: return 10 * l + 10;
        case 3: return 5 * l + 5;
        default: return static_cast<int32_t>(std::ceil(2.5f + 2.5f * static_cast<float>(l)));
    }
}

// Level 1 promotes ranks up to 4, higher levels only up to 3, and the top level none.
bool AllStarController::CanUpgrade(int32_t leagueLevel, int32_t rank) {
    if (leagueLevel >= MaxLeagueLevel) return false;
    return leagueLevel <= 1 ? rank < 5 : rank < 4;
}

// At the top level rank 5 already drops; in the middle levels ranks 4 to 6 stay and 7 drops.
bool AllStarController::CanDowngrade(int32_t leagueLevel, int32_t rank) {
    if (leagueLevel <= 1) return false;
    return leagueLevel >= MaxLeagueLevel ? rank > 4 : rank > 6;
}

void AllStarModeInfo::Reflect(engine::ClassBuilder<AllStarModeInfo>& c) {
    using I = AllStarModeInfo;
    c.field("leagueLevel", &I::leagueLevel)
        .field("season", &I::season)
        .field("playNum", &I::playNum)
        .property("playTime", [](I& i) { return i.playTime.ToString(); })
        .property("rewardTime", [](I& i) { return i.rewardTime.ToString(); });
}

void AllStarRankDataItem::Reflect(engine::ClassBuilder<AllStarRankDataItem>& c) {
    using I = AllStarRankDataItem;
    c.field("uid", &I::uid)
        .field("rank", &I::rank)
        .field("uname", &I::uname)
        .field("avatar", &I::avatar)
        .field("score", &I::score)
        .field("playNum", &I::playNum)
        .property("time", [](I& i) { return i.time.ToString(); });
}

}  // namespace swish
