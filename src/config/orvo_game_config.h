#pragma once
// OrvoGameConfig: the game's read-only configuration. Created with the first scene and kept
// across scene loads like the other services (a second copy destroys itself and leaves the
// first in place); when it starts it reads every table of Config/ in one frame, indexes the
// templates the scene assigned to it and raises finishedLoad. From then on it answers lookups;
// nothing changes a table. A malformed table stops the pass with an error log and
// finishedLoad stays false.
#include "src/config/config_rows.h"
#include "src/config/enums.h"
#include "src/config/json_read.h"
#include "src/config/level_config.h"
#include "src/config/ordered_map.h"

#include "engine/core/component.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"
#include "engine/scene/resources.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace swish {

class BplayerConfig;
class PoleConfig;

class OrvoGameConfig : public engine::Component {
public:
    using TemplatePtr = std::shared_ptr<engine::Template>;
    using Templates = std::vector<TemplatePtr>;
    // Materials and sprites stay plain assets here; the view module gives them their kinds.
    using AssetPtr = std::shared_ptr<engine::Asset>;

    static inline engine::Ref<OrvoGameConfig> instance;  // set when the loading pass begins
    static inline float gameTimeScale = 1;                // the normal time scale of play

    static constexpr int32_t ITEM_ID_BOOSTER_BALL = 1;  // +3 balls
    static constexpr int32_t ITEM_ID_BOOSTER_TIME = 2;  // +12 s
    static constexpr int32_t ITEM_ID_BOOSTER_DOTS = 3;  // aim dots
    static constexpr int32_t ITEM_ID_BOOSTER_HINT = 4;  // aim hint
    static constexpr int32_t DEFAULT_PLAYER_ID = 1;

    OrvoGameConfig();
    ~OrvoGameConfig() override;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // The loading pass (Start runs it once). True when every step ran.
    bool Load();
    bool FinishedLoad() const { return finishedLoad; }

    // ---- assigned in the scene ----
    int32_t nightModeUnlockStage = 20;  // day level to pass before night levels open
    Templates levelCollectPrefabs, obstaclePrefabs;
    AssetPtr skyboxDefault, skyboxDay, skyboxNight;
    std::vector<int32_t> dunkStages;  // ascending day levels
    Templates playerPrefabs, ballHolderPrefabs;
    std::vector<AssetPtr> ballMaterials;  // ball id n at index n - 1
    Templates ballPrefabs;
    std::vector<SingleScoreConfig> singleScores;
    Templates polePrefabs;
    AssetPtr boardMeMat, boardOpMat;
    Templates envPrefabs, dotPrefabs, dotUIPrefabs, emojiPrefabs, audiencePrefabs, vsAudienceGroupPrefabs;
    std::vector<AssetPtr> goalSprites;
    AssetPtr missSprite;
    std::vector<AssetPtr> comboSprites;

    // ---- tables and registries (filled by the pass) ----
    bool finishedLoad = false;
    std::vector<std::shared_ptr<ChapterConfig>> chapterConfigs;
    OrderedMap<int32_t, std::shared_ptr<LevelConfig>> levelConfigs;
    OrderedMap<int32_t, int32_t> stageLimits;
    OrderedMap<int32_t, AvatarConfig> avatarsCfg;
    OrderedMap<int32_t, TemplatePtr> ballPrefabsDic;
    OrderedMap<int32_t, DunkConfig> dunksConfig;
    std::vector<BallConfig> ballsConfig;
    OrderedMap<int32_t, DotConfig> dotsConfig;
    std::vector<std::shared_ptr<BplayerConfig>> bplayersConfig;
    OrderedMap<int32_t, std::shared_ptr<BplayerConfig>> playersCfg;
    OrderedMap<int32_t, EnvConfig> envsCfg;
    OrderedMap<int32_t, std::vector<LevelEnvConfig>> levelEnvsCfg;
    OrderedMap<int32_t, std::shared_ptr<PoleConfig>> polesCfg;
    OrderedMap<int32_t, std::vector<LevelPoleConfig>> levelPolesCfg;
    std::vector<int32_t> defaultPoles;  // first pole of every listed levelCode, no repeats
    std::vector<AchieveConfig> AchievesConfig;
    OrderedMap<int32_t, ItemConfig> itemsConfig;
    std::vector<VsLevelConfig> vsLevelsCfg;

