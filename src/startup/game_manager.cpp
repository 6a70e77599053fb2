/*
 * Runs the start-up as a chain of coroutines, each starting the next. CheckExtractResource unpacks
 * the packed content or goes straight to OnUpdateResource, which loads the scripts, waits for the
 * version gate and has UpdateContent bring the files in line with the server's list;
 * OnResourceInited then loads the bundles and OnInitialize runs the main script. stage_ records
 * how far the chain has come. Downloads report into two lists under downloadsMutex_, which
 * UpdateFile polls. StartUpdateResource stops whatever runs and begins again at the update.
 */
#include "src/startup/game_manager.h"

#include "src/startup/app_const.h"
#include "src/startup/app_facade.h"
#include "src/startup/host_managers.h"
#include "src/startup/lua_manager.h"
#include "src/startup/manifest.h"
#include "src/startup/resource_manager.h"
#include "src/startup/util.h"
#include "src/common/generic_dictionary.h"
#include "src/common/notification_center.h"
#include "src/config/const.h"
#include "src/config/custom_config.h"

#include "engine/core/game_object.h"
#include "engine/core/meta.h"
#include "engine/log/log.h"
#include "engine/net/http.h"
#include "engine/platform/bundle.h"
#include "engine/platform/device.h"
#include "engine/platform/zip.h"
#include "engine/scene/data_paths.h"
#include "engine/scene/player_prefs.h"
#include "engine/time/time.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>

#include <nlohmann/json.hpp>

namespace swish {
namespace fs = std::filesystem;

bool GameManager::LocalVersionGate() {
    std::ifstream in(engine::DataPaths::ContentPath() / "settings" / "build.json");
    if (!in) return false;
    // The last argument turns parse exceptions off: broken JSON gives a discarded value, which is
    // not an object and so reads as no local gate.
    auto j = nlohmann::json::parse(in, nullptr, false);
    return j.is_object() && j.value("versionGate", std::string()) == "local";
}

// unpacked becomes true when the scripts have first loaded; initialized becomes true at the end of
// OnInitialize and false again on StartInit and StartUpdateResource.
bool GameManager::unpacked = false;
bool GameManager::initialized = false;

namespace {

// The game-server client belongs to the network module; the start-up reads its version gate and
// tells it that resources are ready through the registry (NetworkManagerC.instance,
// :VersionSatisfy(), :OnResInited()), so it does not depend on that module.
engine::Object* NetworkClient() {
    // An unregistered class, a missing field and an empty instance all give null. The lookup is
    // made afresh on each call, so a client that appears later is found by the next poll.
    const engine::ClassInfo* ci = engine::Registry::Get().FindClass("NetworkManagerC");
    const engine::StaticFieldInfo* sf = ci ? ci->FindStaticField("instance") : nullptr;
    return sf ? sf->get().asObject() : nullptr;
}

bool VersionSatisfied() {
    // The test hook, when set, decides alone; next the local build setting opens the gate without
    // a client. Otherwise a missing client or a failed call counts as not satisfied, and the
    // caller keeps waiting.
    if (GameManager::versionGateForTests) return GameManager::versionGateForTests();
    if (GameManager::LocalVersionGate()) return true;
    engine::Object* net = NetworkClient();
    engine::Value satisfied;
    std::string error;
    return net && engine::CallMethod(net, "VersionSatisfy", {}, &satisfied, error) && satisfied.asBool();
}

// Each file step names what failed and why ("cannot create the folder X: Permission denied").
bool MakeFolder(const fs::path& folder, std::string& error) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    // The result of create_directories is not used because it is false for a folder that already
    // exists; the error code and is_directory decide.
    if (ec || !fs::is_directory(folder, ec)) {
        error = "cannot create the folder " + folder.string() + ": " + (ec ? ec.message() : "not a folder");
        return false;
    }
    return true;
}

// A copy that replaces the target; false (with the reason) when a step fails.
bool CopyReplacing(const fs::path& from, const fs::path& to, std::string& error) {
    if (!MakeFolder(to.parent_path(), error)) return false;
    std::error_code ec;
    // Removing a file that is not there is no error, so a first copy passes this step as well.
    fs::remove(to, ec);
    if (ec) {
        error = "cannot remove the old " + to.string() + ": " + ec.message();
        return false;
    }
    if (!fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec)) {
        error = "cannot copy " + from.string() + " to " + to.string() + ": " + ec.message();
        return false;
    }
    return true;
}

