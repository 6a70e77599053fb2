#pragma once
// The shared machinery of the player and pole dress stores: per owner (a player or a pole id),
// owned id lists per dress type and per decal position in one table, and the ids in use in
// another. Decal rows carry the store's DECAL type code and the position in type_2.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace swish::data {

struct DressTableSpec {
    const char* table;        // "t_bplayer_dress"
    const char* ownerColumn;  // "bplayer"
    const char* store;        // "DataBplayerDress", for log lines
    int32_t decalType;        // 99 or 3
};

// Owned ids of one owner.
struct OwnedDresses {
    int32_t ownerId = 0;
    std::map<int32_t, std::vector<int32_t>> dresses;  // every type of the enum -> ids
    std::map<int32_t, std::vector<int32_t>> decals;   // every position of the enum -> ids
};

class OwnedDressTable {
public:
    OwnedDressTable(DressTableSpec spec, std::vector<int32_t> types, std::vector<int32_t> positions)
        : spec_(spec), types_(std::move(types)), positions_(std::move(positions)) {}

    // Loads the configured owners' rows and adds the defaults (one transaction): a row with id
    // `defaultId` per type except DECAL, a row with `defaultDecal` per position.
    void Load(const std::vector<int32_t>& owners, int32_t defaultId, int32_t defaultDecal);
    const OwnedDresses* Find(int32_t owner) const;
    bool IsType(int32_t t) const;
    bool IsPosition(int32_t p) const;
    // Appends an owned id and rewrites the row (statement first). True when owned afterwards.
    bool Unlock(int32_t owner, int32_t type, int32_t id, int32_t position);
    const std::map<int32_t, OwnedDresses>& all() const { return owners_; }

private:
    bool Insert(int32_t owner, int32_t type, int32_t type2, const std::string& ids);
    DressTableSpec spec_;
    std::vector<int32_t> types_, positions_;
    std::map<int32_t, OwnedDresses> owners_;
};

// Ids in use of one owner.
struct DressesInUse {
    std::map<int32_t, int32_t> dresses;  // type -> id
    std::map<int32_t, int32_t> decals;   // position -> id
    int32_t getDress(int32_t type) const {
        auto it = dresses.find(type);
        return it == dresses.end() ? 0 : it->second;
    }
    int32_t getDecal(int32_t position) const {
        auto it = decals.find(position);
        return it == decals.end() ? 0 : it->second;
    }
};

class DressUseTable {
public:
    explicit DressUseTable(DressTableSpec spec) : spec_(spec) {}
    void Load();
    DressesInUse& Item(int32_t owner) { return owners_[owner]; }
    const DressesInUse* Find(int32_t owner) const;
    // Stores the id in use: nothing when equal; insert when the stored id is 0 or less (or
    // absent), otherwise update the matching rows; the cache follows the statement.
    bool Use(int32_t owner, int32_t type, int32_t id);
    bool UseDecal(int32_t owner, int32_t position, int32_t id);

private:
    DressTableSpec spec_;
    std::map<int32_t, DressesInUse> owners_;
};

}  // namespace swish::data
