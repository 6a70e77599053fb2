/*
 * Loads the game's configuration tables once and answers lookups on them. Awake settles which copy
 * is the shared instance, Start lets that copy alone call Load, and Load runs the readers one
 * after another; a reader throws on bad data and Load turns that into a log entry and false. Some
 * readers also take ids from template names or components and check them against the data. Lookups
 * that return pointers give addresses of stored rows, so these must not be kept across another
 * Load, which clears and refills tables. A lookup that finds nothing answers null, 0 or an empty
 * optional.
 */
#include "src/config/orvo_game_config.h"

#include "src/config/custom_config.h"
#include "src/config/template_util.h"
#include "src/data/data_levels.h"
#include "src/shop/bplayer_config.h"
#include "src/shop/pole_config.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"

#include <algorithm>
#include <cctype>

namespace swish {

using namespace json_read;

OrvoGameConfig::OrvoGameConfig() = default;
OrvoGameConfig::~OrvoGameConfig() = default;

// The first copy to wake keeps the instance. A later one, as when a scene holding the same object
// is loaded again, destroys its own game object and leaves the loaded tables alone.
void OrvoGameConfig::Awake() {
    if (instance && instance.get() != this) {
        engine::Log::Warn("OrvoGameConfig.Awake: a configuration is loaded already; this copy gives way");
        engine::Destroy(gameObject());
        return;
    }
    instance = this;
    // The root is kept rather than this object, so the whole hierarchy above and beside the
    // component survives a scene change.
    engine::KeepAcrossLoads(transform()->root()->gameObject());
}

// A copy that gave way in Awake can still get here before its destruction takes effect; the test
// stops it from loading and taking over the instance.
void OrvoGameConfig::Start() {
    if (instance.get() == this) Load();
}

// When a duplicate is destroyed the instance is another object, and it must stay set.
void OrvoGameConfig::OnDestroy() {
    if (instance.get() == this) instance = nullptr;
}

// The first failure ends the load: tables read before it stay filled, later ones are not reached,
// and finishedLoad keeps its earlier value. It becomes true only after a pass through all the
// readers.
bool OrvoGameConfig::Load() {
    instance = this;
    try {
        // Chapters are found by their position in this list, so rows left from an earlier load
        // would answer in place of the new ones. Other lists filled by push_back are cleared for a
        // similar reason: a second load would double their rows.
        chapterConfigs.clear();
        ReadLevelsConfig();
        ReadStageLimitsConfig();
        avatarsCfg.clear();
        ReadAvatarsConfig();
        ReadDunksConfig();
        ballsConfig.clear();
        ReadBallsConfig();
        IndexBallPrefabs();
        dotsConfig.clear();
        ReadDotsConfig();
        envsCfg.clear();
        ReadEnvsConfig();
        levelEnvsCfg.clear();
        ReadLevelEnvsConfig();
        ReconcileVsAudienceGroups();
        levelPolesCfg.clear();
        ReadLevelPolesConfig();
        AchievesConfig.clear();
        ReadAchievesConfig();
        itemsConfig.clear();
        ReadItemsConfig();
        ReadVsLevelsConfig();
        RegisterPlayersAndPoles();
    } catch (const std::exception& e) {
        engine::Log::Error("OrvoGameConfig.Load: {0}", e.what());
        return false;
    }
    for (const auto& b : ballsConfig) engine::Log::Info("id:{0}, image:{1}, price:{2}", b.id, b.image, b.price);
    finishedLoad = true;
    return true;
}

// ---- tables --------------------------------------------------------------------------------

Json OrvoGameConfig::LoadTable(const std::string& name) const {
    const std::string path = "Config/" + name;
    auto text = engine::Resources::Load<engine::TextAsset>(path);
    if (!text) throw ConfigError(path + ": missing, or not a text asset");
    // The parser's message does not know which table it was reading, so it is thrown again with
    // the path in front; Load logs that text.
    try {
        return Json::parse(text->text);
    } catch (const std::exception& e) {
        throw ConfigError(path + ": " + e.what());
    }
}

namespace {
std::string Row(const std::string& table, std::size_t i) { return table + "[" + std::to_string(i) + "]"; }
}  // namespace

// Chapters are read completely before any level, because each level looks up its chapter at once
// and an unknown one fails the load.
void OrvoGameConfig::ReadLevelsConfig() {
    Json root = LoadTable("LevelsData");
    levelConfigs.clear();
    // The two arrays may sit in a "LevelsData" member or at the top.
    const Json& table = Has(root, "LevelsData") ? Get(root, "LevelsData") : root;
    const Json& chapters = Array(table, "ChapterData", "LevelsData");
    for (const Json& c : chapters) {
        auto chapter = std::make_shared<ChapterConfig>();
        chapter->Load(c);
        chapterConfigs.push_back(std::move(chapter));
    }
    const Json& levels = Array(table, "LevelData", "LevelsData");
    for (std::size_t i = 0; i < levels.size(); ++i) {
        auto level = std::make_shared<LevelConfig>();
        level->Load(levels[i], Row("LevelData", i));
        // The same object goes into levelConfigs and into its chapter's list, so a change made
        // through one is seen through the other.
        levelConfigs.Set(level->level, level);
        // The level's chapter number is matched to a row's position, not to its "id": chapter 2 is
        // the second row of ChapterData.
        ChapterConfig* chapter = GetChapterConfig(level->chapter);
        if (!chapter)
            throw ConfigError("LevelsData: level " + std::to_string(level->level) + " names chapter " +
                              std::to_string(level->chapter) + ", which does not exist");
        chapter->AddLevel(level);
    }
}

void OrvoGameConfig::ReadStageLimitsConfig() {
    Json root = LoadTable("StageLimitsData");
    for (const Json& row : Array(root, "StageLimitsData", "StageLimitsData"))
        stageLimits.Set(Int(row, "level"), Int(row, "limit"));
}

void OrvoGameConfig::ReadAvatarsConfig() {
    Json root = LoadTable("AvatarsData");
    for (const Json& row : Array(root, "AvatarsData", "AvatarsData")) {
        AvatarConfig a;
        a.id = Int(row, "id");
        a.price = IntOr(row, "price", 0);
        avatarsCfg.Set(a.id, a);
    }
}

void OrvoGameConfig::ReadDunksConfig() {
    Json root = LoadTable("DunksData");
    engine::Log::Info("OrvoGameConfig.ReadDunksConfig {0}", root.dump());
    const Json& rows = Array(root, "DunksData", "DunksData");
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Json& row = rows[i];
        DunkConfig d;
        d.id = Int(row, "id");
        d.missionLimit = Int(row, "mission_limit");
        d.difficulty = Int(row, "dif");
        const std::string where = Row("DunksData", i) + " \"angle\"";
        const Json& angles = Array(row, "angle", Row("DunksData", i));
        // Each entry is a pair, so [[30, 60], [90, 120]] gives two ranges. A missing second number
        // reads as 0, and a row without "angle" gets no ranges.
        for (std::size_t k = 0; k < angles.size(); ++k) {
            const Json& range = AsArray(angles[k], where + "[" + std::to_string(k) + "]");
            d.angleRanges.emplace_back(ToInt(At(range, 0)), ToInt(At(range, 1)));
        }
        dunksConfig.Set(d.id, std::move(d));
    }
}