bool WriteFile(const fs::path& file, const std::string& bytes, std::string& error) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
    // Closing flushes the stream, so a write that fails only at that point, as on a full disk,
    // still shows in the test below.
    out.close();
    if (!out) error = "cannot write " + file.string() + ": " + std::strerror(errno);
    return static_cast<bool>(out);
}

// Digests compare without case: a list may write them in upper case.
bool SameDigest(std::string_view a, std::string_view b) {
    // The sizes are compared first because std::equal takes the second range to be as long as the
    // first. The casts are needed since tolower is undefined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

}  // namespace

// Managers are looked up on each use and not stored, so callers must handle null: the name may not
// be kept, or be kept for another type.
LuaManager* GameManager::Lua() const { return AppFacade::Instance().GetManager<LuaManager>(ManagerName::Lua); }
ResourceManager* GameManager::Res() const {
    return AppFacade::Instance().GetManager<ResourceManager>(ManagerName::Resource);
}
ThreadManager* GameManager::Threads() const {
    return AppFacade::Instance().GetManager<ThreadManager>(ManagerName::Thread);
}

void GameManager::Awake() { engine::KeepAcrossLoads(gameObject()); }
void GameManager::Start() { StartInit(); }

void GameManager::Post(const char* eventName) { NotificationCenter::getInstance().Notify(eventName); }

void GameManager::PostBag(const char* eventName, const std::string& key, const std::string& text) {
    GenericDictionary bag;
    bag.Add(key, text);
    NotificationCenter::getInstance().Notify(eventName, bag);
}

void GameManager::PostBag(const char* eventName, const std::string& key, int32_t value) {
    GenericDictionary bag;
    bag.Add(key, value);
    NotificationCenter::getInstance().Notify(eventName, bag);
}

void GameManager::SendUpdateMessage(const std::string& text) {
    AppFacade::Instance().SendMessageCommand(NotiConst::UPDATE_MESSAGE, engine::Value(text));
}

// PopupManager belongs to the foundation services; it is reached through the registry
// (PopupManager.Instance():InitLua()) so the start-up does not depend on its classes.
void GameManager::PopupInitLua() {
    const engine::ClassInfo* info = engine::Registry::Get().FindClass("PopupManager");
    const engine::MethodInfo* instance = info ? info->FindStaticMethod("Instance", 0) : nullptr;
    if (!instance) {
        engine::Log::Warn("GameManager: PopupManager is not registered; PopupManager.InitLua skipped");
        return;
    }
    engine::Value popups;
    std::string error;
    // A failed call, an empty instance and a failed InitLua share this branch; an empty error text
    // means the instance was the missing part. It is only logged, and the start-up goes on.
    if (!instance->invoke(engine::Instance{}, {}, popups, error) || !popups.asObject() ||
        !engine::CallMethod(popups.asObject(), "InitLua", {}, nullptr, error))
        engine::Log::Error("GameManager: PopupManager.InitLua: {0}", error.empty() ? "no PopupManager" : error);
}

engine::Routine GameManager::PauseAfterStep(float seconds) {
    // A time of 0.01 seconds or less finishes without the timed wait, so the test times cost
    // nothing when left at zero.
    if (seconds > 0.01f) co_await engine::WaitSeconds(seconds);
}

