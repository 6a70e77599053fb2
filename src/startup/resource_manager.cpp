/*
 * Loads bundle files from the data folder, caches them by file name and serves prefabs, text,
 * bytes and audio clips out of them. The typed loaders go through LoadAsset, which loads the
 * bundle at once if it is not cached, and report a failure through Missing. A background load is
 * started by LoadAssetBundle but finished by Update, which polls the request and enters the result
 * in the cache. Unloading everything cannot stop that request, so a flag tells Update to drop its
 * result.
 */
#include "src/startup/resource_manager.h"

#include "src/startup/app_const.h"
#include "src/startup/byte_buffer.h"
#include "src/startup/util.h"

#include "engine/audio/audio_clip.h"
#include "engine/log/log.h"
#include "engine/scene/resources.h"

#include <algorithm>
#include <cctype>

namespace swish {

// Adding the extension only when it is absent makes this safe to apply twice, so callers may pass
// a name with or without it and reach the same cache key.
std::string ResourceManager::BundleFileName(std::string name) {
    if (!name.ends_with(AppConst::ExtName)) name += AppConst::ExtName;
    return name;
}

void ResourceManager::Initialize() { engine::Log::Info("ResourceManager.Initialize"); }

std::shared_ptr<engine::AssetBundle> ResourceManager::LoadAssetBundle(std::string name, bool async) {
    engine::Log::Info("ResourceManager.LoadAssetBundle {0}", name);
    name = BundleFileName(std::move(name));
    // A cached null is returned too: a bundle that failed to load is not tried again until
    // UnloadAllAssetBundles clears the map.
    if (auto it = bundles_.find(name); it != bundles_.end()) return it->second;
    std::filesystem::path path = Util::DataFolder() / name;
    engine::Log::Info("ResourceManager.LoadAssetBundle LoadFile::>> {0}", path.string());
    if (async) {
        // Case: a load is started, everything is unloaded, then the same name is asked for again
        // before the load ends. Clearing the flag lets Update keep the result; otherwise a second
        // load would start while the first was thrown away.
        if (abRequest_ && discardPending_ && abRequestName_ == name) {
            discardPending_ = false;  // the pending load is wanted again after all
            return nullptr;
        }
        if (abRequest_) {
            // One background load at a time: a second one waits for nothing and loads now.
            engine::Log::Warn("ResourceManager.LoadAssetBundle {0}: a background load is pending; loading now", name);
        } else {
            abRequest_ = engine::AssetBundle::LoadFromFileAsync(path);
            abRequestName_ = name;
            return nullptr;
        }
    }
    // Also reached by a background request that found another one pending, so that caller gets its
    // bundle directly instead of null.
    auto bundle = engine::AssetBundle::LoadFromFile(path);
    bundles_[name] = bundle;
    return bundle;
}

void ResourceManager::Update() {
    if (abRequest_ && abRequest_->isDone()) {
        engine::Log::Info("ResourceManager.OnAbRequestComplete {0}", abRequestName_);
        if (discardPending_) {
            // Everything was unloaded while it loaded: drop it rather than enter a stale bundle.
            if (abRequest_->assetBundle) abRequest_->assetBundle->Unload(true);
        } else {
            // A failed load is entered as null, so a script polling isAssetBundleLoaded stops
            // waiting.
            bundles_[abRequestName_] = abRequest_->assetBundle;
        }
        discardPending_ = false;
        abRequest_.reset();
        abRequestName_.clear();
    }
}

bool ResourceManager::isAssetBundleLoaded(std::string name) const {
    return bundles_.count(BundleFileName(std::move(name))) > 0;
}

std::shared_ptr<engine::Asset> ResourceManager::LoadAsset(std::string_view kind, std::string bundle,
                                                          std::string_view asset, std::string* foundKind) {
    if (bundle.empty()) return engine::Resources::LoadKind(kind, asset);
    // Only the bundle name is lower-cased, not the asset name; LoadAssetBundle called directly
    // keeps the case it is given. The unsigned char parameter matters because tolower is undefined
    // for negative char values.
    std::transform(bundle.begin(), bundle.end(), bundle.begin(), [](unsigned char c) { return std::tolower(c); });
    auto b = LoadAssetBundle(bundle, false);
    if (!b) return nullptr;
    return b->LoadAssetKind(kind, asset, foundKind);
}

std::shared_ptr<engine::Asset> ResourceManager::Missing(const char* what, const std::string& bundle,
                                                        std::string_view asset, const std::string& foundKind) {
    // foundKind stays empty when the bundle itself could not be loaded, since LoadAsset returns
    // before the lookup that may fill it.
    if (foundKind.empty()) engine::Log::Error("ResourceManager.{0} null: {1} {2}", what, bundle, asset);
    else engine::Log::Error("ResourceManager.{0} null: {1} {2} type:{3}", what, bundle, asset, foundKind);
    return nullptr;
}

std::shared_ptr<engine::Asset> ResourceManager::LoadPrefab(std::string bundle, std::string asset) {
    std::string found;
    auto a = LoadAsset(engine::Template::kKind, bundle, asset, &found);
    return a ? a : Missing("LoadPrefab", bundle, asset, found);
}

std::vector<std::shared_ptr<engine::Asset>> ResourceManager::LoadPrefabs(std::string bundle,
                                                                        const std::vector<std::string>& assets,
                                                                        const std::shared_ptr<engine::Callable>& fn,
                                                                        const engine::Value& params) {
    // Missing prefabs are logged and skipped, so positions may not match the request: names a, b,
    // c with b missing give a, c.
    std::vector<std::shared_ptr<engine::Asset>> found;
    engine::Array values;
    for (const auto& name : assets)
        if (auto a = LoadPrefab(bundle, name)) {
            found.push_back(a);
            values.emplace_back(a);
        }
    // Called once, before this method returns, even when nothing was found; the prefabs arrive as
    // one array argument.
    if (fn) fn->Call(std::vector<engine::Value>{engine::Value(values), params});
    return found;
}

engine::Value ResourceManager::LoadText(std::string bundle, std::string asset) {
    std::string found;
    auto t = std::dynamic_pointer_cast<engine::TextAsset>(LoadAsset(engine::TextAsset::kKind, bundle, asset, &found));
    // The comma expression logs through Missing, discards its null and returns a nil value. An
    // existing but empty text gives an empty string instead.
    if (!t) return Missing("LoadText", bundle, asset, found), engine::Value();
    return engine::Value(t->text);
}

ByteBuffer* ResourceManager::LoadBytes(std::string bundle, std::string asset) {
    std::string found;
    auto t = std::dynamic_pointer_cast<engine::TextAsset>(LoadAsset(engine::TextAsset::kKind, bundle, asset, &found));
    if (!t) return Missing("LoadBytes", bundle, asset, found), nullptr;
    return ByteBuffer::New(engine::Value(engine::Bytes{t->text}));
}

std::shared_ptr<engine::Asset> ResourceManager::LoadAudioClip(std::string bundle, std::string asset) {
    std::string found;
    auto a = LoadAsset(engine::AudioClip::kKind, bundle, asset, &found);
    return a ? a : Missing("LoadAudioClip", bundle, asset, found);
}

void ResourceManager::UnloadAllAssetBundles() {
    for (auto& [name, b] : bundles_)
        if (b) b->Unload(true);
    bundles_.clear();
    if (abRequest_) discardPending_ = true;
}

void ResourceManager::OnDestroy() { engine::Log::Info("~ResourceManager was destroy!"); }

void ResourceManager::Reflect(engine::ClassBuilder<ResourceManager>& c) {
    c.base<engine::Component>()
        .method("Initialize", &ResourceManager::Initialize)
        .method("LoadAssetBundle", +[](ResourceManager* m, std::string name, bool async) {
            // The bundle is not returned to scripts, which have to ask isAssetBundleLoaded.
            m->LoadAssetBundle(std::move(name), async);
        })
        .method("isAssetBundleLoaded", +[](ResourceManager* m, std::string name) { return m->isAssetBundleLoaded(name); })
        .method("LoadPrefab", +[](ResourceManager* m, std::string b, std::string a) { return m->LoadPrefab(b, a); })
        .method("LoadPrefabs", +[](ResourceManager* m, std::string b, std::vector<std::string> names,
                                   std::shared_ptr<engine::Callable> fn, engine::Value params) {
            m->LoadPrefabs(b, names, fn, params);
        })
        .method("LoadText", +[](ResourceManager* m, std::string b, std::string a) { return m->LoadText(b, a); })
        .method("LoadBytes", +[](ResourceManager* m, std::string b, std::string a) { return m->LoadBytes(b, a); })
        .method("LoadAudioClip", +[](ResourceManager* m, std::string b, std::string a) { return m->LoadAudioClip(b, a); })
        .method("UnloadAllAssetBundles", &ResourceManager::UnloadAllAssetBundles);
}

}  // namespace swish
