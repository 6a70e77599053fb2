#pragma once
// RandomUtil: the game's weighted, even, probability and normal random draws over one seedable
// generator. RandConfInt is one weighted integer option; RandConfFloat is one weighted float
// range (the dunk approach angles draw over them).
#include <cstdint>
#include <random>
#include <span>
#include <vector>

namespace swish {

struct RandConfFloat {
    RandConfFloat() = default;
    RandConfFloat(int32_t w, float lo, float hi) : weight(w), lower(lo), upper(hi) {}
    int32_t weight = 0;
    float lower = 0;
    float upper = 0;
};

struct RandConfInt {
    RandConfInt() = default;
    RandConfInt(int32_t wt, int32_t v) : weight(wt), val(v) {}
    int32_t weight = 0;
    int32_t val = 0;  // returned when this option is drawn
};

class RandomUtil {
public:
    static std::mt19937& Generator();
    static void Seed(uint32_t seed);

    // Index drawn in proportion to the weights (negative weights count as 0). With a total of
    // 0 every index is equally likely. -1 for an empty list; never an index past the end.
    static int WeightedIndex(std::span<const int32_t> weights);
    // Uniform in [lo, hi], both ends included; the bounds may come in either order.
    static float RangeInclusive(float lo, float hi);
    // A weighted range picked by WeightedIndex, then a uniform value inside it (0 for none).
    static float randFloat(const std::vector<RandConfFloat>& confs);

    // Index of the first weight at which `r` is below the running sum (r in [0, total)); -1
    // when r is outside it. The pure step of rand(weights).
    static int PickIndex(std::span<const int32_t> weights, int64_t r);
    // A weighted index: r uniform in [0, sum of weights). The weights must sum to more than 0;
    // otherwise no pick exists and the result is -1 (logged).
    static int rand(std::span<const int32_t> weights);
    static int rand(const std::vector<int32_t>& weights) { return rand(std::span<const int32_t>(weights)); }
    // The val of a weighted option, negative weights counting as 0; 0 (logged) without a pick.
    static int32_t rand(const std::vector<RandConfInt>& confs);
    // A uniform float in [lower, upper] of a weighted range; 0 (logged) without a pick.
    static float rand(const std::vector<RandConfFloat>& confs);
    // An element at a uniform index; the list must not be empty (0 for an empty one).
    template <class T>
    static T randEvenly(const std::vector<T>& ids) {
        if (ids.empty()) return T{};
        return ids[static_cast<std::size_t>(RandInt(0, static_cast<int32_t>(ids.size())))];
    }
    // True when a uniform float in [0, 1] is strictly below `possiblity`.
    static bool randHit(float possiblity);
    // Uniform integer in [min, max); min when min >= max.
    static int32_t RandInt(int32_t min, int32_t max);
    // Box-Muller over a freshly seeded generator (seeded from the shared one, so Seed repeats it).
    static float normalRand(float mean, float stdDev);
    static float normalRandPositive(float mean, float stdDev);
};

}  // namespace swish
