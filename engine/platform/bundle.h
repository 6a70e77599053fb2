#pragma once
// Resource bundles: zip archives of resource files (layout in docs/bundles.md), loaded from a
// file at once or over several frames, with assets taken out by name. Each loaded bundle's
// files are unpacked into a private cache folder under the data folder and read with the
// loaders registered for packed resources, so a bundle holds every kind they know.
// While loaded, bundles also answer Resources::Load (through a provider) before the files.
#include "engine/core/routine.h"
#include "engine/core/value.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AssetBundle;

// A background load; progress runs 0..1 over the frames it takes.
class AssetBundleRequest : public AsyncOperation {
public:
    // The bundle once done; null when the file was missing or not a valid bundle.
    std::shared_ptr<AssetBundle> assetBundle;
    std::filesystem::path file;
};

class AssetBundle : public std::enable_shared_from_this<AssetBundle> {
public:
    ~AssetBundle();

    // Null (with an error log naming the file) when missing, not a zip, or unsafe.
    static std::shared_ptr<AssetBundle> LoadFromFile(const std::filesystem::path& file);
    // Completes in a later frame at the earliest (the FrameEnd hook unpacks a share each frame).
    static std::shared_ptr<AssetBundleRequest> LoadFromFileAsync(const std::filesystem::path& file);

    const std::string& name() const { return name_; }  // the file name, "textures.bundle"
    // Resource paths without extension, as stored ("ui/panels/shop").
    std::vector<std::string> GetAllAssetNames() const;
    bool Contains(std::string_view assetName) const;

    // The asset of that name and type, or null. A name matches the full path or the last
    // part of it, ignoring case and an extension. On a type mismatch the error log names the
    // type found, which is also stored in *foundKind.
    template <class T>
    std::shared_ptr<T> LoadAsset(std::string_view assetName, std::string* foundKind = nullptr) {
        return std::dynamic_pointer_cast<T>(LoadAssetKind(T::kKind, assetName, foundKind));
    }
    // kind "" takes whatever kind the asset has.
    std::shared_ptr<Asset> LoadAssetKind(std::string_view kind, std::string_view assetName,
                                         std::string* foundKind = nullptr);

    // Forgets the bundle and its unpacked files; with `unloadAllLoadedObjects` the assets it
    // handed out are dropped from its cache too (holders keep their own copies).
    void Unload(bool unloadAllLoadedObjects);
    bool loaded() const { return loaded_; }
    static void UnloadAllAssetBundles(bool unloadAllObjects);
    static std::vector<std::shared_ptr<AssetBundle>> AllLoadedAssetBundles();

    // The Resources provider: an asset of `kind` at `path` in any loaded bundle.
    static std::shared_ptr<Asset> FindLoaded(std::string_view kind, std::string_view path);
    // Advances background loads; the FrameEnd hook calls it once a frame.
    static void StepLoads();
    // The bundle extension the game completes names with.
    static constexpr const char* kExtension = ".bundle";

private:
    struct Entry {
        std::string path;      // as stored, without extension
        std::string fileName;  // as stored, with extension
        std::size_t index = 0;
    };
    AssetBundle() = default;
    const Entry* Find(std::string_view assetName) const;
    std::shared_ptr<Asset> Lookup(std::string_view kind, const Entry& e, std::string* foundKind, bool logMismatch);

    std::string name_;
    std::filesystem::path file_;
    std::filesystem::path cache_;
    std::vector<Entry> entries_;
    std::map<std::string, const Entry*> byPath_, byLeaf_;  // lower-case keys
    std::map<std::string, std::shared_ptr<Asset>> assets_;
    bool loaded_ = false;

    friend struct BundleLoadJob;
};

}  // namespace engine