void OrvoGameConfig::ReadBallsConfig() {
    Json root = LoadTable("BallsData");
    engine::Log::Info("OrvoGameConfig.ReadBallsConfig {0}", root.dump());
    const Json& rows = Array(root, "BallsData", "BallsData");
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // A ball row is an array read by position: [3, "b3", 50] is id 3, image "b3", price 50.
        // Short rows are filled with 0 or empty text, while an object in place of the array
        // throws.
        const Json& row = AsArray(rows[i], Row("BallsData", i));
        BallConfig b;
        b.id = ToInt(At(row, 0));
        b.image = ToText(At(row, 1)).value_or(std::string());
        b.price = ToInt(At(row, 2));
        ballsConfig.push_back(std::move(b));
    }
}

// A ball's id is the number at the end of its template's name, so renaming the template changes
// the id. An empty entry, a name without a number or a repeated id throws and fails the whole
// load, unlike the audience and player templates, whose empty entries are skipped.
void OrvoGameConfig::IndexBallPrefabs() {
    ballPrefabsDic.clear();
    for (const auto& t : ballPrefabs) {
        if (!t) throw ConfigError("ballPrefabs: an entry is empty");
        const std::string name = t->name();
        int32_t id = ParseDecimal(template_util::LastPiece(name), "ballPrefabs '" + name + "'");
        if (ballPrefabsDic.Contains(id)) throw ConfigError("ballPrefabs: ball id " + std::to_string(id) + " repeated");
        ballPrefabsDic.Set(id, t);
    }
}