void GameManager::StartInit() {
    engine::Log::Info("GameManager.StartInit");
    // Cleared before the chain starts, so the status view shows while the content is checked.
    initialized = false;
    CheckExtractResource();
    engine::Time::SetTargetFrameRate(AppConst::GameFrameRate);
}

void GameManager::CheckExtractResource() {
    const fs::path data = Util::DataFolder();
    engine::Log::Info("GameManager.CheckExtractResource game dataPath: {0}", Util::DataPath());
    std::error_code ec;
    const std::string stored = Const::PrefString(Const::PREF_LAST_VERSION);
    // An unreadable stored version counts as different: extract again.
    auto same = CompareVersionChecked(engine::Device::AppVersion(), stored);
    // The unpacked content is used only if the folder, its "lua" folder and the file list exist
    // and the stored version equals the app's. An app at 1.3 with 1.2 stored extracts again, as
    // does a first run with no folder.
    bool ready = fs::is_directory(data, ec) && fs::is_directory(data / "lua", ec) && fs::is_regular_file(data / "files.txt", ec) &&
                 same && *same == 0;
    if (ready) StartRoutine(OnUpdateResource());
    else StartRoutine(OnExtractResource());
}

// Rebuilds the data folder from the packed content: clear, copy the list, copy each listed file,
// unpack the archives, then store the version. A failed clear or copy stops the chain through
// Fail.
engine::Routine GameManager::OnExtractResource() {
    stage_ = Stage::Extracting;
    const fs::path data = Util::DataFolder();
    const fs::path packed = Util::AppContentPath();
    engine::Log::Info("GameManager.OnExtractResource");
    engine::Log::Info("GameManager.OnExtractResource resPath: {0}", packed.string());
    std::error_code ec;
    std::string error;
    // Clearing everything keeps files of an earlier version that the new list no longer names from
    // staying behind. A folder that does not exist is no error.
    fs::remove_all(data, ec);
    if (ec) error = "cannot clear the data folder " + data.string() + ": " + ec.message();
    // MakeFolder puts its reason into error and leaves ec alone, so ec is set here only to enter
    // the failure branch below, which logs error.
    if (!ec && !MakeFolder(data, error)) ec = std::make_error_code(std::errc::io_error);
    if (ec) {
        engine::Log::Error("GameManager.OnExtractResource {0}", error);
        Fail("");
        co_return;
    }
    if (!CopyReplacing(packed / "files.txt", data / "files.txt", error)) {
        engine::Log::Error("GameManager.OnExtractResource {0}", error);
        Fail("files.txt");
        co_return;
    }
    // Gives the frame back before the list is parsed and the file loop starts.
    co_await engine::WaitEndOfFrame();

    Manifest manifest = ParseManifest(Util::GetFileText(data / "files.txt"), data, false);
    if (!manifest.ok()) {
        engine::Log::Error("GameManager.OnExtractResource bad packed files.txt: {0}", manifest.error);
        Fail("files.txt");
        co_return;
    }
    for (const ManifestLine& line : manifest.lines) {
        SendUpdateMessage("正在解包文件:>" + line.path);
        engine::Log::Info("正在解包文件:>{0}", (packed / line.path).string());
        if (!CopyReplacing(packed / line.path, data / line.path, error)) {
            // A packed file that cannot be read leaves the content incomplete: stop here.
            engine::Log::Error("GameManager.OnExtractResource {0}", error);
            Fail(line.path);
            co_return;
        }
        // One file a frame, so the status view can draw each name; 300 files take at least 300
        // frames.
        co_await engine::WaitNextFrame();
    }
    // A missing archive does not stop the extraction: UnZipAsset logs it and returns false, and
    // the loop goes on.
    for (const std::string& zip : zipAssets) UnZipAsset(zip);
    // Stored only after the files and archives are done, so an upgrade cut short still finds the
    // older version at the next start and extracts again.
    engine::PlayerPrefs::SetString(Const::PREF_LAST_VERSION, engine::Device::AppVersion());
    SendUpdateMessage("解包完成!!!");
    Post(NotificationCenter::UPDATE_UNPATCHED);
    co_await engine::WaitSeconds(0.1);
    co_await PauseAfterStep(testWaitTime);
    StartRoutine(OnUpdateResource());
}

