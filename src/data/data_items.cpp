/*
 * Keeps item counts in t_item and mirrors them in the map items_, so that reads are answered from
 * memory. initTables has to run before initData, which fills the map from the table. Add turns a
 * delta into an absolute count and hands it to SetNum, where the statement runs first, the map
 * follows, and an undo for the map is registered for a rollback. Reflect opens the same methods to
 * scripts.
 */
#include "src/data/data_items.h"

#include "src/data/sqlite_db.h"
#include "src/data/store_util.h"

#include "engine/log/log.h"

#include <algorithm>
#include <limits>

namespace swish {

void DataItem::Reflect(engine::ClassBuilder<DataItem>& c) {
    c.field("itemId", &DataItem::itemId).field("num", &DataItem::num);
}

DataItems& DataItems::getInstance() {
    if (!instance) instance.reset(new DataItems());
    return *instance;
}

bool DataItems::initTables() {
    engine::Log::Info("DataItems.initTables");
    auto* db = data::Con();
    return db && db->Exec(CREATE_SQL, "DataItems.initTables");
}

void DataItems::initData() {
    engine::Log::Info("DataItems.initData");
    // Cleared before the connection check, so a reload without a database leaves an empty cache
    // instead of old counts.
    items_.clear();
    auto* db = data::Con();
    if (!db) return;
    Statement st(*db, "SELECT item, num FROM t_item", "DataItems.initData");
    while (st.Next()) {
        DataItem d{st.row().Int(KEY_NAME_ITEM), st.row().Int(KEY_NAME_NUM)};
        items_[d.itemId] = d;
    }
}

int32_t DataItems::getNum(int32_t itemId) const {
    auto it = items_.find(itemId);
    return it == items_.end() ? 0 : it->second.num;
}

const DataItem* DataItems::getItem(int32_t itemId) const {
    auto it = items_.find(itemId);
    return it == items_.end() ? nullptr : &it->second;
}

bool DataItems::Add(int32_t itemId, int32_t delta) {
    // 64-bit sum: a large count plus a large delta must not wrap to a negative count.
    const int64_t sum = std::max<int64_t>(0, static_cast<int64_t>(getNum(itemId)) + delta);
    // Clamped at both ends: 3 with a delta of -5 stores 0, and 2147483647 with a delta of 10 stays
    // 2147483647.
    return SetNum(itemId, static_cast<int32_t>(std::min<int64_t>(sum, std::numeric_limits<int32_t>::max())));
}

bool DataItems::SetNum(int32_t itemId, int32_t num) {
    auto* db = data::Con();
    if (!db) {
        engine::Log::Error("DataItems.SetNum failed: the database is not open");
        return false;
    }
    auto it = items_.find(itemId);
    const bool had = it != items_.end();
    // The cache decides between UPDATE and INSERT, so it must mirror the table: item is the
    // primary key, and inserting an id that already has a row would fail.
    bool ok = had ? Statement(*db, "UPDATE t_item SET num = ? WHERE item = ?", "DataItems.SetNum")
                        .BindAll(static_cast<int64_t>(num), static_cast<int64_t>(itemId))
                        .Run()
                  : Statement(*db, "INSERT INTO t_item (item, num) VALUES (?, ?)", "DataItems.SetNum")
                        .BindAll(static_cast<int64_t>(itemId), static_cast<int64_t>(num))
                        .Run();
    if (!ok) return false;
    // Read before the next line, which overwrites the entry that the iterator points to.
    const int32_t before = had ? it->second.num : 0;
    items_[itemId] = DataItem{itemId, num};
    db->OnRollback([this, itemId, had, before] {
        // A new item is erased rather than set to 0, otherwise the next SetNum would choose UPDATE
        // for a row that the rollback removed.
        if (had) items_[itemId].num = before;
        else items_.erase(itemId);
    });
    return true;
}

void DataItems::Reflect(engine::ClassBuilder<DataItems>& c) {
    using I = DataItems;
    c.staticMethod("getInstance", +[]() { return &DataItems::getInstance(); })
        .method("initTables", &I::initTables)
        .method("initData", &I::initData)
        .method("getNum", &I::getNum)
        .method("getItem", +[](I* s, int32_t id) {
            // An id without an entry gives scripts nil here, while getNum gives 0 for it.
            const DataItem* d = s->getItem(id);
            return d ? engine::ToValue(*d) : engine::Value();
        })
        .method("Add", &I::Add)
        .method("SetNum", &I::SetNum)
        // Keyed by the item id as text (script tables keep text keys).
        .property("items", +[](I& s) {
            engine::Value m{engine::Map{}};
            for (const auto& [id, d] : s.items_) m.set(std::to_string(id), engine::ToValue(d));
            return m;
        })
        .constant("TABLE_NAME", engine::Value(TABLE_NAME))
        .constant("KEY_NAME_ITEM", engine::Value(KEY_NAME_ITEM))
        .constant("KEY_NAME_NUM", engine::Value(KEY_NAME_NUM));
}

}  // namespace swish
