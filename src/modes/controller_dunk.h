#pragma once
// ControllerDunk: the dunk mini-game's controller. For now only its class-wide count of the
// dunks open by campaign progress, which the all-star league reads as the dunk mode's plays a
// day; the single-player modes issue builds the rest.
#include <cstdint>

namespace swish {

class ControllerDunk {
public:
    static constexpr int32_t MAX_DUNKS = 5;
    // The configured dunk stages (ascending day levels) below the highest open day level,
    // counted from the first until one is not below it; at most 5.
    static int32_t NumUnlockedDunk();
};

}  // namespace swish