bool GameManager::UnZipAsset(std::string name) {
    // Both paths use the lower-cased name: "Textures" unpacks textures.zip into the folder
    // textures beside it.
    name = Lower(std::move(name));
    engine::Log::Info("GameManager.UnZipAsset {0}", name);
    const fs::path data = Util::DataFolder();
    return UnZipFile(data / (name + ".zip"), data / name);
}

bool GameManager::UnZipFile(const fs::path& archive, const fs::path& target) {
    std::error_code ec;
    if (!fs::exists(archive, ec)) {
        engine::Log::Info("GameManager.UnZipAsset no archive {0}; nothing to unpack", archive.string());
        return false;
    }
    // The old folder goes first, so files the new archive no longer holds do not remain among the
    // unpacked ones.
    fs::remove_all(target, ec);
    fs::create_directories(target, ec);
    // The engine refuses an archive with an entry that would land outside the target.
    engine::ZipExtractResult r = engine::ExtractZip(archive, target);
    if (!r.ok) engine::Log::Error("GameManager.UnZipAsset {0} refused: {1}", archive.string(), r.error);
    return r.ok;
}

engine::Routine GameManager::OnUpdateResource() {
    engine::Log::Info("GameManager.OnUpdateResource");
    LuaManager* lua = Lua();
    // The later steps need scripts to run, so a missing manager or a failed InitLoad ends the
    // chain here, before any network request.
    if (!lua || !lua->InitLoad()) {
        engine::Log::Error("GameManager.OnUpdateResource: no Lua state");
        stage_ = Stage::Stopped;
        co_return;
    }
    lua->DoFile("Logic/Load");
    PopupInitLua();
    unpacked = true;
    stage_ = Stage::LuaLoaded;

    // Asked once a second for as long as it takes. The wait counts real time, so a changed time
    // scale does not affect it, and nothing is downloaded until the gate opens.
    while (!VersionSatisfied()) {
        stage_ = Stage::WaitingForVersion;
        engine::Log::Info("GameManager.OnUpdateResource Not VersionSatisfy, will not UpdateResource, Wait...");
        co_await engine::WaitRealSeconds(1);
    }

    stage_ = Stage::Updating;
    // Counts the times the gate has been passed; each restarted chain that gets this far adds one,
    // and scripts read it as LoadSeq.
    loadSeq += 1;
    // Logic/Load is about to run a second time. Observers left from the first run would otherwise
    // stay beside those it registers again and hear each event twice.
    NotificationCenter::getInstance().ClearLuaObservers();
    // Looked up again because the chain may have waited many frames since the pointer above was
    // taken.
    if (auto* l = Lua()) l->DoFile("Logic/Load");

    // A routine returns no value, so the result comes back through a shared flag. It starts false
    // and is set only on the last line of UpdateContent, which makes each early exit there a
    // failure.
    auto ok = std::make_shared<bool>(false);
    co_await UpdateContent(ok);
    if (!*ok) {
        stage_ = Stage::Stopped;
        co_return;
    }
    co_await engine::WaitEndOfFrame();
    StartRoutine(OnResourceInited());
}

void GameManager::Fail(const std::string& file) {
    // The stage is set before the failure is announced, so listeners already find the chain
    // stopped. An empty file name means the failure belongs to no single file.
    stage_ = Stage::Stopped;
    OnUpdateFailed(file);
}

