/*
 * Draws weighted, uniform and normal random values from one shared Mersenne Twister, so a single
 * Seed call makes the draws after it repeatable. There are two weighted pickers: WeightedIndex
 * ignores negative weights and falls back to an even choice when nothing has weight, while rand
 * sums the weights as they are and reports that there is no pick. The overloads for configured
 * options copy the weights out, pick an index and turn it into a value or a range.
 */
#include "src/common/random_util.h"

#include "engine/log/log.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace swish {

std::mt19937& RandomUtil::Generator() {
    // Built on the first call and seeded from the system, so runs differ until Seed is called.
    static std::mt19937 gen{std::random_device{}()};
    return gen;
}

void RandomUtil::Seed(uint32_t seed) { Generator().seed(seed); }

int RandomUtil::WeightedIndex(std::span<const int32_t> weights) {
    if (weights.empty()) return -1;
    // Summed in 64 bits, because several large 32-bit weights would overflow an int32_t.
    int64_t total = 0;
    for (int32_t w : weights) total += std::max<int32_t>(w, 0);
    if (total <= 0) {
        std::uniform_int_distribution<int> even(0, static_cast<int>(weights.size()) - 1);
        return even(Generator());
    }
    std::uniform_int_distribution<int64_t> pick(0, total - 1);
    // Weights 2, 0, 3 give a total of 5: r = 1 picks index 0, while r = 2 drops to 0, passes over
    // the zero weight since 0 < 0 is false, and picks index 2.
    int64_t r = pick(Generator());
    for (std::size_t i = 0; i < weights.size(); ++i) {
        int64_t w = std::max<int32_t>(weights[i], 0);
        if (r < w) return static_cast<int>(i);
        r -= w;
    }
    return static_cast<int>(weights.size()) - 1;  // unreachable: r < total
}

float RandomUtil::RangeInclusive(float lo, float hi) {
    if (lo > hi) std::swap(lo, hi);
    if (lo == hi) return lo;
    // nextafter makes the upper bound reachable.
    std::uniform_real_distribution<float> d(lo, std::nextafter(hi, std::numeric_limits<float>::max()));
    // Rounding can yield the float just above hi, so the result is cut back to hi.
    return std::min(d(Generator()), hi);
}

float RandomUtil::randFloat(const std::vector<RandConfFloat>& confs) {
    std::vector<int32_t> weights;
    weights.reserve(confs.size());
    for (const auto& c : confs) weights.push_back(c.weight);
    int i = WeightedIndex(weights);
    if (i < 0) return 0;
    return RangeInclusive(confs[static_cast<std::size_t>(i)].lower, confs[static_cast<std::size_t>(i)].upper);
}

int RandomUtil::PickIndex(std::span<const int32_t> weights, int64_t r) {
    int64_t sum = 0;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        sum += weights[i];
        // With weights 2 and 3, r = 2 fails 2 < 2 but passes 2 < 5, giving index 1.
        if (r < sum) return static_cast<int>(i);
    }
    return -1;
}

int RandomUtil::rand(std::span<const int32_t> weights) {
    int64_t total = 0;
    for (int32_t w : weights) total += w;
    if (total <= 0) {
        engine::Log::Error("RandomUtil.rand: weights sum to {0}; no pick", total);
        return -1;
    }
    std::uniform_int_distribution<int64_t> pick(0, total - 1);
    return PickIndex(weights, pick(Generator()));
}

int32_t RandomUtil::rand(const std::vector<RandConfInt>& confs) {
    std::vector<int32_t> weights;
    weights.reserve(confs.size());
    for (const auto& c : confs) weights.push_back(std::max<int32_t>(c.weight, 0));
    int i = rand(weights);
    return i < 0 ? 0 : confs[static_cast<std::size_t>(i)].val;
}

float RandomUtil::rand(const std::vector<RandConfFloat>& confs) {
    std::vector<int32_t> weights;
    weights.reserve(confs.size());
    for (const auto& c : confs) weights.push_back(c.weight);
    int i = rand(weights);
    if (i < 0) return 0;
    const auto& c = confs[static_cast<std::size_t>(i)];
    return RangeInclusive(c.lower, c.upper);
}

bool RandomUtil::randHit(float possiblity) { return RangeInclusive(0.f, 1.f) < possiblity; }

int32_t RandomUtil::RandInt(int32_t min, int32_t max) {
    if (min >= max) return min;
    // The distribution includes both ends, so max - 1 keeps max out: RandInt(0, 3) gives 0, 1 or
    // 2.
    std::uniform_int_distribution<int32_t> d(min, max - 1);
    return d(Generator());
}

float RandomUtil::normalRand(float mean, float stdDev) {
    std::mt19937_64 fresh(Generator()());
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double u1 = unit(fresh);
    const double u2 = unit(fresh);
    // 1.0 - u1 lies in (0, 1], which keeps log away from zero.
    const double z = std::sqrt(-2.0 * std::log(1.0 - u1)) * std::sin(6.283185307179586 * (1.0 - u2));
    return static_cast<float>(static_cast<double>(mean) + z * static_cast<double>(stdDev));
}

// Negative results are mirrored, not redrawn: -0.3 becomes 0.3.
float RandomUtil::normalRandPositive(float mean, float stdDev) { return std::fabs(normalRand(mean, stdDev)); }

}  // namespace swish
