#pragma once
// The daily-challenge generator's rules over the table "Config/ChallengesData" (read here,
// leniently, and not by the configuration's loading pass).
//
// Table: {"ChallengesData": [{"type", "cfg_id", "targets": [..], "reward_gem", "weight"}, ..]}.
// A row with an unknown type, no target or a weight of 0 or less is skipped with a warning; a
// missing member reads as 0; a table that is absent or not JSON gives no rows (logged).
//
// A draw: up to `count` different rows, each picked in proportion to its weight among the rows
// still left whose mode is open, each with a target picked evenly from its "targets" (both
// from RandomUtil's generator, so a seed repeats a draw). Open means: SINGLE, MINI and COMBO
// rows whose mode's stage limit is passed (cfg_id 0, any mode, always), LEVEL rows of cfg_id 0
// or a day level already open, VS rows once the versus lobby (9700) is open. A LEVEL row of
// cfg_id 0 is drawn as the highest open day level.
#include "src/data/data_challenge.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace swish {

struct ChallengeRowConfig {
    ChallengeType type = ChallengeType::SINGLE;
    int32_t cfgId = 0;              // a levelCode, a level, a versus mode; 0: any
    std::vector<int32_t> targets;   // never empty
    int32_t rewardGem = 0;
    int32_t weight = 0;             // above 0
};

// One challenge of a new set.
struct ChallengeDraw {
    ChallengeType type = ChallengeType::SINGLE;
    int32_t cfgId = 0;
    int32_t target = 0;
    int32_t rewardGem = 0;
    bool operator==(const ChallengeDraw&) const = default;
};

class ChallengeGenerator {
public:
    static constexpr const char* TABLE_PATH = "Config/ChallengesData";
    static constexpr const char* TABLE_NAME = "ChallengesData";
    static constexpr int32_t VS_LOBBY_CODE = 9700;

    // The usable rows of a table's text.
    static std::vector<ChallengeRowConfig> ReadRows(const std::string& jsonText);
    // The rows of TABLE_PATH in the packed resources.
    static std::vector<ChallengeRowConfig> LoadRows();

    // Whether a row's mode is open for the player now (configuration and campaign progress).
    static bool IsOpen(const ChallengeRowConfig& row);
    // Up to `count` different rows among the open ones, by weight.
    static std::vector<ChallengeDraw> Draw(const std::vector<ChallengeRowConfig>& rows, int32_t count,
                                           const std::function<bool(const ChallengeRowConfig&)>& open = IsOpen);
};

}  // namespace swish
