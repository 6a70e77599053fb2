#pragma once
// ChallengeController: the daily challenges service. Partly built: only the progress post that
// the end of a single-player game makes; the achievements issue builds claiming and counting.
#include "src/data/data_challenge.h"

#include "engine/core/meta.h"

#include <cstdint>

namespace swish {

class ChallengeController {
public:
    // Forwards the progress to DataChallenge::Post unchanged.
    static void Post(ChallengeType type, int32_t cfgId, int32_t val) { DataChallenge::getInstance().Post(type, cfgId, val); }
    static void Reflect(engine::ClassBuilder<ChallengeController>& c) {
        c.staticMethod("Post", &ChallengeController::Post);
    }
};

}  // namespace swish