void OrvoGameConfig::ReadDotsConfig() {
    Json root = LoadTable("DotsData");
    for (const Json& row : Array(root, "DotsData", "DotsData")) {
        DotConfig d;
        d.id = Int(row, "id");
        d.level = IntOr(row, "level", 0);
        d.price = IntOr(row, "price", 20);
        d.name = Has(row, "name") ? Text(row, "name") : std::nullopt;
        d.startColor = Has(row, "s_color") ? ColorOf(Get(row, "s_color")) : engine::Color(1, 1, 1, 1);
        // The end values fall back to the start values, so the start values must be settled first.
        // A row with only "s_scale" 0.5 keeps 0.5 throughout.
        d.endColor = Has(row, "e_color") ? ColorOf(Get(row, "e_color")) : d.startColor;
        // The default depends on whether the row has a name, so d.name must be read before this: 1
        // with a name, 0.2 without.
        d.startScale = Has(row, "s_scale") ? Float(row, "s_scale") : (d.name ? 1.f : 0.2f);
        d.endScale = Has(row, "e_scale") ? Float(row, "e_scale") : d.startScale;
        dotsConfig.Set(d.id, std::move(d));
    }
}

void OrvoGameConfig::ReadEnvsConfig() {
    Json root = LoadTable("EnvsData");
    const Json& rows = Array(root, "EnvsData", "EnvsData");
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Json& row = rows[i];
        EnvConfig e;
        e.id = Int(row, "id");
        e.prefab = TextOrEmpty(row, "prefab");
        e.name = TextOrEmpty(row, "name");
        e.openMusic = TextOrEmpty(row, "music0");
        // Text such as "a" gives one entry and ["a", "b"] gives two. Only an explicit empty array
        // leaves musics without entries, so code picking from the list has to allow for that.
        const Json& music = Get(row, "music");
        if (music.is_array()) {
            for (const Json& m : music) e.musics.push_back(ToText(m).value_or(std::string()));
        } else {
            // A single value is the only entry (a row without "music" gets one empty entry).
            e.musics.push_back(ToText(music).value_or(std::string()));
        }
        e.isOrtho = Has(row, "ortho") && Flag(row, "ortho");
        // Set would quietly overwrite the earlier court, so a repeated id is caught before it.
        if (envsCfg.Contains(e.id)) throw ConfigError(Row("EnvsData", i) + ": court id " + std::to_string(e.id) + " repeated");
        envsCfg.Set(e.id, std::move(e));
    }
}

void OrvoGameConfig::ReadLevelEnvsConfig() {
    Json root = LoadTable("LevelEnvsData");
    for (const auto& [code, rows] : json_read::Object(root, "LevelEnvsData", "LevelEnvsData").items()) {
        const std::string where = "LevelEnvsData \"" + code + "\"";
        // JSON member names are text, so the level code has to be parsed; a name that is not a
        // number fails the load.
        int32_t levelCode = ParseDecimal(code, "LevelEnvsData");
        std::vector<LevelEnvConfig> list;
        for (const Json& row : AsArray(rows, where)) {
            LevelEnvConfig e;
            e.id = Int(row, "id");
            e.name = TextOrEmpty(row, "name");
            e.levelLimit = IntOr(row, "level_limit", 0);
            e.price = IntOr(row, "price", 0);
            e.leagueLevel = IntOr(row, "league", 1);
            list.push_back(std::move(e));
        }
        // GetDefaultLevelEnvCfg answers with the first row, so the order of rows in the file
        // matters.
        if (list.empty()) throw ConfigError(where + ": needs at least one court (its first is the default)");
        levelEnvsCfg.Set(levelCode, std::move(list));
    }
}

