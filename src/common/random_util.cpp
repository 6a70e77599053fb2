#include "src/common/random_util.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace swish {

std::mt19937& RandomUtil::Generator() {
    static std::mt19937 gen{std::random_device{}()};
    return gen;
}

void RandomUtil::Seed(uint32_t seed) { Generator().seed(seed); }

int RandomUtil::WeightedIndex(std::span<const int32_t> weights) {
    if (weights.empty()) return -1;
    int64_t total = 0;
    for (int32_t w : weights) total += std::max<int32_t>(w, 0);
    if (total <= 0) {
        std::uniform_int_distribution<int> even(0, static_cast<int>(weights.size()) - 1);
        return even(Generator());
    }
    std::uniform_int_distribution<int64_t> pick(0, total - 1);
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

}  // namespace swish
