/*
 * Uploads locally stored rows in three independent queues, each with its own pacing state. A
 * countdown or a direct call leads to a try, which picks one pending row, marks the queue as
 * syncing and starts an upload routine. The reply handler passed to that routine records the
 * acknowledgement in the store, removes uploaded rows and returns the delay before the queue's
 * next try. The handlers run later than the code that starts them, so they carry copies of the
 * row's values and fetch the store again.
 */
#include "src/progression/booking_controller.h"

#include "src/data/data_booking.h"
#include "src/data/data_levels_try.h"
#include "src/data/data_mini_game.h"
#include "src/data/data_player.h"
#include "src/progression/service_slot.h"
#include "src/progression/upload_urls.h"

#include "engine/core/game_object.h"
#include "engine/time/time.h"

namespace swish {
namespace {
constexpr UploadLogs kLevelLogs{"ReportLevelIfHave: ", "BookingController.ReportLevelIfHave"};
constexpr UploadLogs kBookingLogs{"ReportBookingIfHave: ", "BookingController.ReportBookingIfHave"};
constexpr UploadLogs kMiniLogs{"ReportMiniIfHave: ", "MiniController.ReportMiniIfHave"};
}  // namespace

void BookingController::Awake() { ClaimServiceSlot(this, instance); }

void BookingController::OnDestroy() { ReleaseServiceSlot(this, instance); }

// Only the registered instance drives the queues, so a second copy that is still alive for a frame
// cannot send the same rows.
void BookingController::Update() {
    if (instance.get() != this) return;
    const float dt = engine::Time::deltaTime();
    if (levels.Tick(dt)) TryReportLevel();
    if (bookings.Tick(dt)) TryReportBooking();
    if (minis.Tick(dt)) TryReportMini();
}

bool BookingController::TryReportLevel() {
    // BeginTry runs before the uid and row checks, so a try that finds nothing to send still
    // lengthens the wait instead of asking the store again at the same pace.
    if (!levels.BeginTry()) return false;
    const int64_t uid = DataPlayer::getInstance().Uid();
    if (uid <= 0) return false;
    auto row = DataLevelsTry::getInstance().QueryOneForUpload();
    if (!row) return false;
    // Set before the routine starts, so another try made while the request is under way is turned
    // down by BeginTry.
    levels.syncing = true;
    const int64_t id = row->id;
    StartRoutine(RunUpload(&levels, kLevelLogs, this, LevelTryUploadUrl(*row, uid), id, [id](const Json& reply) {
        auto& store = DataLevelsTry::getInstance();
        // The server id is stored before DeleteUploaded runs, since the acknowledgement is what
        // makes this row count as uploaded.
        store.UpdateServerId(id, json_read::Int64(reply, "id_in_server"));
        store.DeleteUploaded();
        return LEVEL_ACK_DELAY_MS;
    }));
    return true;
}

bool BookingController::TryReportBooking() {
    if (!bookings.BeginTry()) return false;
    // The uid is only a gate here: the URL is built from the row alone, unlike the level upload,
    // which passes the uid along.
    if (DataPlayer::getInstance().Uid() <= 0) return false;
    auto row = DataBooking::getInstance().QueryOneForUpload();
    if (!row) return false;
    bookings.syncing = true;
    const int64_t id = row->id;
    StartRoutine(RunUpload(&bookings, kBookingLogs, this, BookingUploadUrl(*row), id, [id](const Json& reply) {
        auto& store = DataBooking::getInstance();
        store.UpdateServerId(id, json_read::Int64(reply, "id_in_server"));
        store.DeleteUploaded();
        return ACK_DELAY_MS;
    }));
    return true;
}

bool BookingController::TryReportMini() {
    if (!minis.BeginTry()) return false;
    if (DataPlayer::getInstance().Uid() <= 0) return false;
    auto row = DataMiniGame::getInstance().QueryOneForUpload();
    if (!row) return false;
    minis.syncing = true;
    const int64_t id = row->id;
    // Both values are read before the request goes out, so the handler judges the row as it was
    // sent and not as the store holds it when the reply arrives.
    const bool resend = row->upload == 2;
    const uint64_t revision = row->revision;
    StartRoutine(RunUpload(&minis, kMiniLogs, this, MiniGameUploadUrl(*row), id, [=](const Json& reply) {
        auto& store = DataMiniGame::getInstance();
        // A row sent again keeps the server id of its first acknowledgement. The revision check
        // leaves a row that changed while in flight due for another upload.
        if (resend) store.UpdateUpload(id, 1, revision);
        else store.UpdateServerId(id, json_read::Int64(reply, "id_in_server"), revision);
        store.DeleteUploaded();
        return ACK_DELAY_MS;
    }));
    return true;
}

// The countdowns can be written through reflection, while the retry delays and syncing flags are
// exposed for reading only.
void BookingController::Reflect(engine::ClassBuilder<BookingController>& c) {
    using B = BookingController;
    c.base<engine::Component>()
        .staticField("instance", &B::instance)
        .property("_syncCdMsLevels", [](B& b) { return b.levels.cdMs; }, [](B& b, int32_t v) { b.levels.cdMs = v; })
        .property("_syncCdMsDelayLevels", [](B& b) { return b.levels.delayMs; })
        .property("_syncingLevels", [](B& b) { return b.levels.syncing; })
        .property("_syncCdMsBookings", [](B& b) { return b.bookings.cdMs; },
                  [](B& b, int32_t v) { b.bookings.cdMs = v; })
        .property("_syncCdMsDelayBookings", [](B& b) { return b.bookings.delayMs; })
        .property("_syncingBookings", [](B& b) { return b.bookings.syncing; })
        .property("_syncCdMsMinis", [](B& b) { return b.minis.cdMs; }, [](B& b, int32_t v) { b.minis.cdMs = v; })
        .property("_syncCdMsDelayMinis", [](B& b) { return b.minis.delayMs; })
        .property("_syncingMinis", [](B& b) { return b.minis.syncing; })
        .method("TryReportLevel", &B::TryReportLevel)
        .method("TryReportBooking", &B::TryReportBooking)
        .method("TryReportMini", &B::TryReportMini);
}

}  // namespace swish
