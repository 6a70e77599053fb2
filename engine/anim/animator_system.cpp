#include "engine/anim/animator_system.h"

#include "engine/anim/animator.h"
#include "engine/core/runtime.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace engine {
namespace {

// Frames of history kept before every sleeper is caught up and the list starts again: memory
// stays flat over a long session, and catching up costs an addition per frame missed.
constexpr std::size_t kMaxDeltas = 4096;

bool Before(const AnimatorSystem::Entry& e, uint64_t order) { return e.order < order; }

// The exponent of the lowest set bit of a finite non-zero double: it is a multiple of 2^that.
int LowestBit(double v) {
    const auto bits = std::bit_cast<uint64_t>(v);
    const int exponent = static_cast<int>((bits >> 52) & 0x7ff);
    uint64_t mantissa = bits & ((uint64_t{1} << 52) - 1);
    if (exponent != 0) mantissa |= uint64_t{1} << 52;
    return (exponent != 0 ? exponent - 1075 : -1074) + std::countr_zero(mantissa);
}

// A multiple of 2^grid with a magnitude below 2^(grid + 52): sums of two such stay exact.
bool OnGrid(double v, int grid) {
    if (!std::isfinite(v)) return false;
    if (v == 0) return true;
    return LowestBit(v) >= grid && std::fabs(v) < std::ldexp(1.0, grid + 52);
}

}  // namespace

AnimatorSystem::Entry::Entry(uint64_t o, Animator* a) : order(o), animator(a), slot(a->slot()), generation(a->generation()) {}

Animator* AnimatorSystem::Entry::get() const { return IsAlive(animator, slot, generation) ? animator : nullptr; }

AnimatorSystem* AnimatorSystem::Of(bool make) {
    Runtime* rt = Runtime::Current();
    if (!rt) return nullptr;
    return make ? &rt->Service<AnimatorSystem>() : rt->FindService<AnimatorSystem>();
}

void AnimatorSystem::Enable(Animator& a) {
    if (a.listed_) return;
    a.listed_ = true;
    a.order_ = nextOrder++;
    Join(Entry(a.order_, &a));
}

// Enabled or woken during the walk: not part of it (a woken one is visited from `woken`).
void AnimatorSystem::Join(const Entry& e) {
    if (!walking) {
        awake.insert(std::lower_bound(awake.begin(), awake.end(), e.order, Before), e);
        return;
    }
    auto it = std::lower_bound(awake.begin(), awake.end(), e.order, Before);
    if (it != awake.end() && it->order == e.order) {
        it->gone = false;  // left and came back in the same walk
        return;
    }
    joining.insert(std::lower_bound(joining.begin(), joining.end(), e.order, Before), e);
    reshaped = true;
}

void AnimatorSystem::Disable(Animator& a) {
    if (a.sleep_.on) {
        a.CatchUp();  // a state kept over the disable keeps its time
        a.StopWatching();
        a.sleep_.on = false;
        RemoveSleeper(a);
    }
    if (a.listed_) Forget(a.order_);
    a.listed_ = false;
}

void AnimatorSystem::Forget(uint64_t order) {
    auto it = std::lower_bound(awake.begin(), awake.end(), order, Before);
    if (it != awake.end() && it->order == order) {
        if (!walking) {
            awake.erase(it);
            return;
        }
        it->gone = true;
        reshaped = true;
        return;
    }
    auto j = std::lower_bound(joining.begin(), joining.end(), order, Before);
    if (j != joining.end() && j->order == order) joining.erase(j);
    auto p = std::lower_bound(playing.begin(), playing.end(), order,
                              [](const Playing& q, uint64_t o) { return q.entry.order < o; });
    if (p != playing.end() && p->entry.order == order) {
        // As one of the list the walk began with, it is still visited at its place.
        if (walking && order > at) Due(p->entry);
        playing.erase(p);
    }
}

void AnimatorSystem::Reshape() {
    reshaped = false;
    spare.clear();
    std::size_t j = 0;
    for (const Entry& e : awake) {
        if (e.gone) continue;
        while (j < joining.size() && joining[j].order < e.order) spare.push_back(joining[j++]);
        spare.push_back(e);
    }
    spare.insert(spare.end(), joining.begin() + static_cast<std::ptrdiff_t>(j), joining.end());
    joining.clear();
    awake.swap(spare);
}

void AnimatorSystem::Woke(Animator& a, bool listed, bool wasPlaying) {
    RemoveSleeper(a);
    if (wasPlaying) {
        auto it = std::lower_bound(playing.begin(), playing.end(), a.order_,
                                   [](const Playing& p, uint64_t order) { return p.entry.order < order; });
        if (it != playing.end() && it->entry.order == a.order_) playing.erase(it);
    }
    // One still in the step list steps at its own place in the walk.
    if (!a.listed_ || (listed && !wasPlaying)) return;
    const Entry e(a.order_, &a);
    Join(e);
    // Not reached yet by this frame's walk: it steps in this frame still.
    if (walking && a.order_ > at) Due(e);
}

void AnimatorSystem::Due(const Entry& e) {
    auto it = std::lower_bound(woken.begin(), woken.end(), e.order, Before);
    if (it == woken.end() || it->order != e.order) woken.insert(it, e);
}

void AnimatorSystem::AddPlaying(Animator& a) {
    auto it = std::lower_bound(playing.begin(), playing.end(), a.order_,
                               [](const Playing& p, uint64_t order) { return p.entry.order < order; });
    playing.insert(it, {Entry(a.order_, &a), a.sleep_.speed});
}