// The number in the template's name is taken as the truth and the component's "level" is brought
// in line with it: a name ending in 3 with level 2 is logged and set to 3. Problems here are
// logged without throwing, so they do not stop the load.
void OrvoGameConfig::ReconcileVsAudienceGroups() {
    for (const auto& t : vsAudienceGroupPrefabs) {
        if (!t) continue;
        const std::string name = t->name();
        const std::string piece = template_util::LastPiece(name);
        int32_t parsed = 0;
        if (!TryParseDecimal(piece, parsed)) {
            engine::Log::Error("OrvoGameConfig process vsAudienceGroupPrefabs {0} parse int {1}", name, piece);
            continue;
        }
        Json* group = template_util::FindComponent(*t, "VsAudienceGroup");
        // A template without the component counts as level 0, so if its name also gives 0 nothing
        // is logged and no component is added.
        int32_t level = group ? Int(*group, "level") : 0;
        if (parsed != level) {
            engine::Log::Error("OrvoGameConfig vsAudienceGroupPrefabs level not match {0}!={1}", level, parsed);
            // The template is the shared asset: copies made from it later carry the corrected level.
            if (!group) group = &template_util::AddComponent(*t, "VsAudienceGroup");
            (*group)["level"] = parsed;
        }
    }
}

void OrvoGameConfig::ReadLevelPolesConfig() {
    Json root = LoadTable("LevelPolesData");
    for (const auto& [code, rows] : json_read::Object(root, "LevelPolesData", "LevelPolesData").items()) {
        const std::string where = "LevelPolesData \"" + code + "\"";
        int32_t levelCode = ParseDecimal(code, "LevelPolesData");
        std::vector<LevelPoleConfig> list;
        for (const Json& row : AsArray(rows, where)) list.push_back({Int(row, "id"), Int(row, "level_limit")});
        if (list.empty()) throw ConfigError(where + ": needs at least one pole (its first is the default)");
        // Collects the first pole of each level code, once each and in table order: first poles 4,
        // 4 and 7 add 4 and 7. The search is linear, which keeps that order without a second
        // container.
        if (std::find(defaultPoles.begin(), defaultPoles.end(), list.front().id) == defaultPoles.end())
            defaultPoles.push_back(list.front().id);
        levelPolesCfg.Set(levelCode, std::move(list));
    }
}

void OrvoGameConfig::ReadAchievesConfig() {
    Json root = LoadTable("AchievesData");
    const Json& rows = Array(root, "AchievesData", "AchievesData");
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Json& row = rows[i];
        const std::string where = Row("AchievesData", i);
        AchieveConfig a;
        a.type = static_cast<AchieveType>(Int(row, "type_code"));
        std::string count = TextOrEmpty(row, "count_type");
        std::transform(count.begin(), count.end(), count.begin(),
                       [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
        // The text was lowered above, so "Small" and "SMALL" match too. Any other text, and an
        // absent key, gives BIG.
        a.countType = count == "small" ? AchieveCountType::SMALL
                      : count == "sum" ? AchieveCountType::SUM
                                       : AchieveCountType::BIG;
        a.icon = TextOrEmpty(row, "icon");
        a.hide = Has(row, "hide") && Flag(row, "hide");
        // Array would read an absent list as empty, so absence is tested separately. A list that
        // is present but empty passes and gives an achievement without tiers.
        if (!Has(row, "list")) throw ConfigError(where + ": an achievement needs its \"list\" of tiers");
        const Json& tiers = Array(row, "list", where);
        for (std::size_t k = 0; k < tiers.size(); ++k) {
            AchieveSubConfig s;
            // Tiers are numbered from 0 by their place in the file, so reordering them changes
            // their idx.
            s.idx = static_cast<int32_t>(k);
            s.title = TextOrEmpty(tiers[k], "title");
            s.desc = TextOrEmpty(tiers[k], "desc");
            s.goal = Int(tiers[k], "goal");
            s.reward = Int(tiers[k], "reward");
            a.subList.push_back(std::move(s));
        }
        AchievesConfig.push_back(std::move(a));
    }
}

void OrvoGameConfig::ReadItemsConfig() {
    Json root = LoadTable("ItemsData");
    const Json& rows = Array(root, "ItemsData", "ItemsData");
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Json& row = rows[i];
        const std::string where = Row("ItemsData", i);
        ItemConfig item;
        item.id = Int(row, "id");
        item.name = TextOrEmpty(row, "name");
        item.desc = TextOrEmpty(row, "desc");
        for (const Json& offer : Array(row, "price_list", where))
            item.priceList.push_back({Int(offer, "num"), Int(offer, "gem")});
        if (item.priceList.empty()) throw ConfigError(where + ": \"price_list\" is empty");
        // The per-item price divides by the first offer's size, so it must be a real size.
        if (item.priceList.front().num <= 0)
            throw ConfigError(where + ": the first offer's \"num\" must be above 0, got " +
                              std::to_string(item.priceList.front().num));
        // Both numbers are integers, so the price is rounded toward zero: 10 gems for 3 items
        // gives 3, and 2 gems for 3 items gives 0. Later offers do not affect it.
        item.price = item.priceList.front().gem / item.priceList.front().num;
        if (itemsConfig.Contains(item.id)) throw ConfigError(where + ": item id " + std::to_string(item.id) + " repeated");
        itemsConfig.Set(item.id, std::move(item));
    }
}

