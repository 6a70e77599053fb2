/*
 * Makes the progression types known to the engine's meta registry, each under a string equal to
 * its C++ name. One call to RegisterProgressionTypes does it all: the RankType enum first, then
 * four plain records, then the components. It keeps no state or "done" flag of its own, so a
 * second call runs each registration again and relies on the registry to accept that.
 */
#include "src/progression/register.h"

#include "src/progression/achieve_item.h"
#include "src/progression/achieve_layer_manager.h"
#include "src/progression/all_star_controller.h"
#include "src/progression/all_star_league_title.h"
#include "src/progression/all_star_rank_info_node.h"
#include "src/progression/all_star_rank_item.h"
#include "src/progression/all_star_rank_panel.h"
#include "src/progression/booking_controller.h"
#include "src/progression/button_all_star.h"
#include "src/progression/challenge_controller.h"
#include "src/progression/challenge_item.h"
#include "src/progression/challenge_panel.h"
#include "src/progression/login_reward_panel.h"
#include "src/progression/rank_campaign_panels.h"
#include "src/progression/rank_controller.h"
#include "src/progression/rank_items.h"
#include "src/progression/rank_practice_panel.h"

#include "engine/core/meta.h"

namespace swish {
namespace {

// Pairs each RankType value with its name. A value added to the enum needs a pair here too, or the
// registry has no name for it.
void RegisterEnums() {
    engine::RegisterEnum<RankType>("RankType",
                                   {{"NONE", RankType::NONE}, {"NORMAL", RankType::NORMAL}, {"FUNKY", RankType::FUNKY}});
}

}  // namespace

void RegisterProgressionTypes() {
    // Goes ahead of the classes because RankPracticePanel has a RankType field.
    RegisterEnums();
    // The records are plain structs, not components, so they go through RegisterClass.
    // RankDataPracticeItem and RankDataStageItem describe their own fields in a static Reflect.
    engine::RegisterClass<AllStarModeInfo>("AllStarModeInfo");
    engine::RegisterClass<AllStarRankDataItem>("AllStarRankDataItem");
    engine::RegisterClass<RankDataPracticeItem>("RankDataPracticeItem");
    engine::RegisterClass<RankDataStageItem>("RankDataStageItem");
    // From here on the types are components. A new component of this module needs its include
    // above and a line here; the string should stay stable once something refers to the type by
    // it.
    engine::RegisterComponent<BookingController>("BookingController");
    engine::RegisterComponent<AllStarController>("AllStarController");
    engine::RegisterComponent<AllStarRankItem>("AllStarRankItem");
    engine::RegisterComponent<AllStarRankInfoNode>("AllStarRankInfoNode");
    engine::RegisterComponent<AllStarRankPanel>("AllStarRankPanel");
    engine::RegisterComponent<AllStarLeagueTitle>("AllStarLeagueTitle");
    engine::RegisterComponent<ButtonAllStar>("ButtonAllStar");
    engine::RegisterComponent<RankController>("RankController");
    engine::RegisterComponent<RankPracticeItem>("RankPracticeItem");
    engine::RegisterComponent<RankStageItem>("RankStageItem");
    engine::RegisterComponent<RankLevelTab>("RankLevelTab");
    engine::RegisterComponent<RankPeriod>("RankPeriod");
    engine::RegisterComponent<RankPracticePanel>("RankPracticePanel");
    engine::RegisterComponent<RankLevelPanel>("RankLevelPanel");
    engine::RegisterComponent<RankStagePanel>("RankStagePanel");
    engine::RegisterComponent<AchieveItem>("AchieveItem");
    engine::RegisterComponent<AchieveLayerManager>("AchieveLayerManager");
    engine::RegisterComponent<ChallengeController>("ChallengeController");
    engine::RegisterComponent<ChallengeItem>("ChallengeItem");
    engine::RegisterComponent<ChallengePanel>("ChallengePanel");
    engine::RegisterComponent<LoginRewardPanel>("LoginRewardPanel");
}

}  // namespace swish