engine::Routine GameManager::UpdateContent(std::shared_ptr<bool> ok) {
    const fs::path data = Util::DataFolder();
    const std::string version = engine::Device::AppVersion();
    engine::Log::Info("GameManager.OnUpdateResource dataPath---->>> {0}", Util::DataPath());
    const std::string listUrl = CustomConfig::resUrl + "files.txt?ver=" + version;
    engine::Log::Info("GameManager.OnUpdateResource ---->>>{0}", listUrl);
    manifestRequest_ = engine::HttpClient::Default().Get(listUrl);
    // The member lets StartUpdateResource cancel the fetch; this second reference keeps the
    // request alive in the routine when the member is reset.
    auto request = manifestRequest_;
    co_await std::static_pointer_cast<engine::AsyncOperation>(request);
    const engine::HttpResult result = request->result();
    manifestRequest_.reset();
    if (!result.ok()) {
        engine::Log::Error("GameManager.OnUpdateResource failed {0}", result.ErrorText());
        Fail("");
        co_return;
    }
    engine::Log::Info("GameManager.OnUpdateResource success");
    Post(NotificationCenter::UPDATE_LIST);
    co_await PauseAfterStep(testWaitTime);

    std::string error;
    if (!MakeFolder(data, error)) {
        engine::Log::Error("GameManager.OnUpdateResource failed {0}", error);
        Fail("");
        co_return;
    }
    const std::string& text = result.body;
    std::string firstLine = text.substr(0, text.find('\n'));
    // A server may answer with an error text and still report success. A first line such as "Error
    // 404" is caught here in any letter case, before it is parsed as a list.
    if (Lower(firstLine).starts_with("error")) {
        engine::Log::Error("GameManager.OnUpdateResource failed {0}", EscapeForLog(firstLine));
        Fail("");
        co_return;
    }
    // Every path is checked before any file is touched; a downloaded file must match its digest.
    Manifest manifest = ParseManifest(text, data, true);
    if (!manifest.ok()) {
        engine::Log::Error("GameManager.OnUpdateResource refused files.txt: {0}", manifest.error);
        Fail("files.txt");
        co_return;
    }
    // The saved list does not decide what is downloaded: UpdateFile hashes the files themselves,
    // so an update cut short later resumes with the files that still differ.
    if (!WriteFile(data / "files.txt", text, error)) {
        engine::Log::Error("GameManager.OnUpdateResource failed {0}", error);
        Fail("files.txt");
        co_return;
    }
    for (std::size_t i = 0; i < manifest.lines.size(); ++i) {
        const ManifestLine& line = manifest.lines[i];
        auto fileOk = std::make_shared<bool>(false);
        // Files are handled one after another, numbered from 1, so three lines report 1, 2 and 3
        // of 3. The first failure ends the update; files already replaced stay replaced.
        co_await UpdateFile(line, static_cast<int32_t>(i + 1), static_cast<int32_t>(manifest.lines.size()), fileOk);
        if (!*fileOk) {
            Fail(line.path);
            co_return;
        }
    }
    *ok = true;
}

