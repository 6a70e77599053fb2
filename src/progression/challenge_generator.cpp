/*
 * Turns the challenge table into usable rows and draws a weighted set from them without repeats.
 * LoadRows fetches the text and hands it to ReadRows, which keeps the elements that ReadRow
 * accepts. Draw filters such rows through a predicate, IsOpen by default, and DrawOne turns each
 * picked row into a result. Draw does not repeat the checks of ReadRow, so rows built elsewhere
 * must already have a target and a weight above 0. Nothing is cached here, so whether a row is
 * open follows configuration and level progress at the moment of the call.
 */
#include "src/progression/challenge_generator.h"

#include "src/common/random_util.h"
#include "src/config/json_read.h"
#include "src/config/orvo_game_config.h"
#include "src/data/data_levels.h"

#include "engine/log/log.h"
#include "engine/scene/resources.h"

#include <algorithm>

namespace swish {
namespace {

// The cast alone proves nothing about the number, so the listed cases decide. A new enumerator
// needs a case here, or its rows are skipped.
bool KnownType(int32_t t) {
    switch (static_cast<ChallengeType>(t)) {
        case ChallengeType::SINGLE:
        case ChallengeType::MINI:
        case ChallengeType::LEVEL:
        case ChallengeType::VS:
        case ChallengeType::COMBO: return true;
    }
    return false;
}

// One row, or false (logged) when it cannot take part in a draw.
bool ReadRow(const Json& node, std::size_t index, ChallengeRowConfig& out) {
    using namespace json_read;
    const int32_t type = Int(node, "type");
    out.type = static_cast<ChallengeType>(type);
    out.cfgId = Int(node, "cfg_id");
    out.rewardGem = Int(node, "reward_gem");
    out.weight = Int(node, "weight");
    out.targets.clear();
    const Json& targets = Get(node, "targets");
    if (targets.is_array())
        for (const Json& t : targets) out.targets.push_back(ToInt(t));
    // The first failing check names the reason, so a row with several faults logs just one of
    // them.
    const char* why = !KnownType(type) ? "unknown type" : out.targets.empty() ? "no targets"
                                                      : out.weight <= 0     ? "weight 0"
                                                                            : nullptr;
    if (why) engine::Log::Warn("ChallengeGenerator.ReadRows row {0} skipped: {1}", index, why);
    return why == nullptr;
}

bool StageLimitPassed(int32_t levelCode) {
    OrvoGameConfig* cfg = OrvoGameConfig::instance.get();
    const int32_t limit = cfg ? cfg->getStageLimit(levelCode) : 0;
    return DataLevels::getInstance().hasPassedLevel(limit, StageDayMode::DAY);
}

int32_t HighestOpenDayLevel() { return DataLevels::getInstance().getMaxOpenLevel(StageDayMode::DAY); }

ChallengeDraw DrawOne(const ChallengeRowConfig& row) {
    ChallengeDraw d{row.type, row.cfgId, RandomUtil::randEvenly(row.targets), row.rewardGem};
    // The level is fixed at draw time: with level 12 as the highest open one, the result carries
    // 12 and stays there when more levels open. Other types keep their 0.
    if (d.type == ChallengeType::LEVEL && d.cfgId == 0) d.cfgId = HighestOpenDayLevel();
    return d;
}

}  // namespace

std::vector<ChallengeRowConfig> ChallengeGenerator::ReadRows(const std::string& jsonText) {
    std::vector<ChallengeRowConfig> rows;
    // With exceptions off, malformed text gives a discarded value, which is no array and so ends
    // in the error below.
    const Json root = Json::parse(jsonText, nullptr, false);
    const Json& table = json_read::Has(root, TABLE_NAME) ? json_read::Get(root, TABLE_NAME) : root;
    if (!table.is_array()) {
        engine::Log::Error("ChallengeGenerator.ReadRows {0} holds no list of challenges", TABLE_PATH);
        return rows;
    }
    for (std::size_t i = 0; i < table.size(); ++i) {
        ChallengeRowConfig row;
        if (ReadRow(table[i], i, row)) rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<ChallengeRowConfig> ChallengeGenerator::LoadRows() {
    auto text = engine::Resources::Load<engine::TextAsset>(TABLE_PATH);
    if (!text) {
        engine::Log::Error("ChallengeGenerator.LoadRows {0} is missing", TABLE_PATH);
        return {};
    }
    return ReadRows(text->text);
}

bool ChallengeGenerator::IsOpen(const ChallengeRowConfig& row) {
    switch (row.type) {
        case ChallengeType::SINGLE:
        case ChallengeType::MINI:
        case ChallengeType::COMBO: return row.cfgId == 0 || StageLimitPassed(row.cfgId);
        case ChallengeType::LEVEL: return row.cfgId == 0 || row.cfgId <= HighestOpenDayLevel();
        case ChallengeType::VS:
            // The lobby's limit applies even to cfgId 0; a row that names a mode must pass that
            // mode's limit as well.
            return StageLimitPassed(VS_LOBBY_CODE) && (row.cfgId == 0 || StageLimitPassed(row.cfgId));
    }
    return false;
}

std::vector<ChallengeDraw> ChallengeGenerator::Draw(const std::vector<ChallengeRowConfig>& rows, int32_t count,
                                                    const std::function<bool(const ChallengeRowConfig&)>& open) {
    // Pointers into the caller's rows, so erasing a pick shrinks this list and leaves the rows
    // untouched.
    std::vector<const ChallengeRowConfig*> left;
    for (const auto& r : rows)
        if (open(r)) left.push_back(&r);
    std::vector<ChallengeDraw> out;
    while (static_cast<int32_t>(out.size()) < count && !left.empty()) {
        // Rebuilt each round so that its indexes match what is left. With weights 5, 3 and 2 the
        // first row has 5 chances in 10; once it is taken, the others have 3 and 2 in 5.
        std::vector<int32_t> weights;
        weights.reserve(left.size());
        for (const auto* r : left) weights.push_back(r->weight);
        const int pick = RandomUtil::WeightedIndex(weights);
        out.push_back(DrawOne(*left[static_cast<std::size_t>(pick)]));
        left.erase(left.begin() + pick);
    }
    return out;
}

}  // namespace swish
