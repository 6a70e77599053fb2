#pragma once
// What the arcade match shows of its court: a camera pose that keeps every participant's
// throwing spot in view, and the clothes that tell an opponent's figure from the local one.
// Pure functions; the arcade mode (controller_vs_arcade.cpp) applies them.
#include "engine/core/math/math.h"

#include <cstdint>
#include <vector>

namespace swish::vs_arcade_view {

// The camera's position for the base rotation: the base position moved level (along the view's
// right axis and its forward laid flat, keeping its height) so that the spots (world metres) are
// centred across the view and the outermost lies at `fill` of the half width (0 < fill <= 1)
// from the centre. `vfovDeg` is the vertical field of view in degrees, `aspect` width over
// height. With no spots, or a view straight down: the base.
engine::Vector3 FrameSpots(const engine::Vector3& basePos, const engine::Quaternion& rotation, float vfovDeg,
                           float aspect, const std::vector<engine::Vector3>& spots, float fill);

// The clothes id an opponent wears: the one its record gives (0: none) when that differs from
// the local player's; else the first of `sideClothes`, counted from entry `opponentIdx` - 1 and
// wrapping, that differs; the record's when there is no such entry.
int32_t OpponentClothes(int32_t recordClothes, int32_t localClothes, const std::vector<int32_t>& sideClothes,
                        int32_t opponentIdx);

}  // namespace swish::vs_arcade_view