// One line of the list: a file whose digest differs (or that is missing) is downloaded beside
// it and replaces it only once the arrived bytes match the list's digest, so a bad download
// never costs the file that was there.
engine::Routine GameManager::UpdateFile(ManifestLine line, int32_t index, int32_t count, std::shared_ptr<bool> ok) {
    // The line was taken by value, so the routine owns its copy across the waits below and does
    // not depend on the caller's list.
    const fs::path data = Util::DataFolder();
    const fs::path local = data / line.path;
    engine::Log::Info("GameManager.OnUpdateResource checking file: {0}", EscapeForLog(line.path));
    {
        // "index" of "count" (from 1) beside the path: the loading screen's progress.
        GenericDictionary bag;
        bag.Add("file", line.path);
        bag.Add("index", index);
        bag.Add("count", count);
        NotificationCenter::getInstance().Notify(NotificationCenter::UPDATE_DOWNLOAD_CHECK, bag);
    }
    co_await PauseAfterStep(testWaitTime);
    std::string error;
    if (!MakeFolder(local.parent_path(), error)) {
        engine::Log::Error("GameManager.OnUpdateResource {0}", error);
        co_return;
    }
    std::error_code ec;
    if (fs::exists(local, ec)) {
        // A file that cannot be hashed ends this step with ok still false; a file that is absent
        // goes on to the download.
        std::optional<std::string> have;
        try {
            have = Util::md5file(local);
        } catch (const std::exception& e) {
            engine::Log::Error("GameManager.OnUpdateResource {0}: {1}", line.path, e.what());
            co_return;
        }
        // A matching file is finished here: it is neither downloaded nor, if it is an archive,
        // unpacked again.
        if (have && SameDigest(*have, line.md5)) {
            *ok = true;
            co_return;
        }
    }
    // "lua/a.lua" arrives as "lua/a.lua.download" in the same folder, so the later rename stays on
    // one file system. This path is also the key under which the download's outcome is listed.
    const fs::path arriving = local.string() + ".download";
    const std::string url = CustomConfig::resUrl + line.path + "?ver=" + engine::Device::AppVersion();
    engine::Log::Info("GameManager.OnUpdateResource download {0}", EscapeForLog(url));
    SendUpdateMessage("downloading>>" + url);
    Post(NotificationCenter::UPDATE_DOWNLOAD_START);
    // Returns at once; the loop below then checks both lists at the end of each frame. A path left
    // over from an earlier chain would end that wait immediately, which is why StartUpdateResource
    // clears the lists.
    BeginDownload(url, arriving.string());
    while (!IsDownOK(arriving.string()) && !IsDownFailed(arriving.string())) co_await engine::WaitEndOfFrame();
    if (IsDownFailed(arriving.string())) co_return;
    // Must come before the unpacking, which reads the file under its final name and so only ever
    // sees bytes that matched the digest.
    if (!AcceptDownload(line, arriving, local)) co_return;
    // The archive that arrived (also one listed in a sub-folder) is unpacked into
    // "<data>/<its name lower-cased>/".
    if (local.extension() == ".zip" && !UnZipFile(local, data / Lower(local.stem().string()))) co_return;
    co_await PauseAfterStep(testDownloadWaitTime);
    *ok = true;
}

bool GameManager::AcceptDownload(const ManifestLine& line, const fs::path& arriving, const fs::path& local) {
    // Stays empty when the arrived file cannot be hashed; that is refused below like a wrong
    // digest and logged as "none".
    std::optional<std::string> got;
    try {
        got = Util::md5file(arriving);
    } catch (const std::exception& e) {
        engine::Log::Error("GameManager.OnUpdateResource {0}: {1}", line.path, e.what());
    }
    std::error_code ec;
    if (!got || !SameDigest(*got, line.md5)) {
        engine::Log::Error("GameManager.OnUpdateResource {0}: downloaded md5 {1} differs from the list's {2}; "
                           "the download is deleted, the file kept",
                           line.path, got.value_or("none"), line.md5);
        fs::remove(arriving, ec);
        return false;
    }
    // The rename replaces an existing file by itself, so the old one is not removed first and is
    // still there if the rename fails.
    fs::rename(arriving, local, ec);
    if (ec) {
        engine::Log::Error("GameManager.OnUpdateResource cannot replace {0}: {1}", local.string(), ec.message());
        // This reuses ec, so the rename's reason has to be logged before it.
        fs::remove(arriving, ec);
        return false;
    }
    return true;
}

