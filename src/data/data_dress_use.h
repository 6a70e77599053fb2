#pragma once
// Seam: the store of the items in use per dress type and levelCode, with only the member the
// configuration reads (the ball in use). The saved-state issue backs it with its table and the
// court and pole fallbacks.
#include "src/config/enums.h"

#include <cstdint>
#include <map>
#include <utility>

namespace swish {

class DataDressUse {
public:
    static DataDressUse& getInstance() {
        static DataDressUse instance;
        return instance;
    }
    // The id in use; a stored id of 0 or less counts as none: BALL and NET then give 1.
    int32_t getDress(DressType type, int32_t level) const {
        auto it = inUse.find({static_cast<int32_t>(type), level});
        if (it != inUse.end() && it->second > 0) return it->second;
        if (type == DressType::BALL || type == DressType::NET) return 1;
        return 0;
    }
    // (dress type, levelCode) -> id in use.
    std::map<std::pair<int32_t, int32_t>, int32_t> inUse;
};

}  // namespace swish
