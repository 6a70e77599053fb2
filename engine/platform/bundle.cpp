/*
 * Unpacks zip archives into cache folders and serves assets from the files there. BundleLoadJob
 * does the work of both kinds of load: Begin opens and checks the archive, Step writes entries up
 * to a byte budget, and Finish builds the name maps and lists the bundle as loaded. LoadFromFile
 * runs these in one call, while LoadFromFileAsync queues a job that StepLoads advances. Assets are
 * read from the cache folder on first request and then kept by the bundle. The lists of loaded
 * bundles and pending jobs have no lock.
 */
#include "engine/platform/bundle.h"

#include "engine/log/log.h"
#include "engine/platform/zip.h"
#include "engine/scene/data_paths.h"
#include "engine/scene/resources.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <fstream>

namespace engine {
namespace fs = std::filesystem;

namespace {
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}
std::string WithoutExtension(std::string_view name) {
    std::size_t slash = name.find_last_of('/');
    std::size_t dot = name.find_last_of('.');
    // A dot before the last slash belongs to a folder: "v1.2/shop" stays whole, while
    // "ui/shop.png" becomes "ui/shop".
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return std::string(name);
    return std::string(name.substr(0, dot));
}
std::string Leaf(std::string_view path) {
    std::size_t slash = path.find_last_of('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}
std::vector<std::shared_ptr<AssetBundle>>& Loaded() {
    static std::vector<std::shared_ptr<AssetBundle>> v;
    return v;
}
fs::path NewCacheFolder(const std::string& name) {
    static std::atomic<int> counter{0};
    static bool cleared = false;
    fs::path base = DataPaths::PersistentDataPath() / ".cache" / "bundles";
    std::error_code ec;
    // Only the first call may wipe the base folder; a later wipe would delete the files of bundles
    // in use.
    if (!cleared) {  // leftovers of an earlier run
        fs::remove_all(base, ec);
        cleared = true;
    }
    // The counter keeps two loads of one file apart, as in "0-textures.bundle" and
    // "1-textures.bundle".
    fs::path dir = base / (std::to_string(counter++) + "-" + name);
    fs::remove_all(dir, ec);
    fs::create_directories(dir, ec);
    return dir;
}
}  // namespace

// One bundle being unpacked, entry by entry.
struct BundleLoadJob {
    std::shared_ptr<AssetBundleRequest> request;  // null for a synchronous load
    std::shared_ptr<AssetBundle> bundle;
    std::unique_ptr<ZipReader> reader;
    std::size_t next = 0;
    bool failed = false;

    // Never returns null: a failure is logged and marked in the job, which then counts as done and
    // makes Finish return null. All names are checked before the cache folder is made, so a
    // refused archive writes nothing.
    static std::unique_ptr<BundleLoadJob> Begin(const fs::path& file) {
        auto job = std::make_unique<BundleLoadJob>();
        std::string error;
        job->reader = ZipReader::Open(file, &error);
        if (!job->reader) {
            Log::Error("AssetBundle.Load: {}", error);
            job->failed = true;
            return job;
        }
        for (const auto& e : job->reader->entries()) {
            std::string why;
            // Drops the closing slash of a folder entry, so "ui/" is checked as "ui".
            std::string name = e.directory ? e.name.substr(0, e.name.size() - 1) : e.name;
            if (!IsSafeZipEntryName(name, &why) || e.link) {
                Log::Error("AssetBundle.Load: '{}' refused: entry '{}' {}", file.string(), e.name,
                           e.link ? "is a link" : why);
                job->failed = true;
                return job;
            }
        }
        // The constructor is private and open to this struct as a friend, which make_shared is
        // not.
        job->bundle.reset(new AssetBundle());
        job->bundle->file_ = file;
        job->bundle->name_ = file.filename().string();
        job->bundle->cache_ = NewCacheFolder(job->bundle->name_);
        return job;
    }
    std::size_t total() const { return reader ? reader->entries().size() : 0; }
    bool done() const { return failed || next >= total(); }

    // Unpacks entries until about `budget` bytes were written (at least one entry).
    void Step(std::size_t budget) {
        std::size_t written = 0;
        while (!done() && (written == 0 || written < budget)) {
            const auto& e = reader->entries()[next];
            std::size_t index = next++;
            // Folders are created from the paths of the files in them, so an empty folder is not
            // unpacked.
            if (e.directory) continue;
            std::string error;
            auto bytes = reader->Read(index, &error);
            fs::path dest = bundle->cache_ / e.name;
            std::error_code ec;
            fs::create_directories(dest.parent_path(), ec);
            std::ofstream out(dest, std::ios::binary | std::ios::trunc);
            if (bytes) out.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
            if (!bytes || !out) {
                Log::Error("AssetBundle.Load: '{}' entry '{}': {}", bundle->file_.string(), e.name,
                           bytes ? "cannot unpack" : error);
                failed = true;
                return;
            }
            // The extra 1 makes empty files use up budget too. With a budget of 1048576 and files
            // of 600000 bytes, the count is 600001 after one and 1200002 after two, so the third
            // waits for the next Step.
            written += bytes->size() + 1;
            bundle->entries_.push_back({WithoutExtension(e.name), e.name, index});
        }
    }

    std::shared_ptr<AssetBundle> Finish() {
        if (failed) {
            // There is no bundle yet when Begin refused the archive; otherwise the files unpacked
            // so far are removed.
            if (bundle) {
                std::error_code ec;
                fs::remove_all(bundle->cache_, ec);
            }
            return nullptr;
        }
        auto& b = *bundle;
        // The maps hold pointers into entries_, so they are built only once it has stopped
        // growing, and it must not change afterwards. emplace keeps the first entry for a key: of
        // "ui/shop.png" and "ui/shop.json", the one stored first answers to "ui/shop".
        for (const auto& e : b.entries_) {
            b.byPath_.emplace(Lower(e.path), &e);
            b.byLeaf_.emplace(Lower(Leaf(e.path)), &e);
        }
        b.loaded_ = true;
        // This reference keeps the bundle alive until Unload, even if the caller drops its own.
        Loaded().push_back(bundle);
        return bundle;
    }
};

namespace {
std::vector<std::unique_ptr<BundleLoadJob>>& Pending() {
    static std::vector<std::unique_ptr<BundleLoadJob>> v;
    return v;
}
// Applies to each pending job, so two loads at once may unpack twice this in a frame.
constexpr std::size_t kBytesPerFrame = 1 << 20;
}  // namespace

AssetBundle::~AssetBundle() {
    if (!cache_.empty()) {
        std::error_code ec;
        fs::remove_all(cache_, ec);
    }
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromFile(const fs::path& file) {
    auto job = BundleLoadJob::Begin(file);
    while (!job->done()) job->Step(SIZE_MAX);
    return job->Finish();
}

// The archive is opened and checked within this call, but even a failure is queued, so the caller
// learns of it through the request in StepLoads.
std::shared_ptr<AssetBundleRequest> AssetBundle::LoadFromFileAsync(const fs::path& file) {
    auto request = std::make_shared<AssetBundleRequest>();
    request->file = file;
    auto job = BundleLoadJob::Begin(file);
    job->request = request;
    Pending().push_back(std::move(job));
    return request;
}

void AssetBundle::StepLoads() {
    // The list is emptied first, so a load started while this loop runs joins the next round
    // without disturbing the iteration.
    auto jobs = std::move(Pending());
    Pending().clear();
    for (auto& job : jobs) {
        job->Step(kBytesPerFrame);
        if (!job->done()) {
            // total() is not 0 here, since a job without entries is already done.
            job->request->SetProgress(static_cast<float>(job->next) / static_cast<float>(job->total()));
            Pending().push_back(std::move(job));
            continue;
        }
        // Set before Complete, so that whoever waits on the request finds the result in place.
        job->request->assetBundle = job->Finish();
        job->request->Complete();
    }
}

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
    std::vector<std::string> out;
    for (const auto& e : entries_) out.push_back(e.path);
    return out;
}

const AssetBundle::Entry* AssetBundle::Find(std::string_view assetName) const {
    std::string key = Lower(assetName);
    // The name is tried as given first, because a stored path may itself contain a dot:
    // "shop.v2.png" is stored as "shop.v2". "UI/Shop.PNG" misses as "ui/shop.png" and is then
    // found as "ui/shop". The full path goes before the last part each time.
    for (const std::string& k : {key, Lower(WithoutExtension(key))}) {
        if (auto it = byPath_.find(k); it != byPath_.end()) return it->second;
        if (auto it = byLeaf_.find(k); it != byLeaf_.end()) return it->second;
    }
    return nullptr;
}

bool AssetBundle::Contains(std::string_view assetName) const { return loaded_ && Find(assetName) != nullptr; }

std::shared_ptr<Asset> AssetBundle::Lookup(std::string_view kind, const Entry& e, std::string* foundKind,
                                           bool logMismatch) {
    std::shared_ptr<Asset> asset;
    if (auto it = assets_.find(e.fileName); it != assets_.end()) {
        asset = it->second;
    } else {
        // The unpacked file, read with the loader of its extension (kept out of the resources cache).
        asset = Resources::LoadFile(cache_ / e.fileName, e.path);
        if (!asset) {
            if (logMismatch) Log::Error("AssetBundle.LoadAsset: '{}' in '{}' has no loader for its kind", e.fileName, name_);
            return nullptr;
        }
        asset->path = e.path;
        // Kept before the kind is checked, so asking again with the right kind does not read the
        // file again.
        assets_[e.fileName] = asset;
    }
    if (!kind.empty() && kind != asset->kind()) {
        if (foundKind) *foundKind = asset->kind();
        if (logMismatch)
            Log::Error("AssetBundle.LoadAsset: '{}' in '{}' is a {}, not a {} (type mismatch)", e.path, name_,
                       asset->kind(), kind);
        return nullptr;
    }
    if (foundKind) *foundKind = asset->kind();
    return asset;
}

std::shared_ptr<Asset> AssetBundle::LoadAssetKind(std::string_view kind, std::string_view assetName,
                                                  std::string* foundKind) {
    // Cleared so that an empty string after a null result means no asset was found, not one of
    // another kind.
    if (foundKind) foundKind->clear();
    if (!loaded_) {
        Log::Error("AssetBundle.LoadAsset: '{}' is unloaded", name_);
        return nullptr;
    }
    const Entry* e = Find(assetName);
    if (!e) return nullptr;
    return Lookup(kind, *e, foundKind, true);
}

void AssetBundle::Unload(bool unloadAllLoadedObjects) {
    if (!loaded_) return;
    // Cleared first, so a repeated Unload does nothing and further asset requests are refused.
    loaded_ = false;
    if (unloadAllLoadedObjects) assets_.clear();
    std::error_code ec;
    fs::remove_all(cache_, ec);
    auto& all = Loaded();
    // Must stay last: this may release the final reference and destroy the bundle.
    std::erase_if(all, [this](const auto& b) { return b.get() == this; });
}

void AssetBundle::UnloadAllAssetBundles(bool unloadAllObjects) {
    // Iterates over a copy because each Unload erases from the list; the copy also keeps the
    // bundles alive meanwhile.
    auto all = Loaded();
    for (auto& b : all) b->Unload(unloadAllObjects);
    Loaded().clear();
}

std::vector<std::shared_ptr<AssetBundle>> AssetBundle::AllLoadedAssetBundles() { return Loaded(); }

std::shared_ptr<Asset> AssetBundle::FindLoaded(std::string_view kind, std::string_view path) {
    if (!path.empty() && path.front() == '/') return nullptr;  // an unpacked file being read
    for (auto& b : Loaded()) {
        // Matches full paths only, not last parts. Bundles are tried in load order, and one whose
        // asset has another kind is passed over for the next.
        auto it = b->byPath_.find(Lower(path));
        if (it == b->byPath_.end()) continue;
        if (auto a = b->Lookup(kind, *it->second, nullptr, false)) return a;
    }
    return nullptr;
}

}  // namespace engine
