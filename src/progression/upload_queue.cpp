/*
 * Paces one upload queue and runs a single upload from request to reply. Tick reports when a try
 * is due, BeginTry grants it, RunUpload sends it and Finish restarts the countdown, all on the
 * same UploadPace.
 */
#include "src/progression/upload_queue.h"

#include "src/network/net_util.h"
#include "src/progression/web_query.h"

#include "engine/log/log.h"

#include <algorithm>

namespace swish {

bool UploadPace::Tick(float scaledSeconds) {
    if (cdMs >= 1) cdMs -= static_cast<int32_t>(scaledSeconds * 1000.0f);
    return cdMs <= 0;
}

bool UploadPace::BeginTry() {
    if (syncing) return false;
    // From a delay of 1000 the try sets delay and countdown to 2000; if it fails, the delay
    // becomes 4000 and Finish counts down from that.
    Backoff();
    cdMs = delayMs;
    return true;
}

void UploadPace::Backoff() { delayMs = std::min(2 * delayMs, MAX_DELAY_MS); }

void UploadPace::Finish() {
    cdMs = delayMs;
    syncing = false;
}

engine::Routine RunUpload(UploadPace* pace, UploadLogs logs, engine::Object* owner, std::string url, int64_t rowId,
                          std::function<int32_t(const Json& reply)> onAck) {
    // The uid and device are the account's only credentials: they never reach the log.
    engine::Log::Info("{0}{1}", logs.sent, RedactUrl(url));
    engine::Log::Info("{0} {1}", logs.tag, rowId);
    // The lambda's references point into this routine's frame, which stays alive across the await.
    co_await FetchJson(owner, url, logs.tag, [&](const WebAnswer& a) {
        if (a.transportFailed) {
            pace->Backoff();
        } else if (a.reply && json_read::Has(*a.reply, "id_in_server")) {
            pace->delayMs = onAck(*a.reply);
        } else {
            engine::Log::Warn("{0} Error: no id_in_server", logs.tag);
            pace->Backoff();
        }
    });
    // Runs after the answer is handled, so the countdown uses the delay chosen there.
    pace->Finish();
}

}  // namespace swish
