#include "engine/view/particle_lives.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// A steady clock shares one table among the particles of a lifetime; up to this many steps long.
constexpr std::size_t kLongestTable = 1024;
// Steps of one length in a row before the clock counts as steady.
constexpr int kSteadySteps = 2;
}  // namespace

void ParticleLives::Add(float life, int n) {
    if (n <= 0) return;
    count_ += n;
    if (std::isnan(life)) return;  // counted, and never runs out
    if (!UseTable(life)) return CountDown(life, n);
    if (bornHead_ < born_.size() && born_.back().step == steps_) {
        born_.back().count += n;
    } else {
        born_.push_back({steps_, n});
    }
}

// The born list holds one lifetime on one step length: a particle joins it when the clock has
// been steady and the list is empty or of its lifetime.
bool ParticleLives::UseTable(float life) {
    if (sameDtSteps_ < kSteadySteps) return false;
    const bool tableFits = !table_.empty() && life == tableLife_ && lastDt_ == tableDt_;
    if (bornHead_ < born_.size()) return tableFits;
    if (!tableFits) BuildTable(life, lastDt_);
    return !table_.empty();
}

void ParticleLives::BuildTable(float life, float dt) {
    table_.clear();
    tableLife_ = life;
    tableDt_ = dt;
    for (float l = life; table_.size() <= kLongestTable; l -= dt) {
        if (table_.size() > 0 && l <= 0) return;  // dies after table_.size() steps
        table_.push_back(l);
    }
    table_.clear();  // too long a life for a table (or endless): counted down instead
}

void ParticleLives::CountDown(float life, int n) {
    if (head_ == lives_.size() || life > lives_.back()) {
        lives_.push_back(life);
        counts_.push_back(n);
        return;
    }
    if (life == lives_.back()) {
        counts_.back() += n;
        return;
    }
    // A lifetime shortened while particles of the longer one live.
    auto first = lives_.begin() + static_cast<std::ptrdiff_t>(head_);
    auto at = std::lower_bound(first, lives_.end(), life);
    const auto i = at - lives_.begin();
    if (*at == life) {
        counts_[static_cast<std::size_t>(i)] += n;
        return;
    }
    lives_.insert(at, life);
    counts_.insert(counts_.begin() + i, n);
}

// The born reach the counted-down list with the value the table gives their age.
void ParticleLives::CountDownTheBorn() {
    for (std::size_t i = bornHead_; i < born_.size(); ++i)
        CountDown(table_[static_cast<std::size_t>(steps_ - born_[i].step)], born_[i].count);
    born_.clear();
    bornHead_ = 0;
}

void ParticleLives::Step(float dt) {
    if (bornHead_ < born_.size() && dt != tableDt_) CountDownTheBorn();
    if (head_ < lives_.size()) {
        float* l = lives_.data();
        const std::size_t end = lives_.size();
        std::size_t i = head_;
        // Unrolled: one subtraction per run is all a counted-down step costs.
        for (; i + 4 <= end; i += 4) {
            l[i] -= dt;
            l[i + 1] -= dt;
            l[i + 2] -= dt;
            l[i + 3] -= dt;
        }
        for (; i < end; ++i) l[i] -= dt;
        // An endless life minus an endless step is not a number and never runs out: those stay
        // at the back, where the endless ones were, and later lives go in front of them.
        DropDeadFront();
    }
    ++steps_;
    // Born k steps ago, a particle holds table_[k]: it dies when k reaches the table's length.
    const auto lifeSteps = static_cast<int64_t>(table_.size());
    while (bornHead_ < born_.size() && steps_ - born_[bornHead_].step >= lifeSteps) count_ -= born_[bornHead_++].count;
    if (bornHead_ == born_.size()) {
        born_.clear();
        bornHead_ = 0;
    } else if (bornHead_ >= 32 && 2 * bornHead_ >= born_.size()) {
        born_.erase(born_.begin(), born_.begin() + static_cast<std::ptrdiff_t>(bornHead_));
        bornHead_ = 0;
    }
    sameDtSteps_ = dt == lastDt_ ? sameDtSteps_ + 1 : 1;
    lastDt_ = dt;
}

void ParticleLives::DropDeadFront() {
    while (head_ < lives_.size() && lives_[head_] <= 0) count_ -= counts_[head_++];
    if (head_ == lives_.size()) {
        lives_.clear();
        counts_.clear();
        head_ = 0;
    } else if (head_ >= 32 && 2 * head_ >= lives_.size()) {
        const auto dead = static_cast<std::ptrdiff_t>(head_);
        lives_.erase(lives_.begin(), lives_.begin() + dead);
        counts_.erase(counts_.begin(), counts_.begin() + dead);
        head_ = 0;
    }
}

void ParticleLives::Clear() {
    lives_.clear();
    counts_.clear();
    head_ = 0;
    born_.clear();
    bornHead_ = 0;
    count_ = 0;
}

}  // namespace engine
