/*
 * Plays the three-point contest as one league attempt by adding bookkeeping around the inherited
 * mode. Awake copies the group, season and league from the league service and opens the row; Start
 * dresses the court by that league before the base class starts; GameEnd writes the result under
 * the same row id and then shows the panel. The later steps all rely on what Awake stored.
 */
#include "src/modes/all_star_controller_3ptr.h"

#include "src/config/orvo_game_config.h"
#include "src/data/data_all_star.h"
#include "src/modes/game_controller.h"
#include "src/modes/panel_complete.h"
#include "src/progression/all_star_controller.h"
#include "src/progression/all_star_rank_info_node.h"

#include "engine/core/game_object.h"
#include "engine/log/log.h"

namespace swish {

using engine::GameObject;

void AllStarController3Ptr::Awake() {
    Controller3Ptr::Awake();
    if (const AllStarController* league = AllStarController::instance.get()) {
        groupItemId = league->playGroupItemId;
        groupId = league->playGroupId;
        // A play mode of 0 leaves `mode` as it was (PTR3 by default), so the row below is opened
        // under a usable mode.
        if (static_cast<int32_t>(league->playMode) != 0) mode = league->playMode;
        season = league->playSeason;
        leagueLevel = league->playLeagueLevel;
    } else {
        engine::Log::Warn("AllStarController3Ptr.Awake: no all-star service; the attempt counts for no group");
    }
    // A row is opened even without the league service; the group entry then keeps its earlier
    // value, 0 by default.
    _id = DataAllStar::getInstance().Add(static_cast<int32_t>(mode), groupItemId, STAGE);
    engine::Log::Info("AllStarController3Ptr.Awake row {0} group {1} league {2}", _id, groupId, leagueLevel);
}

void AllStarController3Ptr::Start() {
    DressCourt();
    Controller3Ptr::Start();
}

void AllStarController3Ptr::DressCourt() {
    GameController* g = gc();
    if (!g) return;
    const OrvoGameConfig* cfg = OrvoGameConfig::instance.get();
    const std::vector<LevelEnvConfig>* envs = cfg ? cfg->GetLevelEnvsCfgByLevel(g->levelCode) : nullptr;
    // The scan does not stop at the first match and does not look for the highest league. For
    // league 3, rows with leagues 1, 3, 2, 5 in that order give the row with league 2.
    const LevelEnvConfig* chosen = nullptr;
    if (envs)
        for (const LevelEnvConfig& e : *envs)
            if (e.leagueLevel <= leagueLevel) chosen = &e;  // the last in table order
    if (chosen) g->ReplaceEnv(chosen->id, GameController::EnvPlayMode::Allstar);
    g->ReplacePole(POLE_ID);
}

void AllStarController3Ptr::GameEnd(int32_t star) {
    if (!MarkEnded()) return;
    engine::Log::Info("AllStarController3Ptr.GameEnd {0} score {1}", star, score);
    GameController& g = *gc();
    // Set before Complete so that the value is in place when it runs; a score of 21 gives 42.
    g.expAdd = score * 2;
    g.Complete(star);
    // The row gets its final score before TryReport, so an upload started there finds the finished
    // attempt.
    DataAllStar::getInstance().Update(_id, STAGE, score, scoreBonus, std::nullopt, std::nullopt);
    if (AllStarController* league = AllStarController::instance.get()) league->TryReport();
    ShowResult();
}

// The attempt is already saved when this runs, so a missing panel or component costs only the
// display.
void AllStarController3Ptr::ShowResult() {
    GameController& g = *gc();
    GameObject* panel = g.completePanel.get();
    if (!panel) return;
    panel->SetActive(true);
    auto* result = panel->GetComponent<PanelComplete>();
    if (!result) return;
    result->Show(g.rackStatDatas);
    if (GameObject* rank = result->rankPanel.get())
        if (auto* board = rank->GetComponent<AllStarRankInfoNode>())
            board->InitWith(AllStarMode::PTR3, season, leagueLevel, groupId, nullptr);
}

void AllStarController3Ptr::Reflect(engine::ClassBuilder<AllStarController3Ptr>& c) {
    using T = AllStarController3Ptr;
    c.base<Controller3Ptr>()
        .field("_id", &T::_id)
        .field("groupItemId", &T::groupItemId)
        .field("groupId", &T::groupId)
        .field("mode", &T::mode)
        .field("season", &T::season)
        .field("leagueLevel", &T::leagueLevel)
        .field("scoreBonus", &T::scoreBonus);
}

}  // namespace swish
