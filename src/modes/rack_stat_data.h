#pragma once
// The per-rack record of where each ball was thrown from: one BallStatData per finished ball
// (its start position relative to the ring, goal, clean goal), grouped in a RackStatData per
// rack in throw order. The scene controller fills them; the result panel shows them.
#include "engine/core/math/math.h"
#include "engine/core/meta.h"

#include <vector>

namespace swish {

struct BallStatData {
    engine::Vector3 pos;  // start position minus the ring's world position when the ball finished
    bool goal = false;
    bool clear = false;  // the goal touched neither ring nor board
    static void Reflect(engine::ClassBuilder<BallStatData>& c) {
        c.field("pos", &BallStatData::pos).field("goal", &BallStatData::goal).field("clear", &BallStatData::clear);
    }
};

struct RackStatData {
    std::vector<BallStatData> ballDatas;  // in throw order
    // Logs "RackStatData.Add {0}" with the count before the addition, then appends.
    void Add(const BallStatData& data);
    static void Reflect(engine::ClassBuilder<RackStatData>& c) { c.field("ballDatas", &RackStatData::ballDatas); }
};

}  // namespace swish
