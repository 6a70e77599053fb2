#pragma once
// The animators of a runtime and their once-a-frame step (internal to engine/anim).
//
// Needs: every enabled animator advances by the frame's scaled time, in the order the animators
// were enabled; a callback of one may set parameters of, enable, disable or destroy another.
// Most of a court's animators hold a still pose for seconds at a time (a seated spectator), or
// move bones nobody looks at (a cheering spectator far from the camera, headless): the step of
// such an animator only moves its time on and writes, or holds back, a pose nobody sees.
// Algorithm: an animator that ends its step so (Animator::CanSleep) falls asleep: it watches its
// track targets and keeps the index of the first frame it has not stepped. One that holds a
// still pose leaves the step list; one whose pose still moves or whose clip ended stays in it,
// looked at only for a change of `speed`; one waiting for its next clip event stays in it too,
// its time moved on there frame by frame (Animator::Tick) until the frame that reaches the
// event, which it steps. The list of frame times since the oldest such index is
// kept here; whatever may end the hold (a parameter, a request, the controller, a write to a
// target, a read of a held-back pose, a disable) wakes it, and a read of its time catches it up:
// it adds the frames it missed one by one, as its own steps would have, so its time and
// everything that follows from it come out to the same bits. Where those additions are exact
// (frame times on a common binary grid, small enough sums) one subtraction of running sums gives
// the same bits at once.
// An animator woken during the step, later in the order than the one stepping, is stepped in
// this frame still, at its place. The step walks the list itself, not a copy: while it walks,
// the list keeps its shape (an animator leaving it is only marked, one joining waits aside), so
// the walk visits what the list held when it began, and the changes are made after it.
#include "engine/core/object.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Animator;

struct AnimatorSystem {
    struct Entry {
        uint64_t order = 0;  // from the animator's last OnEnable
        // The animator and its handle's slot and generation: a callback may destroy it.
        Animator* animator = nullptr;
        uint32_t slot = 0, generation = 0;
        bool gone = false;  // left the list during the walk: removed after it
        Entry() = default;
        Entry(uint64_t o, Animator* a);
        Animator* get() const;  // null once it is gone
    };
    std::vector<Entry> awake;  // stepped (or, asleep until a clip event, looked at) every frame, by order
    // Asleep playing on unseen, by order: looked at in the step only when their `speed` may have
    // changed (before the step, or since a callback ran in it), at their place.
    struct Playing {
        Entry entry;
        float speed;  // when it fell asleep
    };
    std::vector<Playing> playing;
    static inline uint64_t callbacks = 0;  // counts the calls animators make into other code
    std::vector<Ref<Animator>> asleep;  // in no order; a sleeper knows its place
    std::vector<float> deltas;  // scaled seconds of each frame stepped since the sleepers' marks
    // sums[k]: the sum of max(0, deltas[i]) for i < k. Exact while `exact`: every frame time is a
    // multiple of 2^grid and every sum below 2^(grid + 53).
    std::vector<double> sums;
    int grid = kNoGrid;
    double limit = 0;    // 2^(grid + 52): sums below it stay exact
    double lastAdd = 0;  // the frame time last recorded, other than 0
    bool exact = true;
    uint64_t nextOrder = 0;
    bool walking = false;  // inside Step
    uint64_t at = 0;       // the order being stepped, while walking
    std::vector<Entry> woken;  // woken while walking, later than `at`, by order
    std::vector<Entry> joining;  // joined `awake` while walking, by order: added after the walk
    bool reshaped = false;  // some entry of `awake` is gone, or some joins, since the walk began
    std::vector<Entry> spare;  // storage for the next rebuilt `awake`

    // Of the current runtime; null when there is none. Made on first use when `make`.
    static AnimatorSystem* Of(bool make);

    void Enable(Animator& a);
    void Disable(Animator& a);
    // listed: it never left the step list (playing: it was in `playing`).
    void Woke(Animator& a, bool listed, bool wasPlaying);
    void AddPlaying(Animator& a);
    void AddSleeper(Animator& a);
    void Step(float scaledDelta);

    // The first frame a sleeper marked now has not stepped.
    std::size_t Mark() const { return deltas.size(); }
    // The end of the frames a sleeper of this order owes (this frame's step may not have reached it).
    std::size_t Owed(uint64_t order) const { return deltas.size() - (walking && order >= at && !deltas.empty() ? 1 : 0); }
    // What adding max(0, deltas[f]) to `time` for each f in [from, to), in order, gives, when a
    // single addition is known to give the same bits; false otherwise.
    bool AddAtOnce(double time, std::size_t from, std::size_t to, double& result) const;

private:
    static constexpr int kNoGrid = 1 << 30;  // no frame time other than 0 yet
    void Forget(uint64_t order);
    void Join(const Entry& e);
    void Due(const Entry& e);  // to be looked at in this walk, at its place
    void LookAtPlaying(uint64_t from);  // those from this order on whose speed changed are due
    void Reshape();  // after the walk: drops the gone entries, merges the joining ones
    void CatchUpSleepers();
    void RemoveSleeper(Animator& a);
    void Record(float scaledDelta);
    void ClearHistory();
};

}  // namespace engine
