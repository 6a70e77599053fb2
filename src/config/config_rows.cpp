#include "src/config/config_rows.h"

#include "src/config/json_read.h"

#include <algorithm>
#include <cstdlib>

namespace swish {

float DunkConfig::randomAngle() const {
    std::vector<RandConfFloat> confs;
    confs.reserve(angleRanges.size());
    for (auto [low, high] : angleRanges) {
        // A reversed range is the same range; its weight is its width, never negative.
        int32_t lo = std::min(low, high), hi = std::max(low, high);
        confs.emplace_back(hi - lo, static_cast<float>(lo), static_cast<float>(hi));
    }
    return RandomUtil::randFloat(confs);
}

void VsLevelConfig::load(const Json& node) {
    using namespace json_read;
    env = Int(node, "env");
    price = Int(node, "price");
    name = TextOrEmpty(node, "name");
    levelLimit = Int(node, "level_limit");
}

}  // namespace swish
