#pragma once
// AllStarLeagueTitle: the league title on an all-star entry button: the group of the league
// level ("Street League" from 1, "City League" from 4, "National League" from 7, "World League"
// from 11), the rank within the group ("Bronze", "Silver", "Golden", "Platium") and its icon.
// The three tables are editor values with these defaults.
#include "engine/core/component.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace swish {

class AllStarLeagueTitle : public engine::Component {
public:
    engine::Ref<engine::Text> leagueTitle, leagueRank;
    engine::Ref<engine::Image> iconLeagueRank;
    std::vector<int32_t> leagueLevels{1, 4, 7, 11};  // first league level of each group
    std::vector<std::string> leagueGroupTitles{"Street League", "City League", "National League", "World League"};
    std::vector<std::string> leagueRankTitles{"Bronze", "Silver", "Golden", "Platium"};

    void InitWithLevel(int32_t leagueLevel);

    static void Reflect(engine::ClassBuilder<AllStarLeagueTitle>& c);
};

}  // namespace swish