engine::Routine GameManager::OnResourceInited() {
    stage_ = Stage::LoadingBundles;
    engine::Log::Info("GameManager.OnResourceInited");
    ResourceManager* res = Res();
    if (!res) {
        engine::Log::Error("GameManager.OnResourceInited: no ResourceManager");
        co_return;
    }
    // Comes before the first load, and again on each restarted chain, which has unloaded the
    // bundles by then.
    res->Initialize();
    // Loaded strictly in this order: the next bundle is not requested until the one before it
    // reports loaded.
    for (const char* name : {"fonts", "textures", "materials"}) {
        engine::Log::Info("GameManager.OnResourceInited {0}", name);
        res->LoadAssetBundle(name, true);
        PostBag(NotificationCenter::LOAD_AB_START, "name", std::string(name));
        while (!res->isAssetBundleLoaded(name)) {
            const auto& pending = res->AbRequest();
            // Progress runs from 0 to 1 and is posted as a whole percentage, 0.42 as 42. With no
            // request pending, 100 is posted.
            int32_t p = pending ? static_cast<int32_t>(pending->progress() * 100.f) : 100;
            PostBag(NotificationCenter::LOAD_AB_PROGRESS, "progress", p);
            co_await engine::WaitEndOfFrame();
        }
    }
    co_await engine::WaitEndOfFrame();
    OnInitialize();
}

void GameManager::OnInitialize() {
    engine::Log::Info("GameManager.OnInitialize");
    LuaManager* lua = Lua();
    // The main script has to succeed before the game and network scripts run; if it does not,
    // initialized stays false and the status view remains visible.
    if (!lua || !lua->StartMain()) {
        engine::Log::Error("GameManager.OnInitialize: Main.lua did not run; start-up stops here");
        stage_ = Stage::Stopped;
        return;
    }
    lua->DoFile("Logic/Game");
    lua->DoFile("Logic/Network");
    // A scene without the client gets only a warning, and a failed call only an error log; neither
    // stops the initialization.
    if (engine::Object* net = NetworkClient()) {
        std::string error;
        if (!engine::CallMethod(net, "OnResInited", {}, nullptr, error))
            engine::Log::Error("GameManager.OnInitialize: NetworkManagerC.OnResInited: {0}", error);
    } else {
        engine::Log::Warn("GameManager.OnInitialize: no NetworkManagerC in the scene; OnResInited not called");
    }
    Util::CallMethod("Game", "OnInitOK");
    // The second call in a chain: the first came before the content update, this one follows the
    // scripts run from the updated content.
    PopupInitLua();
    // Set after Game.OnInitOK has returned, so a script that asks IsInitialized inside that call
    // still reads false.
    initialized = true;
    stage_ = Stage::Initialized;

    if (auto* pools = AppFacade::Instance().GetManager<ObjectPoolManager>(ManagerName::ObjectPool)) {
        // Puts one object into a new pool and takes it out again, logging the result. The start-up
        // is already marked finished, and no later step here uses the pool.
        auto* pool = pools->CreatePool<TestObjectClass>(
            [](TestObjectClass& e) { engine::Log::Info("OnPoolGetElement--->>>{0}", e.ToString()); },
            [](TestObjectClass& e) { engine::Log::Info("OnPoolPushElement--->>>{0}", e.ToString()); });
        pool->Release(std::make_shared<TestObjectClass>(TestObjectClass{"abcd", 100, 200.0f}));
        if (auto e = pool->Get()) engine::Log::Info("TestObjectClass--->>>{0}", e->ToString());
    }
}

void GameManager::StartUpdateResource() {
    engine::Log::Info("GameManager.StartUpdateResource");
    initialized = false;
    // Exactly one chain: stop the running one, its pending fetch and downloads, and forget
    // what it had downloaded.
    StopAllRoutines();
    // The routine that awaited this request has just been stopped, so no one goes on to treat the
    // cancelled result as a failed update.
    if (manifestRequest_) {
        manifestRequest_->Cancel();
        manifestRequest_.reset();
    }
    if (auto* threads = Threads()) threads->CancelAll();
    {
        // Emptied after the cancelling, so outcomes recorded up to then are dropped too; otherwise
        // the new chain could take an old entry for its own download.
        std::lock_guard lock(downloadsMutex_);
        downloadFiles_.clear();
        failedFiles_.clear();
    }
    // Bundles from the old content must go, or OnResourceInited could find them loaded and keep
    // using them after the files changed.
    if (auto* res = Res()) res->UnloadAllAssetBundles();
    StartRoutine(OnUpdateResource());
}

