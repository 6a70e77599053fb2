#include "src/shop/register.h"

#include "src/shop/store_layer_manager.h"

#include "engine/core/meta.h"

namespace swish {

void RegisterShopTypes() { engine::RegisterComponent<StoreLayerManager>("StoreLayerManager"); }

}  // namespace swish
