/*
 * Holds screenshot requests in a queue kept per runtime until SavePending hands each one to the
 * installed saver; without a current runtime, requests are refused and the other calls do nothing
 * or return empty.
 */
#include "engine/view/screen_capture.h"

#include "engine/core/runtime.h"

#include <utility>

namespace engine {

namespace {
struct CaptureState {
    ScreenCapture::Saver saver;
    std::vector<std::filesystem::path> queue;
};
CaptureState* State() {
    Runtime* rt = Runtime::Current();
    return rt ? &rt->Service<CaptureState>() : nullptr;
}
}  // namespace

bool ScreenCapture::Request(std::filesystem::path file) {
    CaptureState* s = State();
    if (!s || !s->saver) return false;
    s->queue.push_back(std::move(file));
    return true;
}

bool ScreenCapture::canSave() {
    CaptureState* s = State();
    return s && s->saver;
}

std::vector<std::filesystem::path> ScreenCapture::pending() {
    CaptureState* s = State();
    return s ? s->queue : std::vector<std::filesystem::path>{};
}

void ScreenCapture::SetSaver(Saver saver) {
    if (CaptureState* s = State()) s->saver = std::move(saver);
}

int ScreenCapture::SavePending() {
    CaptureState* s = State();
    if (!s || !s->saver) return 0;
    // Taken out before the loop, so a request made while the saver runs goes into the emptied
    // queue and waits for the next call.
    std::vector<std::filesystem::path> queue = std::move(s->queue);
    s->queue.clear();
    int saved = 0;
    // A file that fails isn't counted and isn't queued again.
    for (const auto& file : queue) saved += s->saver(file) ? 1 : 0;
    return saved;
}

}  // namespace engine
