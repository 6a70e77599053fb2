#pragma once
// The pace of one journal's uploads and the request half they all share. Each journal is a
// queue of its own: a countdown to the next try (milliseconds of scaled game time), a retry
// delay that doubles on every try and on every failure up to 30000 ms, and an in-flight flag
// (one request per queue at most). An acknowledgement is a reply object holding
// "id_in_server"; only a transport failure is a web error, any answer (whatever its HTTP
// status) is read as a reply.
#include "src/config/json_read.h"

#include "engine/core/object.h"
#include "engine/core/routine.h"

#include <cstdint>
#include <functional>
#include <string>

namespace swish {

struct UploadPace {
    static constexpr int32_t MAX_DELAY_MS = 30000;

    int32_t cdMs = 0;        // countdown to the next try, ms
    int32_t delayMs = 1000;  // current retry delay, ms
    bool syncing = false;    // a request of this queue is in flight

    // Counts the frame's scaled duration (seconds) down while the countdown is above 0; true
    // when the countdown has run out, so a try is due.
    bool Tick(float scaledSeconds);
    // The start of a try: false while a request is in flight (nothing changes); otherwise the
    // delay doubles, the countdown restarts from it and the try may go on.
    bool BeginTry();
    void Backoff();  // the delay doubles (capped)
    // The reply has been handled: the countdown restarts from the delay, the flag clears.
    void Finish();
};

// The log texts of one queue: the "sent" line's prefix ("ReportLevelIfHave: ") and the tag of
// the others ("BookingController.ReportLevelIfHave").
struct UploadLogs {
    const char* sent;
    const char* tag;
};

// Logs and sends one row's upload, waits for it and handles the answer: a web error or a reply
// without "id_in_server" doubles the delay; an acknowledgement goes to onAck, which records it
// and returns the next delay. The pace must outlive the routine (its owner holds both).
engine::Routine RunUpload(UploadPace* pace, UploadLogs logs, engine::Object* owner, std::string url, int64_t rowId,
                          std::function<int32_t(const Json& reply)> onAck);

}  // namespace swish
