#pragma once
// DataItems: how many of each consumable item the player holds (t_item). Any item id is
// accepted. Reachable from Lua.
#include "engine/core/meta.h"
#include "engine/core/object.h"

#include <cstdint>
#include <map>
#include <memory>

namespace swish {

struct DataItem {
    int32_t itemId = 0;
    int32_t num = 0;
    static void Reflect(engine::ClassBuilder<DataItem>& c);
};

class DataItems final : public engine::Object {
public:
    static constexpr const char* TABLE_NAME = "t_item";
    static constexpr const char* KEY_NAME_ITEM = "item";
    static constexpr const char* KEY_NAME_NUM = "num";
    static constexpr const char* CREATE_SQL =
        "CREATE TABLE IF NOT EXISTS t_item (item INTEGER PRIMARY KEY, num INT DEFAULT 0)";

    static inline std::unique_ptr<DataItems> instance;
    static DataItems& getInstance();

    bool initTables();
    void initData();
    int32_t getNum(int32_t itemId) const;
    const DataItem* getItem(int32_t itemId) const;
    // SetNum(id, max(0, getNum(id) + delta)), computed in 64 bits.
    bool Add(int32_t itemId, int32_t delta);
    // Stores the count as given (no clamping); the cache changes only after the statement.
    bool SetNum(int32_t itemId, int32_t num);
    const std::map<int32_t, DataItem>& items() const { return items_; }

    static void Reflect(engine::ClassBuilder<DataItems>& c);

private:
    DataItems() = default;
    std::map<int32_t, DataItem> items_;
};

}  // namespace swish
