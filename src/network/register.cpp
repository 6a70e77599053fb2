#include "src/network/register.h"

#include "src/network/network_manager.h"
#ifdef SWISH_NETWORK_HAS_PROFILE
#include "src/network/profile_controller.h"
#endif

#include "engine/core/component.h"

namespace swish {

void RegisterNetworkTypes() {
    engine::RegisterEnum<NetworkStatus>("NetworkStatus",
                                        {{"Disconnected", NetworkStatus::Disconnected},
                                         {"Connecting", NetworkStatus::Connecting},
                                         {"Loggedin", NetworkStatus::Loggedin}});
    engine::RegisterComponent<NetworkManagerC>("NetworkManagerC");
#ifdef SWISH_NETWORK_HAS_PROFILE
    engine::RegisterComponent<ProfileController>("ProfileController");
#endif
}

void InstallNetworkModule() {}

}  // namespace swish
