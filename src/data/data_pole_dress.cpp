/*
 * Answers which paints and decals a pole owns and which it wears, over two cached tables. The
 * owned store loads with the poles named in the game config and a default id for paint and decal;
 * the in-use store loads without defaults, and its getters supply them. Enum arguments are cast to
 * int32_t before they reach the shared table classes. Both stores need initTables, then initData,
 * before their lookups reflect saved rows.
 */
#include "src/data/data_pole_dress.h"

#include "src/config/orvo_game_config.h"
#include "src/data/sqlite_db.h"
#include "src/data/store_util.h"

#include "engine/log/log.h"

namespace swish {
namespace {

constexpr data::DressTableSpec kDress{"t_pole_dress", "pole", "DataPoleDress", 3};
constexpr data::DressTableSpec kDressUse{"t_pole_dress_use", "pole", "DataPoleDressUse", 3};

// Returns an empty list while the game config has no instance, so the config must exist before
// DataPoleDress::initData for its poles to reach Load.
std::vector<int32_t> ConfiguredPoles() {
    std::vector<int32_t> ids;
    if (const OrvoGameConfig* cfg = OrvoGameConfig::instance.get())
        for (const auto& [id, pole] : cfg->PolesCfg()) ids.push_back(id);
    return ids;
}

}  // namespace

DataPoleDress& DataPoleDress::getInstance() {
    if (!instance) instance.reset(new DataPoleDress());
    return *instance;
}

// The two lists hold the values of PoleDressType and PoleDecalPosType; a new enum value has to be
// added here as well.
DataPoleDress::DataPoleDress() : table_(kDress, {0, 1, 3}, {0, 1, 2}) {}

bool DataPoleDress::initTables() {
    auto* db = data::Con();
    return db && db->Exec(CREATE_SQL, "DataPoleDress.initTables");
}

void DataPoleDress::initData() {
    engine::Log::Info("DataPoleDress.initData");
    table_.Load(ConfiguredPoles(), DEFAULT_ID, DEFAULT_DECAL_ID);
    engine::Log::Info("DataPoleDress.initData End");
}

bool DataPoleDress::HasDress(int32_t pole, PoleDressType type, int32_t id) const {
    if (type == PoleDressType::DECAL) {
        engine::Log::Error("HasDress can't use with DECAL");
        return false;
    }
    // Tested before the lookup, so paint 1 is true even for a pole without an entry, while paint 2
    // needs an entry listing it.
    if (id == DEFAULT_ID) return true;
    const data::OwnedDresses* d = table_.Find(pole);
    if (!d) return false;
    auto it = d->dresses.find(static_cast<int32_t>(type));
    return it != d->dresses.end() && data::Contains(it->second, id);
}

bool DataPoleDress::HasDecal(int32_t pole, PoleDecalPosType position, int32_t id) const {
    const data::OwnedDresses* d = table_.Find(pole);
    // Unlike HasDress, the pole is looked up first: decal 0 is owned by a pole with an entry and
    // refused for an unknown one.
    if (!d) return false;
    if (id <= 0) return true;
    auto it = d->decals.find(static_cast<int32_t>(position));
    return it != d->decals.end() && data::Contains(it->second, id);
}

bool DataPoleDress::Unlock(int32_t pole, PoleDressType type, int32_t id, int32_t position) {
    return table_.Unlock(pole, static_cast<int32_t>(type), id, position);
}

DataPoleDressUse& DataPoleDressUse::getInstance() {
    if (!instance) instance.reset(new DataPoleDressUse());
    return *instance;
}

DataPoleDressUse::DataPoleDressUse() : table_(kDressUse) {}

bool DataPoleDressUse::initTables() {
    auto* db = data::Con();
    return db && db->Exec(CREATE_SQL, "DataPoleDressUse.initTables");
}

void DataPoleDressUse::initData() {
    engine::Log::Info("DataPoleDressUse.initData");
    table_.Load();
}

int32_t DataPoleDressUse::getDress(int32_t pole, PoleDressType type) const {
    const data::DressesInUse* d = table_.Find(pole);
    const int32_t id = d ? d->getDress(static_cast<int32_t>(type)) : 0;
    // A missing pole and a stored 0 or negative id both read as paint 1.
    return id <= 0 ? 1 : id;
}

int32_t DataPoleDressUse::getDecal(int32_t pole, PoleDecalPosType position) const {
    const data::DressesInUse* d = table_.Find(pole);
    const int32_t id = d ? d->getDecal(static_cast<int32_t>(position)) : 0;
    return id <= 0 ? 0 : id;
}

bool DataPoleDressUse::Use(int32_t pole, PoleDressType type, int32_t id) {
    return table_.Use(pole, static_cast<int32_t>(type), id);
}

bool DataPoleDressUse::UseDecal(int32_t pole, PoleDecalPosType position, int32_t id) {
    return table_.UseDecal(pole, static_cast<int32_t>(position), id);
}

}  // namespace swish
