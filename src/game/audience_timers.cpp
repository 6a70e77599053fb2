#include "src/game/audience_timers.h"

#include "src/game/audience.h"

#include "engine/core/runtime.h"
#include "engine/time/time.h"

#include <algorithm>
#include <bit>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace swish {

// ---------------------------------------------------------------------------------------------
// CountdownFrames

namespace {
// Neighbours of a positive finite float.
float Up(float v) { return std::bit_cast<float>(std::bit_cast<uint32_t>(v) + 1); }
float Down(float v) { return std::bit_cast<float>(std::bit_cast<uint32_t>(v) - 1); }
}  // namespace

// from_[0] is the least value not below zero after one step (the step itself); from_[k + 1] is
// the least value whose step lands at from_[k] or above, found next to from_[k] + step.
int64_t CountdownFrames::Extend(float seconds) {
    if (std::isnan(seconds)) return -static_cast<int64_t>(kMaxFrames);  // never below zero
    if (seconds < 0) return 1;
    while (from_.empty() || from_.back() <= seconds) {
        const float last = from_.empty() ? 0.f : from_.back();
        const auto known = static_cast<int64_t>(from_.size());  // it lasts more than this many
        if (from_.size() >= kMaxFrames || !std::isfinite(last)) return -known;
        if (last - step_ >= last) return -known;  // the step no longer moves a countdown this long
        float v = last + step_;
        while (Down(v) > last && Down(v) - step_ >= last) v = Down(v);
        while (!(v - step_ >= last)) v = Up(v);
        from_.push_back(v);
    }
    return Of(seconds);
}

// ---------------------------------------------------------------------------------------------
// AudienceSeatTimers: the lanes

AudienceSeatTimers* AudienceSeatTimers::Of(bool make) {
    engine::Runtime* rt = engine::Runtime::Current();
    if (!rt) return nullptr;
    if (!make) return rt->FindService<AudienceSeatTimers>();
    AudienceSeatTimers& timers = rt->Service<AudienceSeatTimers>();
    if (!timers.hooked) {
        timers.hooked = true;
        // The service lives as long as the runtime that runs the hook.
        rt->AddPhaseHook(engine::Phase::Update, "AudienceSeat.timers", [t = &timers] {
            t->Step(engine::Time::unscaledDeltaTime());
        });
    }
    return &timers;
}

void AudienceSeatTimers::Resize(std::size_t lanes) {
    left.resize(lanes, 0.f);
    counting.resize(lanes, 0u);
    since_.resize(lanes, 0);
    due_.resize(lanes, 0);
    stamp_.resize(lanes, 0);
}

void AudienceSeatTimers::Add(AudienceSeat* seat) {
    const std::size_t i = seats.size();
    seat->timer_ = static_cast<int32_t>(i);
    seats.push_back(seat);
    if (left.size() < seats.size()) Resize(left.size() + kGroup);  // a new group of idle lanes
    counting[i] = 0u;
    Restart(seat->timer_, seat->updateCd);
    SetCounting(seat, seat->isActiveAndEnabled());
}

void AudienceSeatTimers::Remove(AudienceSeat* seat) {
    const auto i = static_cast<std::size_t>(seat->timer_);
    const std::size_t last = seats.size() - 1;
    left[i] = left[last];
    counting[i] = counting[last];
    since_[i] = since_[last];
    due_[i] = due_[last];
    seats[i] = seats[last];
    seats[i]->timer_ = static_cast<int32_t>(i);
    seat->timer_ = -1;  // after the move: the last seat may be this one
    seats.pop_back();
    left[last] = 0.f;  // idle again
    counting[last] = 0u;
    ++stamp_[i];  // what was filed for either lane is stale
    ++stamp_[last];
    // The moved lane is filed again under its new place.
    if (i != last && planned_ && counting[i]) Schedule(i, counts_ + 1);
    if (left.size() - seats.size() >= kGroup) Resize(left.size() - kGroup);
}

