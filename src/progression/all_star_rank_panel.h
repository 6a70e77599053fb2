#pragma once
// AllStarRankPanel: the season panel the all-star service opens after a season request. It
// shows the group (its AllStarRankInfoNode) and one of four actions, chosen every second of
// real time by the server clock: play today's game (while the season is today's, before 23:15
// and the entry check allows a play), wait for the season to end (today's, played out),
// wait for the next season (from 23:15 to midnight, with the time left), or claim the reward of
// a finished season.
//
// A claim pays only with the player's own row in the shown group and its journal row not yet
// rewarded; the reward's stamp and the gems are one transaction. The panel then closes (at
// once with a promotion or relegation animation, else after 1 s) and asks for the next season.
#include "src/config/enums.h"
#include "src/progression/all_star_records.h"

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

#include <cstdint>
#include <vector>

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace swish {

class AllStarRankInfoNode;
class GenericDictionary;

class AllStarRankPanel : public engine::Component {
public:
    static constexpr const char* PLAY_SCENE = "allstarPtr3";  // the one all-star game scene

    engine::Ref<AllStarRankInfoNode> rankInfoNode;
    engine::Ref<engine::Button> playButton, claimButton;
    engine::Ref<engine::Text> claimHint;
    engine::Ref<engine::GameObject> waitToEndHint, nextStartIn;
    engine::Ref<engine::Text> nextStartInCd;
    int64_t groupItemId = 0;  // the player's row in the shown group (0: none)

    void InitWith(AllStarMode mode, int32_t season, int32_t leagueLevel, int64_t groupId, int64_t groupItemId,
                  const std::vector<AllStarRankDataItem>* dataItems);
    void Refresh();
    void ClickPlay();
    void ClickClaim();
    void ClickClose() { CloseAfter(0); }
    // Button sound, after `delay` s of real time the animator trigger "close", 1 s later gone.
    void CloseAfter(float delaySeconds);

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    static void Reflect(engine::ClassBuilder<AllStarRankPanel>& c);

private:
    void NotifyRankReceive(const GenericDictionary&);
    // The reward's stamp and the gems, together or not at all; false when nothing was paid.
    bool PayClaim(int64_t rowId, int32_t gems);
    void FlyGems(int32_t gems);
    engine::Routine RefreshLoop();
    engine::Routine CloseRoutine(float delaySeconds);
    bool closing_ = false;
};

}  // namespace swish
