#pragma once
// StoreLayerManager: the in-game store layer of a single-player scene. Partly built: it records
// the level code its pole panel serves and the tabs it was asked to show; the shop issue builds
// the pole panel's entries and the tabs themselves.
#include "src/config/enums.h"

#include "engine/core/component.h"
#include "engine/core/meta.h"

#include <cstdint>
#include <vector>

namespace swish {

class StoreLayerManager : public engine::Component {
public:
    int32_t level = 0;            // the level code whose pole entries the pole panel shows
    std::vector<DressType> types;  // the tabs, in order

    void InitLevel(int32_t levelCode);
    void InitTypes(const std::vector<DressType>& tabs);
    static void Reflect(engine::ClassBuilder<StoreLayerManager>& c);
};

}  // namespace swish