// Rows are kept in file order because getVsLevelCfg finds them by position; inserting a row in the
// middle renumbers those after it.
void OrvoGameConfig::ReadVsLevelsConfig() {
    Json root = LoadTable("VsLevelsData");
    vsLevelsCfg.clear();
    for (const Json& row : Array(root, "VsLevelsData", "VsLevelsData")) {
        VsLevelConfig v;
        v.load(row);
        vsLevelsCfg.push_back(std::move(v));
    }
}

// Builds the player and pole tables from the components on the templates. Empty entries are
// skipped, but a template without its component throws. A player goes both into playersCfg, for
// lookup by id, and into bplayersConfig, in template order.
void OrvoGameConfig::RegisterPlayersAndPoles() {
    playersCfg.clear();
    bplayersConfig.clear();
    for (const auto& t : playerPrefabs) {
        if (!t) continue;
        const std::string name = t->name();
        auto cfg = template_util::ReadComponent<BplayerConfig>(*t, "BplayerConfig");
        if (!cfg) throw ConfigError("playerPrefabs '" + name + "': the template has no BplayerConfig");
        // The number in the template's name replaces whatever id the component carries, and this
        // must happen before playerId serves as the key. Poles differ: their poleId comes from the
        // component itself.
        cfg->playerId = ParseDecimal(template_util::LastPiece(name), "playerPrefabs '" + name + "'");
        playersCfg.Set(cfg->playerId, cfg);
        bplayersConfig.push_back(cfg);
    }
    polesCfg.clear();
    for (const auto& t : polePrefabs) {
        if (!t) continue;
        auto cfg = template_util::ReadComponent<PoleConfig>(*t, "PoleConfig");
        if (!cfg) throw ConfigError("polePrefabs '" + t->name() + "': the template has no PoleConfig");
        polesCfg.Set(cfg->poleId, cfg);
    }
}

// ---- table lookups ---------------------------------------------------------------------------

int32_t OrvoGameConfig::getStageLimit(int32_t levelCode) const {
    // A code without a row has limit 0, which isLevelUnlocked treats as open from the start.
    const int32_t* v = stageLimits.Find(levelCode);
    return v ? *v : 0;
}

bool OrvoGameConfig::isLevelUnlocked(int32_t levelCode) const {
    // With a limit of 5 the level opens at the fifth stored item. The cast keeps the comparison
    // signed; against an unsigned size a negative limit would turn into a huge number and lock the
    // level.
    return static_cast<int64_t>(DataLevels::getInstance().items.size()) >= getStageLimit(levelCode);
}

const BallConfig* OrvoGameConfig::GetBallDataWithId(int32_t id) const {
    for (const auto& b : ballsConfig)
        if (b.id == id) return &b;
    return nullptr;
}

