/*
 * Writes the economy ledger to SQLite and moves its rows through upload. Add inserts a row with
 * server_id 0, and QueryOneForUpload hands out such rows once they carry a uid. Rows booked before
 * the player had an identity get one through UpdateUidAndDeviceId. UpdateServerId then takes a row
 * out of the queue, and DeleteUploaded clears it later. The remaining functions map dress types
 * and versus modes to ledger reasons, the latter for scripts as well.
 */
#include "src/data/data_booking.h"

#include "src/data/data_bplayer.h"
#include "src/data/data_player.h"
#include "src/data/sqlite_db.h"
#include "src/data/store_util.h"

#include "engine/log/log.h"

namespace swish {
namespace {

// These names go into the checksum text, so changing a spelling changes the checksum of every
// later row of that type.
const char* MoneyName(MoneyType t) {
    switch (t) {
        case MoneyType::NONE: return "NONE";
        case MoneyType::GEM: return "GEM";
        case MoneyType::COIN: return "COIN";
        case MoneyType::ITEM: return "ITEM";
    }
    // Reached only by a value outside the enum, which the switch does not catch.
    return "NONE";
}

DataBookingItem ReadItem(const DbRow& r) {
    DataBookingItem it;
    it.id = r.Int64(DataBooking::COL_ID);
    it.serverId = r.Int64(DataBooking::COL_SERVER_ID);
    it.uid = r.Int64(DataBooking::COL_UID);
    it.deviceId = r.Int64(DataBooking::COL_DEVICE);
    it.eventType = r.Int(DataBooking::COL_EVENT);
    it.moneyType = static_cast<MoneyType>(r.Int(DataBooking::COL_TYPE));
    it.delta = r.Int64(DataBooking::COL_DELTA);
    it.result = r.Int64(DataBooking::COL_RESULT);
    it.time = data::ParseOr(r.Text(DataBooking::COL_TIME), DateTime::Zero());
    it.timeLocal = data::ParseOr(r.Text(DataBooking::COL_TIME_LOCAL), DateTime::Zero());
    it.note = r.Text(DataBooking::COL_NOTE);
    it.version = r.Text(DataBooking::COL_VERSION);
    it.checksum = r.Text(DataBooking::COL_CHECKSUM);
    return it;
}

}  // namespace

DataBooking& DataBooking::getInstance() {
    if (!instance) instance.reset(new DataBooking());
    return *instance;
}

DataBooking::DataBooking()
    : Keys{COL_ID,    COL_SERVER_ID, COL_UID,  COL_DEVICE,  COL_EVENT,   COL_TYPE,    COL_DELTA,
           COL_RESULT, COL_TIME,     COL_TIME_LOCAL, COL_NOTE, COL_VERSION, COL_CHECKSUM} {}

bool DataBooking::initTables() {
    auto* db = data::Con();
    return db && db->Exec(CREATE_SQL, "DataBooking.initTables");
}

// The money type goes in by name although the row stores its number, so anyone recomputing the
// checksum from a row has to map the number back first.
std::string DataBooking::ChecksumText(int32_t reason, MoneyType moneyType, int64_t delta, int64_t result) {
    return std::to_string(reason) + "_" + MoneyName(moneyType) + "_" + std::to_string(delta) + "_" +
           std::to_string(result);
}

bool DataBooking::Add(BookingEventType reason, MoneyType moneyType, int64_t delta, int64_t result,
                      const std::string& note) {
    // The cast selects the int32_t overload; without it this function would call itself without
    // end.
    return Add(static_cast<int32_t>(reason), moneyType, delta, result, note);
}

bool DataBooking::Add(int32_t reason, MoneyType moneyType, int64_t delta, int64_t result, const std::string& note) {
    auto* db = data::Con();
    if (!db) {
        engine::Log::Error("DataBooking.Add failed: the database is not open");
        return false;
    }
    const auto& player = DataPlayer::getInstance();
    Statement st(*db,
                 "INSERT INTO t_booking (uid, device, event, type, delta, result, version, note, checksum, time, "
                 "time_local) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                 "DataBooking.Add");
    // The checksum is built from the same four values that are bound to the row. The uid and
    // device are those known at this moment and may still be 0, in which case UpdateUidAndDeviceId
    // can fill them in later.
    st.BindAll(player.uid.load(), player.deviceId, static_cast<int64_t>(reason), static_cast<int64_t>(moneyType), delta,
               result, data::AppVersion(), note, data::Sha1Upper(ChecksumText(reason, moneyType, delta, result)),
               data::ServerNowText(), data::LocalNowText());
    return st.Run();
}

std::optional<DataBookingItem> DataBooking::QueryOneForUpload() {
    auto* db = data::Con();
    if (!db) return std::nullopt;
    // Goes oldest first, so the ledger is sent in the order it was booked. The same row comes back
    // on each call until UpdateServerId gives it a nonzero server_id, so a row that is never
    // acknowledged holds up those behind it.
    Statement st(*db,
                 "SELECT id, server_id, uid, device, event, type, delta, result, time, time_local, note, version, "
                 "checksum FROM t_booking WHERE server_id = 0 AND uid > 0 ORDER BY id ASC LIMIT 1",
                 "DataBooking.QueryOneForUpload");
    if (!st.Next()) return std::nullopt;
    return ReadItem(st.row());
}

bool DataBooking::UpdateUidAndDeviceId(int64_t uid, int64_t deviceId) {
    auto* db = data::Con();
    if (!db) return false;
    // Touches only rows where both values are 0, so entries already tied to a player keep their
    // owner.
    Statement st(*db, "UPDATE t_booking SET uid = ?, device = ? WHERE uid = 0 AND device = 0",
                 "DataBooking.UpdateUidAndDeviceId");
    return st.BindAll(uid, deviceId).Run();
}

bool DataBooking::UpdateServerId(int64_t id, int64_t serverId) {
    auto* db = data::Con();
    if (!db) return false;
    // A serverId of 0 would leave the row waiting, as 0 is the mark of a row not yet acknowledged.
    Statement st(*db, "UPDATE t_booking SET server_id = ? WHERE id = ?", "DataBooking.UpdateServerId");
    return st.BindAll(serverId, id).Run();
}

bool DataBooking::DeleteUploaded() {
    auto* db = data::Con();
    if (!db) return false;
    // At noon on the 10th the cutoff is noon on the 8th. A row goes only if both its server time
    // and its local time lie before that.
    const std::string cutoff = DateTime::NowLocal().AddDays(-2).ToString();
    Statement st(*db, "DELETE FROM t_booking WHERE server_id > 0 AND time < ? AND time_local < ?",
                 "DataBooking.DeleteUploaded");
    return st.BindAll(cutoff, cutoff).Run();
}

bool DataBooking::DeleteNonUid() {
    auto* db = data::Con();
    if (!db) return false;
    // Selects the same rows that UpdateUidAndDeviceId would adopt, so calling this first discards
    // them for good.
    Statement st(*db, "DELETE FROM t_booking WHERE uid = 0 AND device = 0", "DataBooking.DeleteNonUid");
    return st.Run();
}

std::vector<DataBookingItem> DataBooking::queryLatestItems(int32_t reason, int32_t count) {
    std::vector<DataBookingItem> items;
    auto* db = data::Con();
    if (!db) return items;
    Statement st(*db, "SELECT type, delta, result, time FROM t_booking WHERE event = ? ORDER BY id DESC LIMIT ?",
                 "DataBooking.queryLatestItems");
    // SQLite takes a negative LIMIT as no limit, so a negative count returns every row of the
    // reason.
    st.BindAll(static_cast<int64_t>(reason), static_cast<int64_t>(count));
    while (st.Next()) {
        // Only four columns are selected, so the other members keep their defaults, including an
        // id of 0. These items cannot be used to address a row.
        DataBookingItem it;
        it.moneyType = static_cast<MoneyType>(st.row().Int(COL_TYPE));
        it.delta = st.row().Int64(COL_DELTA);
        it.result = st.row().Int64(COL_RESULT);
        it.time = data::ParseOr(st.row().Text(COL_TIME), DateTime::Zero());
        items.push_back(it);
    }
    return items;
}

BookingEventType DataBooking::ToEventType(BplayerDressType type) {
    switch (type) {
        case BplayerDressType::CLOTHES: return BookingEventType::CLOTHES_UNLOCK;
        case BplayerDressType::SHOES: return BookingEventType::SHOES_UNLOCK;
        case BplayerDressType::DECAL: return BookingEventType::DECAL_UNLOCK;
        // Any other dress type books as UNKNOWN, so a new type needs its own case here.
        default: return BookingEventType::UNKNOWN;
    }
}

BookingEventType DataBooking::vsMode(VsMode mode) {
    // Mode 9703 gives VS_BATTLE, which is ledger code 15. Every mode not listed, including a
    // number that is no valid mode, books as VS_ARCADE.
    switch (static_cast<int32_t>(mode)) {
        case 9702: return BookingEventType::VS_PTR3;
        case 9703: return BookingEventType::VS_BATTLE;
        case 9704: return BookingEventType::VS_PERIMETER;
        case 9708: return BookingEventType::VS_TIME;
        default: return BookingEventType::VS_ARCADE;
    }
}

void DataBooking::Reflect(engine::ClassBuilder<DataBooking>& c) {
    // Scripts pass and receive plain integers, so the wrapper casts both ways: 9708 returns 12,
    // the code of VS_TIME. The leading plus turns the lambda into an ordinary function pointer.
    c.staticMethod("vsMode", +[](int32_t mode) { return static_cast<int32_t>(vsMode(static_cast<VsMode>(mode))); });
}

}  // namespace swish