void AudienceSeatTimers::AddMood(AudiencePerson* person) {
    person->moodTimer_ = static_cast<int32_t>(moods.size());
    moods.push_back(person);
}

void AudienceSeatTimers::RemoveMood(AudiencePerson* person) {
    const auto i = static_cast<std::size_t>(person->moodTimer_);
    moods[i] = moods.back();
    moods[i]->moodTimer_ = static_cast<int32_t>(i);
    person->moodTimer_ = -1;  // after the move: the last one may be this one
    moods.pop_back();
}

void AudienceSeatTimers::SetCounting(const AudienceSeat* seat, bool on) {
    const auto i = static_cast<std::size_t>(seat->timer_);
    const bool was = counting[i] != 0u;
    if (planned_ && was && !on) {
        left[i] = Left(seat->timer_);  // stops where it is
        ++stamp_[i];
    }
    counting[i] = on ? ~0u : 0u;
    if (planned_ && on && !was) {
        since_[i] = counts_;
        Schedule(i, counts_ + 1);
    }
}

float AudienceSeatTimers::Left(int32_t lane) const {
    const auto i = static_cast<std::size_t>(lane);
    float v = left[i];
    if (!planned_ || !counting[i]) return v;
    const float step = frames_.step();
    for (int64_t k = since_[i]; k < counts_; ++k) v -= step;
    return v;
}

// A planned lane is below zero from its run-out count on: once below, a countdown stays below.
bool AudienceSeatTimers::RunOut(int32_t lane) const {
    const auto i = static_cast<std::size_t>(lane);
    if (planned_ && counting[i]) return due_[i] >= 0 ? counts_ >= due_[i] : !(Left(lane) >= 0);
    return !(left[i] >= 0);
}

void AudienceSeatTimers::Restart(int32_t lane, float seconds) {
    const auto i = static_cast<std::size_t>(lane);
    left[i] = seconds;
    since_[i] = counts_;
    ++stamp_[i];
    if (planned_ && counting[i]) Schedule(i, counts_ + 1);
}

// ---------------------------------------------------------------------------------------------
// AudienceSeatTimers: counting

void AudienceSeatTimers::Step(float unscaledDelta) {
    countedFrame = engine::Time::frameCount();
    for (AudiencePerson* p : moods) p->CountMood(countedFrame, unscaledDelta);
    const uint32_t step = std::bit_cast<uint32_t>(unscaledDelta);
    if (planned_ && step == std::bit_cast<uint32_t>(frames_.step())) {
        Fire(++counts_);
        return;
    }
    if (planned_) Unplan();
    steady_ = step == lastStep_ ? steady_ + 1 : 0;
    lastStep_ = step;
    StepAll(unscaledDelta);
    if (steady_ >= kSteadyFrames && unscaledDelta > 0 && std::isfinite(unscaledDelta)) {
        if (!(frames_.step() == unscaledDelta)) frames_ = CountdownFrames(unscaledDelta);
        Plan();
    }
}

// Each lane subtracts the frame's delta where it counts and nothing (+0, which leaves every value
// as it is) where it does not: the same float as a countdown seat by seat.
void AudienceSeatTimers::StepAll(float unscaledDelta) {
#if defined(__SSE2__)
    const __m128 delta = _mm_set1_ps(unscaledDelta);
    const __m128 zero = _mm_setzero_ps();
    float* l = left.data();
    const uint32_t* c = counting.data();
    AudienceSeat* const* s = seats.data();
    for (std::size_t g = 0, n = left.size(); g < n; g += kGroup) {
        const __m128 on = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(c + g)));
        const __m128 now = _mm_sub_ps(_mm_loadu_ps(l + g), _mm_and_ps(delta, on));
        _mm_storeu_ps(l + g, now);
        for (int out = _mm_movemask_ps(_mm_and_ps(_mm_cmplt_ps(now, zero), on)); out; out &= out - 1)
            s[g + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(out)))]->SetUpdateCalls(true);
    }
