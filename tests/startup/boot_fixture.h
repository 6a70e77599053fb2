#pragma once
// A headless world with the start-up module, fake HTTP and helpers to build the host or write
// scripts into the data folder.
#include "src/common/notification_center.h"
#include "src/common/register.h"
#include "src/config/custom_config.h"
#include "src/config/register.h"
#include "src/startup/app_facade.h"
#include "src/startup/game_manager.h"
#include "src/startup/lua_manager.h"
#include "src/startup/register.h"
#include "src/startup/util.h"

#include "engine/audio/register.h"
#include "engine/core/game_object.h"
#include "engine/net/fake_http.h"
#include "engine/net/http.h"
#include "engine/net/register.h"
#include "engine/platform/digest.h"
#include "engine/platform/register.h"
#include "engine/testing/world.h"
#include "engine/ui/register.h"
#include "tests/net/pump.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace swish::testing {

inline void WriteText(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

inline std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Times the bus posted `eventName` (the bus logs one "NotificationCenter.Notify <name>" line per post).
inline int Posts(engine::LogCapture& log, const std::string& eventName) {
    int n = 0;
    for (const auto& l : log.Lines())
        if (l.text == "NotificationCenter.Notify " + eventName) ++n;
    return n;
}

inline constexpr const char* kResUrl = "http://res.test/";

inline engine::FakeHttpTransport::Response Answer(int status, std::string body) {
    engine::FakeHttpTransport::Response r;
    r.status = status;
    r.body = std::move(body);
    return r;
}

struct BootWorld {
    engine::testing::World world;
    std::shared_ptr<engine::FakeHttpTransport> http = std::make_shared<engine::FakeHttpTransport>();

    explicit BootWorld(engine::testing::WorldOptions options = {}) : world(options) {
        engine::RegisterAudioTypes();
        engine::RegisterUITypes();
        engine::RegisterPlatformTypes();
        engine::RegisterNetTypes();
        RegisterCommonTypes();
        RegisterConfigTypes();
        RegisterStartupTypes();
        engine::InstallAudioModule();
        engine::InstallPlatformModule();
        engine::InstallNetModule();
        InstallCommonModule();
        InstallStartupModule();
        engine::HttpClient::Default().SetTransport(http);
        CustomConfig::Reset();
        CustomConfig::resUrl = kResUrl;
        GameManager::unpacked = false;
        GameManager::initialized = false;
        GameManager::versionGateForTests = [] { return true; };
        NotificationCenter::getInstance().ClearLuaObservers();
    }
    ~BootWorld() {
        GameManager::versionGateForTests = nullptr;
        NotificationCenter::getInstance().ClearLuaObservers();
    }

    std::filesystem::path data() const { return Util::DataFolder(); }
    std::filesystem::path packed() const { return std::filesystem::path(Util::AppContentPath()); }

    // The "GameManager" object, started up: the managers are added in their order.
    engine::GameObject* StartHost() {
        engine::GameObject::Create("GameManager");
        AppFacade::Instance().StartUp();
        return engine::GameObject::Find("GameManager");
    }
    GameManager* game() const { return AppFacade::Instance().GetManager<GameManager>("GameManager"); }
    LuaManager* lua() const { return AppFacade::Instance().GetManager<LuaManager>("LuaManager"); }

    // The resource server answers the manifest with `body` and every listed file from the packed
    // content, unless a test routes it otherwise.
    void ServeManifest(const std::string& body) {
        http->On(std::string(kResUrl) + "files.txt", Answer(200, body));
    }
    void ServePackedFiles() {
        std::filesystem::path root = packed();
        http->On(std::string(kResUrl) + "*", [root](const engine::FakeHttpTransport::Request& r) {
            std::string rel = r.path.substr(std::string(kResUrl).size());
            std::filesystem::path file = root / rel;
            if (!std::filesystem::is_regular_file(file)) return Answer(404, "not found");
            return Answer(200, ReadText(file));
        });
    }
    std::string PackedManifest() const { return ReadText(packed() / "files.txt"); }

    // The boot and the update download on the worker thread: both wait for the chain's end by
    // real time, never for a number of frames (a loaded machine may run any number of frames
    // before the worker gets its turn).
    bool BootUntilInitialized() {
        return nettest::FramesUntil(world, [] { return GameManager::IsInitialized(); });
    }
    // Restarts the update against a manifest; true when the chain initialized again (false when
    // it stopped).
    bool RestartUpdate(const std::string& manifest) {
        ServeManifest(manifest);
        game()->StartUpdateResource();
        return nettest::FramesUntil(world, [&] {
                   return GameManager::IsInitialized() || game()->stage() == GameManager::Stage::Stopped;
               }) &&
               GameManager::IsInitialized();
    }
};

}  // namespace swish::testing
