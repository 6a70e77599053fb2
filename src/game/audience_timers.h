#pragma once
// The crowd's timers, counted once a frame before the Update calls.
//   CountdownFrames: for one length of frame step, after how many frames a countdown of a given
//     number of seconds reads below zero, to the bit of subtracting the step frame by frame.
//   AudienceSeatTimers: the timers of the current runtime's started seats and the mood timers of
//     its full-detail spectators. A seat whose timer runs out has its Update called in that frame,
//     at its place.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace swish {

class AudienceSeat;
class AudiencePerson;

// Subtracting a float step is monotonic in the value it is taken from, so the values that last
// more than k frames are those from some least value on: the k-th threshold. The thresholds of
// one step are found once, one from the last (the least value whose first step lands on it), and
// a countdown's frames are then a search among them, which starts next to seconds / step.
class CountdownFrames {
public:
    // Frames beyond this many are not looked up (a step tiny against the countdown).
    static constexpr std::size_t kMaxFrames = 1024;

    explicit CountdownFrames(float step) : step_(step), perStep_(1 / step) {}  // seconds, > 0 and finite
    float step() const { return step_; }
    // The frames of `step` seconds after which `seconds`, less one step each frame, is first below
    // zero (1 for a timer already below zero). Beyond kMaxFrames, for a step too small to move it
    // or not a number: -k, with k >= 1 frames it certainly lasts.
    int64_t Of(float seconds) {
        if (!(seconds >= 0 && !from_.empty() && seconds < from_.back())) return Extend(seconds);
        std::size_t below = std::min(from_.size() - 1, static_cast<std::size_t>(seconds * perStep_));
        while (below > 0 && from_[below - 1] > seconds) --below;  // from_[below - 1] <= seconds
        while (from_[below] <= seconds) ++below;                    // < from_.back() stops it
        return 1 + static_cast<int64_t>(below);
    }

private:
    int64_t Extend(float seconds);
    float step_;
    float perStep_;
    std::vector<float> from_;  // from_[k]: the least seconds lasting more than k + 1 frames
};

// The seats' arrays are padded to whole groups of four with lanes that never count (stepped four
// at a time). Each lane counts down as its seat's own Update would have counted it (one switched
// off does not count). While the frames keep one step length for a while, the lanes are not
// stepped: each one's run-out frame is worked out once (CountdownFrames) and the seat is called
// in that frame; its seconds are worked out when asked for. A step of another length counts all
// of them up to the frame and steps them again.
struct AudienceSeatTimers {
    static constexpr std::size_t kGroup = 4;
    // Frames of one unchanged step after which the run-out frames are worked out.
    static constexpr int kSteadyFrames = 30;

    std::vector<float> left;          // seconds, per seat (while planned: as of count since_)
    std::vector<uint32_t> counting;   // all bits set while the seat is active and enabled, else 0
    std::vector<AudienceSeat*> seats;
    std::vector<AudiencePerson*> moods;  // the spectators whose mood timers count, in no order
    int64_t countedFrame = -1;           // the frame counted last
    bool hooked = false;

    static AudienceSeatTimers* Of(bool make);
    void Add(AudienceSeat* seat);
    void Remove(AudienceSeat* seat);
    void SetCounting(const AudienceSeat* seat, bool on);
    void AddMood(AudiencePerson* person);
    void RemoveMood(AudiencePerson* person);
    void Step(float unscaledDelta);

    // A lane's seconds now.
    float Left(int32_t lane) const;
    // Its seconds now are below zero (or not a number), as its seat's update tests them.
    bool RunOut(int32_t lane) const;
    // A new countdown of `seconds` from now.
    void Restart(int32_t lane, float seconds);
    // The run-out frames are worked out (not stepped) now.
    bool planned() const { return planned_; }

private:
    // The lanes filed under a count: lists through nodes_, one per bucket of the ring (the count
    // modulo kRing, more than the frames looked up ahead). A node is stale once its lane's stamp
    // moved on (restarted, stopped counting, moved or gone).
    struct Node {
        uint32_t lane;   // with kRecount: not due, counted up to here and looked up again
        uint32_t stamp;  // the lane's stamp when filed
        int32_t next;    // the next node of the bucket, or of the free list; -1: none
    };
    static constexpr uint32_t kRecount = 1u << 31;
    static constexpr std::size_t kRing = 2 * CountdownFrames::kMaxFrames;  // a power of two
    void StepAll(float unscaledDelta);
    void Plan();
    void Unplan();
    void Schedule(std::size_t lane, int64_t notBefore);
    void File(int64_t count, uint32_t lane);
    void Grow();
    void Fire(int64_t count);
    void Resize(std::size_t lanes);

    bool planned_ = false;
    CountdownFrames frames_{1};
    int64_t counts_ = 0;           // planned steps so far
    std::vector<int64_t> since_;   // per lane: the count its `left` is as of
    std::vector<int64_t> due_;     // per lane: the count it runs out in (while planned and counting; -1: not known yet)
    std::vector<uint32_t> stamp_;  // per lane
    std::vector<int32_t> ring_;    // per bucket: its first node, -1: none
    std::vector<Node> nodes_;
    int32_t free_ = -1;  // the first unused node
    uint32_t lastStep_ = 0;  // the bits of the last step length
    int steady_ = 0;         // frames in a row of that length
};

}  // namespace swish