void AnimatorSystem::LookAtPlaying(uint64_t from) {
    const uint32_t* generations = detail::Slots().generation.data();
    for (const Playing& p : playing)
        if (p.entry.order >= from && generations[p.entry.slot] == p.entry.generation && p.entry.animator->speed != p.speed)
            Due(p.entry);
}

void AnimatorSystem::AddSleeper(Animator& a) {
    a.sleep_.slot = asleep.size();
    asleep.emplace_back(&a);
}

// The last sleeper takes its place (the list's order means nothing).
void AnimatorSystem::RemoveSleeper(Animator& a) {
    const std::size_t slot = a.sleep_.slot;
    if (slot >= asleep.size() || asleep[slot] != &a) return;
    asleep[slot] = asleep.back();
    asleep.pop_back();
    if (slot < asleep.size())
        if (Animator* moved = asleep[slot].get()) moved->sleep_.slot = slot;
}

// Also drops the places of sleepers that are gone.
void AnimatorSystem::CatchUpSleepers() {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < asleep.size(); ++i)
        if (Animator* a = asleep[i].get()) {
            a->CatchUp();
            a->sleep_.mark = 0;
            a->sleep_.slot = kept;
            asleep[kept++] = asleep[i];
        }
    asleep.resize(kept);
    ClearHistory();
}

void AnimatorSystem::ClearHistory() {
    deltas.clear();
    sums.clear();
    grid = kNoGrid;
    limit = 0;
    lastAdd = 0;
    exact = true;
}

// The frame's time, and the running sum of the times a sleeper at speed 1 adds (as
// Animator::CatchUp does), with whether every sum so far was exact.
void AnimatorSystem::Record(float scaledDelta) {
    if (sums.empty()) sums.push_back(0.0);
    deltas.push_back(scaledDelta);
    const double add = std::max(0.0, static_cast<double>(scaledDelta));
    const double sum = sums.back() + add;
    sums.push_back(sum);
    if (!exact || add == 0) return;
    // Frame times repeat: the grid moves only with a new one.
    if (add != lastAdd) {
        lastAdd = add;
        if (!std::isfinite(add)) {
            exact = false;
            return;
        }
        if (const int bit = LowestBit(add); bit < grid) {
            grid = bit;
            limit = std::ldexp(1.0, grid + 52);
        }
    }
    // Every sum is a multiple of 2^grid; below the limit each is exact.
    if (!(sum < limit)) exact = false;
}

// Every partial sum time + (sums[k] - sums[from]) is a multiple of 2^grid below 2^(grid + 53),
// so each addition made one by one is exact, and so is the one made at once.
bool AnimatorSystem::AddAtOnce(double time, std::size_t from, std::size_t to, double& result) const {
    if (!exact || sums.empty() || to > sums.size() - 1 || from >= to) return false;
    const double add = sums[to] - sums[from];
    if (grid != kNoGrid && !OnGrid(time, grid)) return false;
    result = time + add;
    return true;
}

void AnimatorSystem::Step(float scaledDelta) {
    if (asleep.empty()) ClearHistory();
    else if (deltas.size() >= kMaxDeltas) CatchUpSleepers();
    Record(scaledDelta);

    // Callbacks may enable, disable or wake others: `awake` keeps its shape while it is walked,
    // and the animators woken on the way that come after the one stepping are merged in.
    walking = true;
    LookAtPlaying(0);
    const double delta = scaledDelta;
    const std::size_t count = awake.size();
    std::size_t i = 0;
    for (;;) {
        // Most of the list plays on asleep with nothing due this frame: passed over in place (no
        // callback runs here, so nothing is woken or moved on the way).
        const uint64_t stop = woken.empty() ? ~uint64_t{0} : woken.front().order;
        const uint32_t* generations = detail::Slots().generation.data();
        for (; i < count && awake[i].order < stop; ++i) {
            const Entry& n = awake[i];
            Animator* a = generations[n.slot] == n.generation ? n.animator : nullptr;
            if (a && !(a->sleep_.on && a->speed == a->sleep_.speed &&
                       (!a->sleep_.timed || a->Tick(delta * a->speed, deltas.size()))))
                break;
        }
        Entry e;
        if (!woken.empty() && (i >= count || woken.front().order < awake[i].order)) {
            e = woken.front();
            woken.erase(woken.begin());
        } else if (i < count) {
            e = awake[i++];
        } else {
            break;
        }
        at = e.order;
        Animator* a = e.get();
        if (!a) continue;
        if (a->sleep_.on) {
            // Playing on (one woken on the way has not been looked at): only a new speed, or a
            // clip event this frame, needs the step.
            if (a->speed == a->sleep_.speed && (!a->sleep_.timed || a->Tick(delta * a->speed, deltas.size())))
                continue;
            a->Wake();
        }
        if (!a->isActiveAndEnabled()) continue;
        const uint64_t calls = callbacks;
        a->Step(delta * a->speed);
        // A callback may have set the speed of one playing on later in the order.
        if (callbacks != calls) LookAtPlaying(e.order + 1);
        a = e.get();
        if (!a || !a->listed_ || a->order_ != e.order) continue;
        const Animator::Rest rest = a->CanSleep();
        const bool listed = rest == Animator::Rest::Unseen || rest == Animator::Rest::Timed;
        if (rest == Animator::Rest::None || !a->Sleep(*this, listed, rest == Animator::Rest::Timed)) continue;
        if (rest != Animator::Rest::Timed) Forget(e.order);
        if (rest == Animator::Rest::Unseen) AddPlaying(*a);
    }
    walking = false;
    if (reshaped) Reshape();
}

}  // namespace engine
