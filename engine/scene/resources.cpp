/*
 * Finds packed assets by path and keeps them in memory. One shared state holds the loaders, the
 * named providers, the root folder and the cache. A lookup tries the cache, checks the path
 * against the root, then asks the providers and last tries each registered extension on disk; just
 * what came from disk is cached. A loader's exception ends as a logged error and null. Loaders
 * must be registered before the first lookup that needs them.
 */
#include "engine/scene/resources.h"

#include "engine/log/log.h"
#include "engine/scene/data_paths.h"

#include <fstream>
#include <map>
#include <sstream>

namespace engine {
namespace fs = std::filesystem;

namespace {
struct LoaderEntry {
    std::string extension;
    std::string kind;
    Resources::Loader loader;
};

struct State {
    std::vector<LoaderEntry> loaders;
    std::vector<std::pair<std::string, Resources::Provider>> providers;
    std::optional<fs::path> root;
    std::map<std::string, std::shared_ptr<Asset>, std::less<>> cache;  // "kind:path"
};

State& S() {
    static State s;
    return s;
}

// Binary mode keeps the bytes as they are on disk, with no newline translation. An empty file
// gives an empty string.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw LoadError("cannot open '" + file.string() + "'");
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
}  // namespace

// The file's stem is used when the root has no string "name": {"prefab": "base"} in door.prefab is
// called "door". The contains test is needed because operator[] on a const JSON object must not be
// given a missing key.
std::string Template::name() const {
    if (root.is_object() && root.contains("name") && root["name"].is_string()) return root["name"].get<std::string>();
    return file.stem().string();
}

void Resources::RegisterLoader(std::string extension, std::string kind, Loader loader) {
    // A known extension keeps its place in the search order and only swaps kind and loader, so
    // registering twice adds no second entry.
    for (auto& e : S().loaders)
        if (e.extension == extension) {
            e.kind = std::move(kind);
            e.loader = std::move(loader);
            return;
        }
    S().loaders.push_back({std::move(extension), std::move(kind), std::move(loader)});
}

void Resources::AddProvider(std::string name, Provider provider) {
    // Keeps names unique; a provider added again moves to the end of the search order.
    RemoveProvider(name);
    S().providers.emplace_back(std::move(name), std::move(provider));
}

void Resources::RemoveProvider(const std::string& name) {
    auto& p = S().providers;
    p.erase(std::remove_if(p.begin(), p.end(), [&](auto& e) { return e.first == name; }), p.end());
}

void Resources::SetRoot(fs::path root) {
    S().root = std::move(root);
    // Cache keys hold only kind and path, so assets from the old root would answer for the new
    // one.
    ClearCache();
}

fs::path Resources::Root() { return S().root ? *S().root : DataPaths::ContentPath() / "resources"; }

bool Resources::IsAssetKind(std::string_view kind) {
    for (auto& e : S().loaders)
        if (e.kind == kind) return true;
    return false;
}

std::shared_ptr<Asset> Resources::LoadKind(std::string_view kind, std::string_view path) {
    State& s = S();
    std::string key = std::string(kind) + ":" + std::string(path);
    // The key holds the kind as asked, so "text:a/b" and ":a/b" are separate entries. A failed
    // lookup stores nothing and is tried again next time.
    if (auto it = s.cache.find(key); it != s.cache.end()) return it->second;

    // Paths come from files, bundles and scripts: they name nothing outside the folder.
    std::string error;
    fs::path base = PathInside(Root(), path, error);
    if (base.empty()) {
        Log::Error("Resources.Load: '{}' {} '{}'", path, error, Root().string());
        return nullptr;
    }

    for (auto& [name, provider] : s.providers)
        if (auto a = provider(kind, path)) return a;

    std::string foundKind;
    // Registration order decides when several extensions fit, as with kind "" and both a.json and
    // a.prefab present.
    for (auto& e : s.loaders) {
        fs::path file = base;
        // Appended, not replaced: "ui/icon.v2" becomes "ui/icon.v2.png", where replace_extension
        // would give "ui/icon.png".
        file += e.extension;
        std::error_code ec;
        if (!fs::is_regular_file(file, ec)) continue;
        // The earlier check saw the path without its extension; the real file, which may be a
        // link, is known only here.
        if (!ResolvesInside(Root(), file)) {
            Log::Error("Resources.Load: '{}' is a link that leads out of the folder '{}'", path, Root().string());
            return nullptr;
        }
        if (!kind.empty() && e.kind != kind) {
            // Remembered for the mismatch message; a later extension may still have the wanted
            // kind.
            foundKind = e.kind;
            continue;
        }
        try {
            auto asset = e.loader(file, std::string(path));
            if (!asset) return nullptr;
            asset->path = std::string(path);
            s.cache[key] = asset;
            return asset;
        } catch (const std::exception& ex) {
            Log::Error("Resources.Load: {}", ex.what());
            return nullptr;
        }
    }
    if (!foundKind.empty())
        Log::Error("Resources.Load: '{}' is a {}, not a {} (type mismatch)", path, foundKind, kind);
    return nullptr;
}

std::shared_ptr<Asset> Resources::LoadFile(const fs::path& file, const std::string& resPath) {
    std::string ext = file.extension().string();
    for (auto& e : S().loaders) {
        if (e.extension != ext) continue;
        try {
            auto asset = e.loader(file, resPath);
            if (asset) asset->path = resPath;
            return asset;
        } catch (const std::exception& ex) {
            Log::Error("Resources.LoadFile: {}", ex.what());
            return nullptr;
        }
    }
    Log::Error("Resources.LoadFile: no loader for '{}'", file.string());
    return nullptr;
}

std::vector<std::string> Resources::List(std::string_view folder) {
    std::vector<std::string> out;
    std::string error;
    fs::path dir = PathInside(Root(), folder, error);
    if (dir.empty()) {
        Log::Error("Resources.List: '{}' {} '{}'", folder, error, Root().string());
        return out;
    }
    std::error_code ec;
    if (!fs::is_directory(dir, ec) || !ResolvesInside(Root(), dir)) return out;
    for (auto& entry : fs::directory_iterator(dir, ec)) {
        if (!entry.is_regular_file()) continue;
        fs::path rel = fs::relative(entry.path(), Root(), ec);
        rel.replace_extension();
        out.push_back(rel.generic_string());
    }
    // unique drops only neighbours, so the sort comes first; icon.json and icon.prefab both give
    // "icon" and are listed once.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

void Resources::ClearCache() { S().cache.clear(); }

void RegisterCoreAssetKinds() {
    auto text = [](const fs::path& file, const std::string&) -> std::shared_ptr<Asset> {
        auto a = std::make_shared<TextAsset>();
        a->text = ReadFile(file);
        return a;
    };
    Resources::RegisterLoader(".json", TextAsset::kKind, text);
    Resources::RegisterLoader(".txt", TextAsset::kKind, text);
    Resources::RegisterLoader(".bytes", TextAsset::kKind, text);
    Resources::RegisterLoader(".prefab", Template::kKind, [](const fs::path& file, const std::string&) {
        auto t = std::make_shared<Template>();
        t->file = file;
        try {
            t->root = nlohmann::ordered_json::parse(ReadFile(file));
        } catch (const nlohmann::json::exception& e) {
            throw LoadError("template '" + file.string() + "': " + e.what());
        }
        if (!t->root.is_object()) throw LoadError("template '" + file.string() + "': the root must be an object");
        return std::static_pointer_cast<Asset>(t);
    });
}

}  // namespace engine
