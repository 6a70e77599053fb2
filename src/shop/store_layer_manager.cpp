#include "src/shop/store_layer_manager.h"

#include "engine/log/log.h"

namespace swish {

void StoreLayerManager::InitLevel(int32_t levelCode) {
    engine::Log::Info("StoreLayerManager.InitLevel {0}", levelCode);
    level = levelCode;
}

void StoreLayerManager::InitTypes(const std::vector<DressType>& tabs) {
    engine::Log::Info("StoreLayerManager.InitTypes {0}", tabs.size());
    types = tabs;
}

void StoreLayerManager::Reflect(engine::ClassBuilder<StoreLayerManager>& c) {
    c.base<engine::Component>()
        .field("level", &StoreLayerManager::level)
        .field("types", &StoreLayerManager::types)
        .method("InitLevel", &StoreLayerManager::InitLevel);
}

}  // namespace swish
