#pragma once
// Packed resources: files under content/resources/, loaded by path without extension. The kind
// of asset comes from the extension; modules register loaders for their kinds (sprites, clips,
// materials, meshes, animator controllers...).
#include "engine/core/value.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A file that cannot be read as its kind; the message names the file and the place inside it.
class LoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// .json, .txt and .bytes files.
class TextAsset : public Asset {
public:
    static constexpr const char* kKind = "text";
    const char* kind() const override { return kKind; }
    std::string text;  // the file's bytes; `bytes()` gives the same data as raw bytes
    Bytes bytes() const { return Bytes{text}; }
};

// A .prefab template: an object tree in the scene-file format, instantiated by the loader.
class Template : public Asset {
public:
    static constexpr const char* kKind = "prefab";
    const char* kind() const override { return kKind; }
    nlohmann::ordered_json root;
    std::filesystem::path file;
    std::string name() const;  // the root object's name
};

class Resources {
public:
    using Loader = std::function<std::shared_ptr<Asset>(const std::filesystem::path& file, const std::string& resPath)>;

    // Registers the loader of a file extension (".png") that gives assets of `kind` ("sprite").
    static void RegisterLoader(std::string extension, std::string kind, Loader loader);
    // Extra places to look before the files (resource bundles); return null when not found.
    using Provider = std::function<std::shared_ptr<Asset>(std::string_view kind, std::string_view path)>;
    static void AddProvider(std::string name, Provider provider);
    static void RemoveProvider(const std::string& name);

    // content/resources by default (DataPaths::ContentPath() / "resources").
    static void SetRoot(std::filesystem::path root);
    static std::filesystem::path Root();

    template <class T>
    static std::shared_ptr<T> Load(std::string_view path) {
        return std::dynamic_pointer_cast<T>(LoadKind(T::kKind, path));
    }
    // kind "" takes whatever kind the path has. A path that exists only as another kind logs a
    // type mismatch and gives null; a missing path gives null.
    static std::shared_ptr<Asset> LoadKind(std::string_view kind, std::string_view path);
    static bool IsAssetKind(std::string_view kind);
    // Reads one file with the loader of its extension, outside the cache (resource bundles).
    static std::shared_ptr<Asset> LoadFile(const std::filesystem::path& file, const std::string& resPath);
    // Every resource path (without extension) under a folder, for "load all" lookups.
    static std::vector<std::string> List(std::string_view folder);
    static void ClearCache();
};

// Registers the core kinds (text, prefab). Safe to call more than once.
void RegisterCoreAssetKinds();

}  // namespace engine
