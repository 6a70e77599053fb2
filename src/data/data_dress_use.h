#pragma once
// DataDressUse: the id in use per DressType and levelCode (t_dress_use); level code 0 stands for
// every code without its own entry. getDress applies the built-in defaults, so it answers
// before the store has loaded (the configuration asks it for the ball in use).
#include "src/config/enums.h"
#include "src/config/orvo_game_config.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace swish {

// The ids in use of one dress type, by level code.
struct DataDressUseItem {
    std::map<int32_t, int32_t> dresses;  // level code -> id in use

    // The entry of the code, else that of level code 0, else 0.
    int32_t getDress(int32_t level) const {
        auto it = dresses.find(level);
        if (it != dresses.end()) return it->second;
        it = dresses.find(0);
        return it != dresses.end() ? it->second : 0;
    }
    void Set(int32_t level, int32_t id) { dresses[level] = id; }  // cache only
    std::string ToJsonNode() const;
};

class DataDressUse {
public:
    static constexpr const char* TABLE_NAME = "t_dress_use";
    static constexpr const char* COL_TYPE = "type";
    static constexpr const char* COL_LEVEL = "level";
    static constexpr const char* COL_DRESS_ID = "dress_id";
    static constexpr const char* CREATE_SQL =
        "CREATE TABLE IF NOT EXISTS t_dress_use (type INTEGER, level INTEGER, dress_id INTEGER NOT NULL)";

    static inline std::unique_ptr<DataDressUse> instance;
    static DataDressUse& getInstance() {
        if (!instance) instance.reset(new DataDressUse());
        return *instance;
    }

    std::map<DressType, DataDressUseItem> dresses;

    bool initTables();
    void initData();

    // The id in use. A stored id of 0 or less counts as none: BALL and NET give 1, ENV the
    // code's default court (0 when it has none), POLE the default pole; a stored POLE id
    // without a pole configuration also gives the default pole.
    int32_t getDress(DressType type, int32_t level) const {
        auto rec = dresses.find(type);
        const int32_t stored = rec == dresses.end() ? 0 : rec->second.getDress(level);
        const OrvoGameConfig* cfg = OrvoGameConfig::instance.get();
        if (stored >= 1) {
            if (type == DressType::POLE && (!cfg || !cfg->GetPoleCfg(stored))) return DefaultPole(level);
            return stored;
        }
        switch (type) {
            case DressType::BALL:
            case DressType::NET: return 1;
            case DressType::ENV: {
                const LevelEnvConfig* env = cfg ? cfg->GetDefaultLevelEnvCfg(level) : nullptr;
                return env ? env->id : 0;
            }
            case DressType::POLE: return DefaultPole(level);
            default: return 0;
        }
    }
    // Stores the id in use for the code; nothing when getDress's entry already is that id.
    bool Use(DressType type, int32_t level, int32_t id);
    DataDressUseItem& getDressUseItem(DressType type) { return dresses[type]; }
    std::string ToJsonStr() const;

    // Older access by (type, level) pairs, kept for the configuration's tests.
    struct InUseView {
        DataDressUse* owner;
        void clear() { owner->dresses.clear(); }
        int32_t& operator[](std::pair<int32_t, int32_t> key) {
            return owner->dresses[static_cast<DressType>(key.first)].dresses[key.second];
        }
    };
    InUseView inUse{this};

private:
    DataDressUse() = default;
    // The code's first listed pole, else the first configured pole, else 0.
    static int32_t DefaultPole(int32_t level) {
        const OrvoGameConfig* cfg = OrvoGameConfig::instance.get();
        if (!cfg) return 0;
        if (auto p = cfg->GetDefaultLevelPoleCfg(level)) return p->id;
        return 0;
    }
};

}  // namespace swish
