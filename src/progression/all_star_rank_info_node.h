#pragma once
// AllStarRankInfoNode: the group widget of the all-star league: league icon, title and
// numeral, the league's background colour, the group's rows (at least 8, empty ones padding a
// short group) and the countdown to the next server midnight while the season is today's. It
// sits in the season panel and on the all-star game's result panel; given no rows it fetches
// its group itself ("/allstar_query_rank?group_id=") when it becomes active, and it takes the
// service's rows on "allstar_rank_receive" when they are of its mode, league and season.
#include "src/config/enums.h"
#include "src/progression/all_star_records.h"

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math/math.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/scene/resources.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace engine {
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace swish {

class GenericDictionary;

class AllStarRankInfoNode : public engine::Component {
public:
    static constexpr int32_t MIN_ROWS = 8;

    engine::Ref<engine::GameObject> scrollView;
    engine::Ref<engine::RectTransform> content;  // parent of the rows
    std::shared_ptr<engine::Template> itemPre;   // one AllStarRankItem
    engine::Ref<engine::Image> leagueIcon;
    engine::Ref<engine::Text> leagueTitle, leagueNum;
    engine::Ref<engine::GameObject> loadingNode, connLostHint;
    engine::Ref<engine::Text> nextCdText;
    engine::Ref<engine::Image> bgInner;
    std::vector<engine::Color> bgColors;  // one per league level, from league 1

    int64_t groupId = 0;
    AllStarMode mode = AllStarMode::PTR3;
    int32_t season = 0;  // yyyymmdd
    int32_t leagueLevel = 0;
    std::optional<AllStarRankDataItem> meRankDataItem;  // the player's own row in the list

    // Keeps the group's values, shows its league and, given rows, rebuilds the list.
    void InitWith(AllStarMode mode, int32_t season, int32_t leagueLevel, int64_t groupId,
                  const std::vector<AllStarRankDataItem>* dataItems);
    // No list: nothing changes. Otherwise the rows in order, padded to 8.
    void reCreateList(const std::vector<AllStarRankDataItem>* dataItems);
    int32_t rowCount() const { return rows_; }
    DateTime SeasonDate() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(engine::ClassBuilder<AllStarRankInfoNode>& c);

private:
    void NotifyRankReceive(const GenericDictionary&);
    engine::Routine RequestRank();
    engine::Routine ClockLoop();
    void MyUpdate();
    int32_t rows_ = 0;
};

}  // namespace swish