#else
    for (std::size_t i = 0; i < seats.size(); ++i) {
        if (!counting[i]) continue;
        left[i] -= unscaledDelta;
        if (left[i] < 0) seats[i]->SetUpdateCalls(true);
    }
#endif
}

// Every counting lane gets its run-out count.
void AudienceSeatTimers::Plan() {
    planned_ = true;
    ring_.assign(kRing, -1);
    for (std::size_t i = 0; i < seats.size(); ++i) {
        since_[i] = counts_;
        ++stamp_[i];
        if (counting[i]) Schedule(i, counts_ + 1);
    }
}

// Every lane's seconds as of now, to be stepped again.
void AudienceSeatTimers::Unplan() {
    for (std::size_t i = 0; i < seats.size(); ++i) {
        left[i] = Left(static_cast<int32_t>(i));
        ++stamp_[i];
    }
    ring_.clear();
    nodes_.clear();
    free_ = -1;
    planned_ = false;
    steady_ = 0;
}

inline void AudienceSeatTimers::File(int64_t count, uint32_t lane) {
    if (free_ < 0) Grow();
    const int32_t node = free_;
    Node& n = nodes_[static_cast<std::size_t>(node)];
    free_ = n.next;
    int32_t& head = ring_[static_cast<std::size_t>(count) & (kRing - 1)];
    n = Node{lane, stamp_[lane & ~kRecount], head};
    head = node;
}

// Files a counting lane under the count it runs out in (not before `notBefore`: a lane already
// run out is called again at every count until it restarts, as a stepped one is). One too long to
// look up is filed under a count it certainly lasts to, there counted up and looked up again.
void AudienceSeatTimers::Schedule(std::size_t lane, int64_t notBefore) {
    const int64_t frames = left[lane] < 0 ? 0 : frames_.Of(left[lane]);  // 0: run out already
    if (frames >= 0) {
        due_[lane] = since_[lane] + frames;
        File(std::max(due_[lane], notBefore), static_cast<uint32_t>(lane));
    } else {
        due_[lane] = -1;
        File(std::max(since_[lane] - frames, notBefore), static_cast<uint32_t>(lane) | kRecount);
    }
}

// A block of unused nodes.
void AudienceSeatTimers::Grow() {
    const std::size_t from = nodes_.size();
    nodes_.resize(from + 64);
    for (std::size_t k = from; k < nodes_.size(); ++k)
        nodes_[k].next = k + 1 < nodes_.size() ? static_cast<int32_t>(k + 1) : free_;
    free_ = static_cast<int32_t>(from);
}

// The lanes due in this count have their seats called; each stays filed for the next count until
// it restarts (or stops counting, or goes). Nothing is filed more than the ring's length ahead.
void AudienceSeatTimers::Fire(int64_t count) {
    int32_t& head = ring_[static_cast<std::size_t>(count) & (kRing - 1)];
    int32_t& next = ring_[static_cast<std::size_t>(count + 1) & (kRing - 1)];
    int32_t node = head;
    head = -1;
    while (node >= 0) {
        Node& n = nodes_[static_cast<std::size_t>(node)];
        const int32_t after = n.next;
        const uint32_t lane = n.lane & ~kRecount;
        if (lane >= seats.size() || stamp_[lane] != n.stamp) {  // stale
            n.next = free_;
            free_ = node;
        } else if (n.lane & kRecount) {
            n.next = free_;
            free_ = node;
            left[lane] = Left(static_cast<int32_t>(lane));
            since_[lane] = count;
            Schedule(lane, count + 1);
        } else {
            seats[lane]->SetUpdateCalls(true);
            n.next = next;  // again at the next count, unless it restarts first
            next = node;
        }
        node = after;
    }
}

}  // namespace swish
