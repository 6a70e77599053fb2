#include "engine/anim/animator_system.h"

#include "engine/anim/animator.h"
#include "engine/core/runtime.h"

#include <algorithm>

namespace engine {
namespace {

// Frames of history kept before every sleeper is caught up and the list starts again: memory
// stays flat over a long session, and catching up costs an addition per frame missed.
constexpr std::size_t kMaxDeltas = 4096;

bool Before(const AnimatorSystem::Entry& e, uint64_t order) { return e.order < order; }

}  // namespace

AnimatorSystem* AnimatorSystem::Of(bool make) {
    Runtime* rt = Runtime::Current();
    if (!rt) return nullptr;
    return make ? &rt->Service<AnimatorSystem>() : rt->FindService<AnimatorSystem>();
}

void AnimatorSystem::Enable(Animator& a) {
    if (a.listed_) return;
    a.listed_ = true;
    a.order_ = nextOrder++;
    awake.push_back({a.order_, Ref<Animator>(&a)});
}

void AnimatorSystem::Disable(Animator& a) {
    if (a.sleep_.on) {
        a.CatchUp();  // a state kept over the disable keeps its time
        a.StopWatching();
        a.sleep_.on = false;
        asleep.erase(std::remove_if(asleep.begin(), asleep.end(), [&](const Ref<Animator>& r) { return !r || r == &a; }),
                     asleep.end());
    }
    if (a.listed_) Forget(a.order_);
    a.listed_ = false;
}

void AnimatorSystem::Forget(uint64_t order) {
    auto it = std::lower_bound(awake.begin(), awake.end(), order, Before);
    if (it != awake.end() && it->order == order) awake.erase(it);
}

void AnimatorSystem::Woke(Animator& a) {
    asleep.erase(std::remove_if(asleep.begin(), asleep.end(), [&](const Ref<Animator>& r) { return !r || r == &a; }),
                 asleep.end());
    if (!a.listed_) return;
    Entry e{a.order_, Ref<Animator>(&a)};
    awake.insert(std::lower_bound(awake.begin(), awake.end(), a.order_, Before), e);
    // Not reached yet by this frame's walk: it steps in this frame still.
    if (walking && a.order_ > at) woken.insert(std::lower_bound(woken.begin(), woken.end(), a.order_, Before), e);
}

void AnimatorSystem::CatchUpSleepers() {
    for (auto& ref : asleep)
        if (Animator* a = ref.get()) {
            a->CatchUp();
            a->sleep_.mark = 0;
        }
    deltas.clear();
}

void AnimatorSystem::Step(float scaledDelta) {
    if (asleep.empty()) deltas.clear();
    else if (deltas.size() >= kMaxDeltas) CatchUpSleepers();
    deltas.push_back(scaledDelta);

    // Callbacks may enable, disable or wake others: the step walks a copy, merged with the
    // animators woken on the way that come after the one stepping.
    std::vector<Entry> snapshot;
    snapshot.swap(spare);
    snapshot.assign(awake.begin(), awake.end());
    walking = true;
    std::size_t i = 0;
    while (i < snapshot.size() || !woken.empty()) {
        Entry e;
        if (!woken.empty() && (i >= snapshot.size() || woken.front().order < snapshot[i].order)) {
            e = woken.front();
            woken.erase(woken.begin());
        } else {
            e = snapshot[i++];
        }
        at = e.order;
        Animator* a = e.animator.get();
        if (!a || !a->isActiveAndEnabled()) continue;
        a->Step(static_cast<double>(scaledDelta) * a->speed);
        a = e.animator.get();
        if (a && a->listed_ && a->order_ == e.order && a->CanSleep() && a->Sleep(*this)) Forget(e.order);
    }
    walking = false;
    snapshot.clear();
    spare.swap(snapshot);
}

}  // namespace engine
