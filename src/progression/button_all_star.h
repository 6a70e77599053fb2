#pragma once
// ButtonAllStar: the home button of one all-star mode. It shows the lock while the mode's day
// level limit is not passed, the no-network icon until the server date is known and the league
// query has succeeded, the plays left while playable, else the countdown to the next server
// midnight, and the player's league title in the mode. A tap opens the season panel through
// the service's season request: the next season (1) when playable with the last season's
// reward claimed (or no journal row), the player's current season (0) otherwise. Refreshes when
// it becomes active and every second of unscaled time.
//
// Its class-wide status check is what the season panel asks before offering a play; it reuses
// the mini-game buttons' daily limit check.
#include "src/config/enums.h"
#include "src/main/button_mini_game.h"

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"

#include <cstdint>

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace swish {

class AllStarLeagueTitle;

class ButtonAllStar : public engine::Component {
public:
    engine::Ref<engine::GameObject> nodeLock;
    engine::Ref<AllStarLeagueTitle> nodeLeague;
    engine::Ref<engine::Text> textLock;  // holds "$1$", replaced by the level limit
    engine::Ref<engine::GameObject> availableNode;
    engine::Ref<engine::Text> availableNum;
    engine::Ref<engine::Image> netIcon;
    engine::Ref<engine::Text> cdText;  // optional
    AllStarMode allStarMode = AllStarMode::PTR3;

    int32_t _levelLimit = 0;  // the day level that must be passed
    bool isLocked = false;
    float refreshCd = 1;  // seconds of unscaled time to the next refresh

    // NET (1): no server date, no league query yet, dunks not open for DUNK, or the account
    // not initialised; else the mini-game daily check with the mode's plays. `rewarded`: the
    // newest local journal row of the mode has its reward claimed (true without a row).
    static MiniGameCouldStatus checkCouldStatus(AllStarMode mode, int32_t& remainNum, bool& rewarded);
    static MiniGameCouldStatus checkCouldStatus(AllStarMode mode);
    static bool ifCould(AllStarMode mode) { return checkCouldStatus(mode) == MiniGameCouldStatus::OK; }
    // Milliseconds until the mode can be played again (0 before the account is initialised).
    static int64_t getCdTime(AllStarMode mode);

    void Refresh();
    void OnClick();
    void ShowLockHint();

    void Start() override;
    void OnEnable() override;
    void Update() override;
    static void Reflect(engine::ClassBuilder<ButtonAllStar>& c);
};

}  // namespace swish
