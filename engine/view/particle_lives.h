#pragma once
// ParticleLives: the countdown of a particle system's live particles.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// The remaining lifetimes of a system's live particles, in seconds, each particle dying in the
// very step it would if its own lifetime were counted down alone. Two lists, each ordered by
// death:
// - born on a steady clock: particles of one lifetime counted down by steps of one length all
//   pass through the same values, computed once as a table, so such a particle dies a known
//   number of steps after its birth and a step costs nothing per particle. A step of another
//   length turns them into
// - counted down: runs of equal remaining lifetime, shortest first. Every particle loses the
//   same time a step and rounding never swaps two values, so the order holds and the dead are
//   always the front runs: a step costs one subtraction per run.
class ParticleLives {
public:
    int count() const { return count_; }
    // n particles of life seconds (a lifetime that is not a number never runs out).
    void Add(float life, int n);
    // Takes dt seconds off every life and drops those at or below zero.
    void Step(float dt);
    void Clear();

private:
    struct Birth {
        int64_t step;  // steps_ when born
        int count;
    };
    void CountDown(float life, int n);
    bool UseTable(float life);
    void BuildTable(float life, float dt);
    void CountDownTheBorn();
    void DropDeadFront();

    std::vector<float> lives_;  // counted down: from head_ on, ascending
    std::vector<int> counts_;
    std::size_t head_ = 0;
    std::vector<Birth> born_;  // on the steady clock: from bornHead_ on, oldest first
    std::size_t bornHead_ = 0;
    std::vector<float> table_;  // tableLife_ after k steps of tableDt_, while above zero
    float tableLife_ = 0, tableDt_ = 0;
    int64_t steps_ = 0;
    float lastDt_ = 0;
    int sameDtSteps_ = 0;  // steps in a row of lastDt_
    int count_ = 0;  // also those of a lifetime that is not a number, never listed
};

}  // namespace engine
