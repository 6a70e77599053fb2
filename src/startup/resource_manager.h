#pragma once
// ResourceManager: loads resource bundles from the data folder (at once or in the background,
// one background load at a time) and takes assets out of them. There is no bundle manifest:
// the game's bundles have no dependencies between them.
#include "engine/core/component.h"
#include "engine/platform/bundle.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace swish {

class ByteBuffer;

class ResourceManager : public engine::Component {
public:
    void Initialize();
    // The bundle (loaded now), or null for a background load (watch isAssetBundleLoaded).
    // A name already loaded returns its bundle at once, also for a background load.
    std::shared_ptr<engine::AssetBundle> LoadAssetBundle(std::string name, bool async);
    bool isAssetBundleLoaded(std::string name) const;
    // The pending background load, or null.
    const std::shared_ptr<engine::AssetBundleRequest>& AbRequest() const { return abRequest_; }

    // An asset of `kind` from the bundle (lower-cased, loaded now), or from the packed resources
    // when the bundle name is empty.
    std::shared_ptr<engine::Asset> LoadAsset(std::string_view kind, std::string bundle, std::string_view asset,
                                             std::string* foundKind = nullptr);
    std::shared_ptr<engine::Asset> LoadPrefab(std::string bundle, std::string asset);
    std::vector<std::shared_ptr<engine::Asset>> LoadPrefabs(std::string bundle, const std::vector<std::string>& assets,
                                                            const std::shared_ptr<engine::Callable>& fn,
                                                            const engine::Value& params);
    engine::Value LoadText(std::string bundle, std::string asset);
    ByteBuffer* LoadBytes(std::string bundle, std::string asset);
    std::shared_ptr<engine::Asset> LoadAudioClip(std::string bundle, std::string asset);
    void UnloadAllAssetBundles();

    void Update() override;
    void OnDestroy() override;
    static void Reflect(engine::ClassBuilder<ResourceManager>& c);

    // Bundle file name: the name with the bundle extension.
    static std::string BundleFileName(std::string name);

private:
    std::shared_ptr<engine::Asset> Missing(const char* what, const std::string& bundle, std::string_view asset,
                                           const std::string& foundKind);
    std::map<std::string, std::shared_ptr<engine::AssetBundle>> bundles_;  // null: failed, counts as loaded
    std::shared_ptr<engine::AssetBundleRequest> abRequest_;
    std::string abRequestName_;
    bool discardPending_ = false;  // UnloadAllAssetBundles ran while abRequest_ was pending
};

}  // namespace swish