    // ---- table lookups (null / 0 when nothing matches) ----
    int32_t getStageLimit(int32_t levelCode) const;
    bool isLevelUnlocked(int32_t levelCode) const;
    const AvatarConfig* GetAvatarCfg(int32_t id) const { return avatarsCfg.Find(id); }
    const DunkConfig* getDunkCfg(int32_t id) const { return dunksConfig.Find(id); }
    const BallConfig* GetBallDataWithId(int32_t id) const;
    const DotConfig* GetDotDataWithId(int32_t id) const { return dotsConfig.Find(id); }
    const EnvConfig* GetEnvCfg(int32_t id) const { return envsCfg.Find(id); }
    const EnvConfig* GetEnvCfg(const std::string& name) const;  // first in table order
    const OrderedMap<int32_t, std::vector<LevelEnvConfig>>& GetLevelEnvsCfg() const { return levelEnvsCfg; }
    const std::vector<LevelEnvConfig>* GetLevelEnvsCfgByLevel(int32_t levelCode) const {
        return levelEnvsCfg.Find(levelCode);
    }
    const LevelEnvConfig* GetDefaultLevelEnvCfg(int32_t levelCode) const;
    const LevelEnvConfig* GetLevelEnvCfg(int32_t levelCode, int32_t envId) const;
    const OrderedMap<int32_t, std::vector<LevelPoleConfig>>& GetLevelPolesCfg() const { return levelPolesCfg; }
    // The code's pole list; for a code without one, a new list of every registered pole
    // (level limit 0) in registry order, built on every call.
    std::vector<LevelPoleConfig> GetLevelPolesCfgByLevel(int32_t levelCode) const;
    std::optional<LevelPoleConfig> GetDefaultLevelPoleCfg(int32_t levelCode) const;
    std::optional<LevelPoleConfig> GetLevelPoleCfg(int32_t levelCode, int32_t poleId) const;
    const std::vector<int32_t>& DefaultPoles() const { return defaultPoles; }
    const OrderedMap<int32_t, ItemConfig>& ItemsConfig() const { return itemsConfig; }
    const ItemConfig* getItem(int32_t itemId) const { return itemsConfig.Find(itemId); }
    // Stake level vsLevel (1-based), null outside 1..count.
    const VsLevelConfig* getVsLevelCfg(int32_t vsLevel) const;
    OpType AimMeterType() const;
    const std::string& homeUrl() const;

    // ---- campaign lookups ----
    // The row of code % 1000 (a night code finds its day row); logs "LevelConfig.GetLevelConfig {0}".
    LevelConfig* GetLevelConfig(int32_t code) const;
    // 1-based; null below 1 or above the chapter count.
    ChapterConfig* GetChapterConfig(int32_t chapter) const;
    const std::vector<std::shared_ptr<ChapterConfig>>& ChapterConfigs() const { return chapterConfigs; }
    int32_t NumChapters(StageDayMode) const { return static_cast<int32_t>(chapterConfigs.size()); }
    // Rows for DAY or NIGHT; twice that for NONE.
    int32_t NumLevels(StageDayMode mode) const;

    // ---- template lookups (names compare exactly) ----
    TemplatePtr getLevelCollectPrefab(int32_t id) const;
    TemplatePtr getObstaclePrefab(const std::string& name) const;
    // These fall back to the array's first template (null only when the array is empty).
    TemplatePtr getPlayerById(int32_t id) const;
    TemplatePtr getPoleById(int32_t id) const;
    TemplatePtr getEnvByName(const std::string& name) const;
    TemplatePtr getDotByName(const std::string& name) const;
    TemplatePtr getDotUIByName(const std::string& name) const;
    TemplatePtr getEmojiById(int32_t id) const;
    // The first group template whose level is at most level (groups come by descending level).
    TemplatePtr GetVsAudienceGroupPrefab(int32_t level) const;
    // Falls back to ball 1 with the error "OrvoGameConfig.GetBallPrefabById not found for {0}".
    TemplatePtr GetBallPrefabById(int32_t id) const;
    TemplatePtr GetBallPrefab() const;  // the ball in use (dress BALL at level 0)

    // ---- registry lookups ----
    const std::vector<std::shared_ptr<BplayerConfig>>& BplayersConfig() const { return bplayersConfig; }
    BplayerConfig* getPlayerCfg(int32_t playerId) const;
    const OrderedMap<int32_t, std::shared_ptr<PoleConfig>>& PolesCfg() const { return polesCfg; }
    PoleConfig* getPoleCfg(int32_t poleId) const;
    PoleConfig* GetPoleCfg(int32_t poleId) const { return getPoleCfg(poleId); }

    // ---- formulas ----
    // Experience at which the level after `level` begins: 100 L^2 - 1 in 32-bit, 0 for L <= 0.
    static int64_t level2Exp(int32_t level);
    static int32_t level2ExpInt(int32_t level);
    // Smallest L in 1..998 with exp < 100 L^2 - 1; 999 when none.
    static int32_t exp2Level(int64_t exp);
    const SingleScoreConfig* getSingleScore(int32_t levelCode) const;
    // Stars of a score: 1 + the highest threshold index reached, 0 when none or no row.
    int32_t calSingleStar(int32_t levelCode, int32_t score) const;

    // ---- display names ----
    static std::string singleLevelName(int32_t code);
    static std::string miniGameName(int32_t mode);
    static std::string funkyName(int32_t mode);
    static std::string vsModeName(int32_t mode);
    static std::string funkyIcon(int32_t mode) { return std::to_string(mode); }

    // The level of a versus audience group template (its VsAudienceGroup component), 0 if none.
    static int32_t AudienceGroupLevel(const engine::Template& t);

    static void Reflect(engine::ClassBuilder<OrvoGameConfig>& c);

private:
    Json LoadTable(const std::string& name) const;
    void ReadLevelsConfig();
    void ReadStageLimitsConfig();
    void ReadAvatarsConfig();
    void ReadDunksConfig();
    void ReadBallsConfig();
    void IndexBallPrefabs();
    void ReadDotsConfig();
    void ReadEnvsConfig();
    void ReadLevelEnvsConfig();
    void ReconcileVsAudienceGroups();
    void ReadLevelPolesConfig();
    void ReadAchievesConfig();
    void ReadItemsConfig();
    void ReadVsLevelsConfig();
    void RegisterPlayersAndPoles();
};

}  // namespace swish
