/*
 * Turns one league level into a group title, a rank title and a rank icon by way of the editor
 * tables; both title lookups are bounded, so a level outside the tables still lands on a valid
 * entry.
 */
#include "src/progression/all_star_league_title.h"

#include "src/common/common_util.h"

#include "engine/log/log.h"
#include "engine/ui/graphic.h"

#include <algorithm>

namespace swish {

void AllStarLeagueTitle::InitWithLevel(int32_t level) {
    engine::Log::Info("AllStarLeagueTitle.InitWithLevel {0}", level);
    int32_t group = 0;  // leading group starts not above the level
    // The count stops at the first start above the level, so leagueLevels has to ascend. With 1,
    // 4, 7, 11 a level of 5 gives group 2.
    while (group < static_cast<int32_t>(leagueLevels.size()) && leagueLevels[static_cast<std::size_t>(group)] <= level)
        ++group;
    // Level 0 or an empty table counts no group; 1 keeps the index group - 1 below from going
    // negative.
    group = std::max(group, 1);
    if (leagueTitle && !leagueGroupTitles.empty()) {
        const auto at = std::min<std::size_t>(static_cast<std::size_t>(group), leagueGroupTitles.size()) - 1;
        leagueTitle->text = leagueGroupTitles[at];
    }
    const int32_t first = leagueLevels.empty() ? 1 : leagueLevels[static_cast<std::size_t>(group) - 1];
    const int32_t ranks = std::max<int32_t>(static_cast<int32_t>(leagueRankTitles.size()), 1);
    // Level 5 in the group starting at 4 gives 5 + 1 - 4 = 2, "Silver" by default.
    const int32_t r = std::clamp(level + 1 - first, 1, ranks);
    if (leagueRank && !leagueRankTitles.empty()) leagueRank->text = leagueRankTitles[static_cast<std::size_t>(r) - 1];
    CommonUtil::ChangeImageSprite(iconLeagueRank.get(), "Sprites/allstar/league_rank_" + std::to_string(r));
}

void AllStarLeagueTitle::Reflect(engine::ClassBuilder<AllStarLeagueTitle>& c) {
    using T = AllStarLeagueTitle;
    c.base<engine::Component>()
        .field("leagueTitle", &T::leagueTitle)
        .field("leagueRank", &T::leagueRank)
        .field("iconLeagueRank", &T::iconLeagueRank)
        .field("leagueLevels", &T::leagueLevels)
        .field("leagueGroupTitles", &T::leagueGroupTitles)
        .field("leagueRankTitles", &T::leagueRankTitles)
        .method("InitWithLevel", &T::InitWithLevel);
}

}  // namespace swish