const EnvConfig* OrvoGameConfig::GetEnvCfg(const std::string& name) const {
    // The loop variable must be a reference, since the address of e is returned and a copy would
    // be gone by then. If courts share a name, the first in table order wins.
    for (const auto& [id, e] : envsCfg)
        if (e.name == name) return &e;
    return nullptr;
}

const LevelEnvConfig* OrvoGameConfig::GetDefaultLevelEnvCfg(int32_t levelCode) const {
    // Null for a code that has no row: unlike the pole lookups, courts have no fallback list.
    const auto* list = levelEnvsCfg.Find(levelCode);
    return list && !list->empty() ? &list->front() : nullptr;
}

const LevelEnvConfig* OrvoGameConfig::GetLevelEnvCfg(int32_t levelCode, int32_t envId) const {
    const auto* list = levelEnvsCfg.Find(levelCode);
    if (!list) return nullptr;
    for (const auto& e : *list)
        if (e.id == envId) return &e;
    return nullptr;
}

// A code without its own row may use every registered pole, each with limit 0. That list is built
// on the spot, so the result is returned by value, and the two lookups below hand out copies
// rather than pointers.
std::vector<LevelPoleConfig> OrvoGameConfig::GetLevelPolesCfgByLevel(int32_t levelCode) const {
    if (const auto* list = levelPolesCfg.Find(levelCode)) return *list;
    std::vector<LevelPoleConfig> all;
    for (const auto& [poleId, cfg] : polesCfg) all.push_back({poleId, 0});
    return all;
}

std::optional<LevelPoleConfig> OrvoGameConfig::GetDefaultLevelPoleCfg(int32_t levelCode) const {
    auto list = GetLevelPolesCfgByLevel(levelCode);
    // The list is empty only when the code has no row and no pole is registered, because
    // ReadLevelPolesConfig refuses empty rows.
    if (list.empty()) return std::nullopt;
    return list.front();
}

std::optional<LevelPoleConfig> OrvoGameConfig::GetLevelPoleCfg(int32_t levelCode, int32_t poleId) const {
    for (const auto& p : GetLevelPolesCfgByLevel(levelCode))
        if (p.id == poleId) return p;
    return std::nullopt;
}

const VsLevelConfig* OrvoGameConfig::getVsLevelCfg(int32_t vsLevel) const {
    // Levels count from 1, so 0 and anything above the number of rows give null, and level 1 is
    // element 0.
    if (vsLevel < 1 || vsLevel > static_cast<int32_t>(vsLevelsCfg.size())) return nullptr;
    return &vsLevelsCfg[static_cast<std::size_t>(vsLevel - 1)];
}

OpType OrvoGameConfig::AimMeterType() const { return CustomConfig::aimMeterType; }
const std::string& OrvoGameConfig::homeUrl() const { return CustomConfig::homeUrl; }

// ---- campaign ----------------------------------------------------------------------------------

LevelConfig* OrvoGameConfig::GetLevelConfig(int32_t code) const {
    // Drops the night offset so that day and night share a row: 12 and 1012 both look up level 12.
    const int32_t level = code % LevelConfig::REMAIDER;
    engine::Log::Info("LevelConfig.GetLevelConfig {0}", level);
    const auto* row = levelConfigs.Find(level);
    // The caller gets the stored row itself, not a copy, so what it writes there is seen by later
    // lookups until the tables are loaded again.
    return row ? row->get() : nullptr;
}

ChapterConfig* OrvoGameConfig::GetChapterConfig(int32_t chapter) const {
    // ReadLevelsConfig relies on this null to detect a level that names an unknown chapter.
    if (chapter < 1 || chapter > static_cast<int32_t>(chapterConfigs.size())) return nullptr;
    return chapterConfigs[static_cast<std::size_t>(chapter - 1)].get();
}

int32_t OrvoGameConfig::NumLevels(StageDayMode mode) const {
    const auto n = static_cast<int32_t>(levelConfigs.size());
    // NONE counts day and night together, so each row counts twice: 40 rows give 80, but 40 for
    // DAY or NIGHT alone.
    return mode == StageDayMode::NONE ? 2 * n : n;
}

}  // namespace swish
