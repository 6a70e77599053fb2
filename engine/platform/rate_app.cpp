/*
 * Plays back scripted answers to a rating prompt and counts how often it was shown. Show picks the
 * answer and posts the callback to the main thread.
 */
#include "engine/platform/rate_app.h"

#include "engine/core/main_thread.h"
#include "engine/log/log.h"

#include <memory>

namespace engine {
namespace {
struct State {
    RateAnswer standing;
    std::deque<RateAnswer> queue;
    int shown = 0;
};
State& S() {
    static State s;
    return s;
}
}  // namespace

void RateApp::Show(Callback callback) {
    State& s = S();
    ++s.shown;
    // Picked before the callback is tested, so a Show without one still uses up a queued answer.
    RateAnswer a = s.standing;
    if (!s.queue.empty()) {
        a = s.queue.front();
        s.queue.pop_front();
    }
    Log::Info("RateApp.Show");
    if (!callback) return;
    // The answer is copied into the closure, so a later SetAnswer or Reset does not change it.
    MainThread::Post([cb = std::move(callback), a] { cb(a.act, a.star); });
}

void RateApp::SetAnswer(RateAnswer answer) { S().standing = answer; }
void RateApp::QueueAnswer(RateAnswer answer) { S().queue.push_back(answer); }
int RateApp::shownCount() { return S().shown; }
void RateApp::Reset() { S() = State(); }

}  // namespace engine
