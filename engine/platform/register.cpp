#include "engine/platform/register.h"

#include "engine/core/runtime.h"
#include "engine/platform/ads.h"
#include "engine/platform/analytics.h"
#include "engine/platform/bundle.h"
#include "engine/platform/decal.h"
#include "engine/platform/notifications.h"
#include "engine/platform/rate_app.h"
#include "engine/scene/resources.h"

namespace engine {

void RegisterPlatformTypes() { RegisterComponent<DecalProjector>("DecalProjector"); }

void InstallPlatformModule() {
    AdsSdk::Reset();
    RateApp::Reset();
    Analytics::Clear();
    LocalNotifications::Reload();
    // Reload leaves the launch title alone, so it is cleared separately.
    LocalNotifications::SetLaunchTitle(std::nullopt);
    AssetBundle::UnloadAllAssetBundles(true);
    Runtime& rt = Runtime::Get();
    rt.AddPhaseHook(Phase::Input, "ads", [] { AdsSdk::Tick(); });
    rt.AddPhaseHook(Phase::FrameEnd, "bundles", [] { AssetBundle::StepLoads(); });
    Resources::AddProvider("bundles", [](std::string_view kind, std::string_view path) {
        return AssetBundle::FindLoaded(kind, path);
    });
}

}  // namespace engine
