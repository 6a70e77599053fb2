#pragma once
// BookingController: sends three local journals to the web server, one row per request, and
// records each row once the server has taken it: the level tries of single modes and day
// campaign levels ("/report_level"), the economy ledger ("/report_booking") and the mini-game
// results ("/report_mini"). Each journal is a queue of its own (UploadPace); the three run side
// by side and never wait for one another. Nothing is sent before the player has a uid, and a
// row is sent again until it is acknowledged.
//
// One instance for the whole run, kept across scene loads; a second copy destroys itself. The
// single-player scene controller calls TryReportLevel when it closes a level try, each
// mini-game controller TryReportMini right after it adds its row; between those calls the
// countdowns (scaled game time: they stop while the time scale is 0) drive the tries.
#include "src/progression/upload_queue.h"

#include "engine/core/component.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"

namespace swish {

class BookingController : public engine::Component {
public:
    static inline engine::Ref<BookingController> instance;

    // Start values, ms: first try of the level queue after 1000, the ledger after 300, the
    // mini-games after 600; every retry delay starts at 1000.
    UploadPace levels{1000, 1000};
    UploadPace bookings{300, 1000};
    UploadPace minis{600, 1000};

    // Each tries to start one upload of its queue: true when a request went out. Nothing
    // changes while the queue's request is in flight; otherwise the retry delay doubles even
    // when no row is sent (no uid yet, empty queue).
    bool TryReportLevel();
    bool TryReportBooking();
    bool TryReportMini();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    static void Reflect(engine::ClassBuilder<BookingController>& c);

    // Next delays after an acknowledgement, ms.
    static constexpr int32_t LEVEL_ACK_DELAY_MS = 1000;
    static constexpr int32_t ACK_DELAY_MS = 3000;
};

}  // namespace swish
