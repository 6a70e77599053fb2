#pragma once
// RandomUtil: the game's weighted and even random draws over one seedable generator.
// RandConfFloat is one weighted float range (the dunk approach angles draw over them).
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
};

}  // namespace swish
