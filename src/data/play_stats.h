#pragma once
// The running game's counters that the mini-game and all-star journals copy into their rows.
// The single-player scene controller owns them; until it sets PlayStats::current the journals
// write zeros and no boosters.
#include "src/config/ordered_map.h"

#include <cstdint>
#include <functional>

namespace swish {

struct PlayStats {
    OrderedMap<int32_t, int32_t> boosters;  // booster item id -> count, in first-use order
    int32_t interAd = 0;                    // interstitial gate outcome
    int32_t reviveNum = 0, reviveAd = 0, reviveGem = 0, reviveCant = 0;
    int32_t numShoot = 0, numGoal = 0, numRemain = 0;

    // The scene controller's current values; empty: none.
    static inline std::function<PlayStats()> current;
    static PlayStats Current() { return current ? current() : PlayStats{}; }
};

}  // namespace swish
