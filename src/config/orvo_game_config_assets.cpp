// OrvoGameConfig: template lookups, registries, formulas and display names.
#include "src/config/orvo_game_config.h"

#include "src/config/template_util.h"
#include "src/data/data_dress_use.h"
#include "src/shop/bplayer_config.h"
#include "src/shop/pole_config.h"

#include "engine/log/log.h"

namespace swish {

namespace {
using TemplatePtr = OrvoGameConfig::TemplatePtr;

// Linear scan in array order: empty slots are skipped, and when two templates share a name the
// earlier one wins.
TemplatePtr Named(const OrvoGameConfig::Templates& ts, const std::string& name) {
    for (const auto& t : ts)
        if (t && t->name() == name) return t;
    return nullptr;
}
TemplatePtr NamedOrFirst(const OrvoGameConfig::Templates& ts, const std::string& name) {
    // An unmatched name hands out slot 0 as it stands, so the order of the scene's array decides
    // which template stands in.
    if (auto t = Named(ts, name)) return t;
    return ts.empty() ? nullptr : ts.front();
}
}  // namespace

TemplatePtr OrvoGameConfig::getLevelCollectPrefab(int32_t id) const {
    return Named(levelCollectPrefabs, "level_collect_" + std::to_string(id));
}
TemplatePtr OrvoGameConfig::getObstaclePrefab(const std::string& name) const { return Named(obstaclePrefabs, name); }
TemplatePtr OrvoGameConfig::getPlayerById(int32_t id) const {
    return NamedOrFirst(playerPrefabs, "player_" + std::to_string(id));
}
TemplatePtr OrvoGameConfig::getPoleById(int32_t id) const { return NamedOrFirst(polePrefabs, "pole_" + std::to_string(id)); }
TemplatePtr OrvoGameConfig::getEnvByName(const std::string& name) const { return NamedOrFirst(envPrefabs, name); }
TemplatePtr OrvoGameConfig::getDotByName(const std::string& name) const { return NamedOrFirst(dotPrefabs, name); }
// A dot's plain name serves both lookups: "x" finds "x" in dotPrefabs and "xUI" here.
TemplatePtr OrvoGameConfig::getDotUIByName(const std::string& name) const { return NamedOrFirst(dotUIPrefabs, name + "UI"); }
TemplatePtr OrvoGameConfig::getEmojiById(int32_t id) const {
    return NamedOrFirst(emojiPrefabs, "emoji_" + std::to_string(id));
}

int32_t OrvoGameConfig::AudienceGroupLevel(const engine::Template& t) {
    // The cast only lets the template be passed on; the component found is just read.
    Json* group = template_util::FindComponent(const_cast<engine::Template&>(t), "VsAudienceGroup");
    return group ? json_read::Int(*group, "level") : 0;
}

TemplatePtr OrvoGameConfig::GetVsAudienceGroupPrefab(int32_t level) const {
    // Relies on the descending order: with groups at 30, 10 and 0, level 15 skips 30 and takes 10.
    // In ascending order the 0 group would hide the others. A template without the component
    // counts as level 0.
    for (const auto& t : vsAudienceGroupPrefabs)
        if (t && AudienceGroupLevel(*t) <= level) return t;
    return nullptr;
}

TemplatePtr OrvoGameConfig::GetBallPrefabById(int32_t id) const {
    if (const auto* t = ballPrefabsDic.Find(id)) return *t;
    engine::Log::Error("OrvoGameConfig.GetBallPrefabById not found for {0}", id);
    // If ball 1 is not registered either, the result is null, as it is for every id before the
    // loading pass has filled the registry.
    const auto* fallback = ballPrefabsDic.Find(1);
    return fallback ? *fallback : nullptr;
}

TemplatePtr OrvoGameConfig::GetBallPrefab() const {
    // The dress is asked for on each call and nothing is kept here.
    return GetBallPrefabById(DataDressUse::getInstance().getDress(DressType::BALL, 0));
}

BplayerConfig* OrvoGameConfig::getPlayerCfg(int32_t playerId) const {
    const auto* c = playersCfg.Find(playerId);
    // The registry's shared_ptr keeps ownership; callers must not delete the result.
    return c ? c->get() : nullptr;
}

PoleConfig* OrvoGameConfig::getPoleCfg(int32_t poleId) const {
    const auto* c = polesCfg.Find(poleId);
    return c ? c->get() : nullptr;
}

// ---- formulas ----------------------------------------------------------------------------------

int64_t OrvoGameConfig::level2Exp(int32_t level) { return level2ExpInt(level); }

int32_t OrvoGameConfig::level2ExpInt(int32_t level) {
    if (level <= 0) return 0;
    // 32-bit arithmetic as designed; unsigned so that an overflow wraps instead of being undefined.
    uint32_t l = static_cast<uint32_t>(level);
    // Level 1 gives 99 and level 2 gives 399. From level 4635 on the value no longer fits a signed
    // 32-bit integer, and level2Exp only widens this result, so it wraps too.
    return static_cast<int32_t>(100u * l * l - 1u);
}

int32_t OrvoGameConfig::exp2Level(int64_t exp) {
    // The comparison is strict: 98 is still level 1, while 99 is already level 2. Negative
    // experience gives 1, and 99600399 or more gives 999.
    for (int32_t l = 1; l <= 998; ++l)
        if (exp < level2Exp(l)) return l;
    return 999;
}

const SingleScoreConfig* OrvoGameConfig::getSingleScore(int32_t levelCode) const {
    // The first row for a code wins. The pointer aims into singleScores, so changing that vector
    // can invalidate it.
    for (const auto& s : singleScores)
        if (s.levelCode == levelCode) return &s;
    return nullptr;
}

int32_t OrvoGameConfig::calSingleStar(int32_t levelCode, int32_t score) const {
    const SingleScoreConfig* row = getSingleScore(levelCode);
    if (!row) return 0;
    int32_t stars = 0;
    // No early exit, so the last threshold reached decides: with 10, 20, 30 a score of 25 sets 1,
    // then 2, and ends at 2. The thresholds are expected in ascending order.
    for (std::size_t j = 0; j < row->scores.size(); ++j)
        if (score >= row->scores[j]) stars = static_cast<int32_t>(j) + 1;
    return stars;
}

// ---- display names -----------------------------------------------------------------------------

std::string OrvoGameConfig::singleLevelName(int32_t code) {
    switch (code) {
        case 9902: return "Time Attack";
        case 9903: return "Distance";
        case 9904: return "Perimeter";
        case 9905: return "Free";
        case 9906: return "3-Pointer Endless";
        case 9907: return "3-Pointer";
        default: break;
    }
    // The range checks matter because both helpers name unknown codes too; inside them only 9801
    // reaches "Lucky Shot" and only 9912 reaches "Reverse".
    if (code >= 9801 && code <= 9805) return miniGameName(code);
    if (code >= 9911 && code <= 9913) return funkyName(code);
    return "Arcade";
}

std::string OrvoGameConfig::miniGameName(int32_t mode) {
    switch (mode) {
        case 9802: return "Sniper";
        case 9803: return "Pyramid";
        case 9804: return "Stair";
        case 9805: return "Dunk";
        // Covers 9801 and also any code not listed, when called directly.
        default: return "Lucky Shot";
    }
}

std::string OrvoGameConfig::funkyName(int32_t mode) {
    switch (mode) {
        case 9911: return "Move";
        case 9913: return "Dunk";
        default: return "Reverse";
    }
}

std::string OrvoGameConfig::vsModeName(int32_t mode) {
    switch (mode) {
        case 9702: return "3-Pointer";
        case 9703: return "Battle";
        case 9704: return "Perimeter";
        case 9708: return "Time Attack";
        default: return "Arcade";
    }
}

}  // namespace swish