void GameManager::OnUpdateFailed(const std::string& file) {
    // Announced twice for different listeners: the notification reaches its observers, while the
    // message reaches the status view, which shows "Update failed lua/a.lua". The stage is left
    // alone here; Fail sets it.
    Post(NotificationCenter::UPDATE_FAIL);
    SendUpdateMessage("更新失败!>" + file);
}

void GameManager::BeginDownload(const std::string& url, const std::string& file) {
    ThreadManager* threads = Threads();
    if (!threads) {
        engine::Log::Error("GameManager.BeginDownload {0}: no ThreadManager", url);
        std::lock_guard lock(downloadsMutex_);
        // Recording the file as failed lets the polling loop in UpdateFile end; with no entry in
        // either list it would wait forever.
        failedFiles_.push_back(file);
        return;
    }
    // Held by reference, so a completion that arrives after this object is destroyed is dropped.
    engine::Ref<GameManager> self(this);
    threads->AddEvent(ThreadEvent{NotiConst::UPDATE_DOWNLOAD, {url, file}}, [self](const NotiData& d) {
        if (self) self->OnThreadCompleted(d);
    });
}

void GameManager::OnThreadCompleted(const NotiData& data) {
    engine::Log::Info("GameManager.OnThreadCompleted {0}", data.evName);
    // Only the finished event changes the lists; other events are logged and ignored. Its
    // parameter is the local path given to BeginDownload, which is what the polls search for.
    if (data.evName != NotiConst::UPDATE_DOWNLOADED) return;
    std::lock_guard lock(downloadsMutex_);
    (data.ok ? downloadFiles_ : failedFiles_).push_back(data.evParam.asString());
}

bool GameManager::IsDownOK(const std::string& file) const {
    std::lock_guard lock(downloadsMutex_);
    return std::find(downloadFiles_.begin(), downloadFiles_.end(), file) != downloadFiles_.end();
}

bool GameManager::IsDownFailed(const std::string& file) const {
    std::lock_guard lock(downloadsMutex_);
    return std::find(failedFiles_.begin(), failedFiles_.end(), file) != failedFiles_.end();
}

std::vector<std::string> GameManager::downloadFiles() const {
    // The copy is made under the lock, so the caller can go through it while downloads keep
    // reporting.
    std::lock_guard lock(downloadsMutex_);
    return downloadFiles_;
}

void GameManager::OnDestroy() {
    engine::Log::Info("GameManager.OnDestroy");
    // Either manager may already be gone when the scene is torn down, so both lookups are tested.
    if (auto* threads = Threads()) threads->CancelAll();
    if (auto* lua = Lua()) lua->Close();
    engine::Log::Info("~GameManager was destroyed");
}

void GameManager::Reflect(engine::ClassBuilder<GameManager>& c) {
    // Scripts reach these by name, so a renamed method must keep its registered string. LoadSeq is
    // a property and is read without call brackets, unlike the two static queries.
    c.base<engine::Component>()
        .field("testWaitTime", &GameManager::testWaitTime)
        .field("testDownloadWaitTime", &GameManager::testDownloadWaitTime)
        .method("StartInit", &GameManager::StartInit)
        .method("CheckExtractResource", &GameManager::CheckExtractResource)
        .method("StartUpdateResource", &GameManager::StartUpdateResource)
        .method("OnInitialize", &GameManager::OnInitialize)
        .method("UnZipAsset", &GameManager::UnZipAsset)
        .method("OnUpdateFailed", &GameManager::OnUpdateFailed)
        .method("BeginDownload", &GameManager::BeginDownload)
        .method("IsDownOK", &GameManager::IsDownOK)
        .property("LoadSeq", &GameManager::LoadSeq)
        .staticMethod("IsUnpacked", &GameManager::IsUnpacked)
        .staticMethod("IsInitialized", &GameManager::IsInitialized);
}

}  // namespace swish
