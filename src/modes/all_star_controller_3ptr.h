#pragma once
// AllStarController3Ptr: the three-point contest played as an attempt of the daily all-star
// league (9601, "allstarPtr3"). At creation it takes the attempt the season panel handed over
// (AllStarController's play fields) and opens its journal row with stage 1; at its first frame it
// dresses the court by the player's league (the last court of the code's list whose league is at
// most the player's; none leaves the court) and puts pole 4 in place before the contest builds
// its racks. The end (normal or an early quit, once) writes stage 1, the score and bonus 0 to
// the row, starts its upload, and shows the result panel itself with the league's rank board
// (the scene controller shows none for a code below 9900). No rate popup. Main thread only.
#include "src/config/enums.h"
#include "src/modes/controller_3ptr.h"

#include <cstdint>

namespace swish {

class AllStarController3Ptr : public Controller3Ptr {
public:
    static constexpr int32_t POLE_ID = 4;
    static constexpr int32_t STAGE = 1;

    int64_t _id = 0;           // the attempt's journal row; 0 when it could not be made
    int64_t groupItemId = 0;   // the player's entry in the league group
    int64_t groupId = 0;
    AllStarMode mode = AllStarMode::PTR3;
    int32_t season = 0;        // yyyymmdd
    int32_t leagueLevel = 0;
    int32_t scoreBonus = 0;    // nothing in this mode adds one

    void GameOver() override { GameEnd(1); }
    void GameEnd(int32_t star) override;

    void Awake() override;
    void Start() override;
    static void Reflect(engine::ClassBuilder<AllStarController3Ptr>& c);

private:
    void DressCourt();
    void ShowResult();
};

}  // namespace swish
