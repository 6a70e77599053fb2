#pragma once
// Seam: the campaign-results store, with only what the configuration reads of it (the number
// of levels with a stored result). The saved-state issue backs it with its database table.
#include <cstdint>
#include <map>

namespace swish {

// One stored campaign result (the saved-state issue adds its columns).
struct DataLevelItem {
    int32_t level = 0;  // levelCode, day or night
};

class DataLevels {
public:
    static DataLevels& getInstance() {
        static DataLevels instance;
        return instance;
    }
    // One record per levelCode with a stored result; its size is the passed-level count.
    std::map<int32_t, DataLevelItem> items;
};

}  // namespace swish
