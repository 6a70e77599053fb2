#pragma once
// The host's constants and names: AppConst (readable by the scripts), the manager registry
// names and the host message channel's message names.
#include "engine/core/meta.h"

#include <cstdint>
#include <string>

namespace swish {

enum class RunModeHost { DEV = 1, DEBUG = 2, PRODUCT = 3 };

class AppConst {
public:
    AppConst() = delete;

    static constexpr RunModeHost debugMode = RunModeHost::PRODUCT;
    static constexpr bool ExampleMode = false;
    static constexpr bool UpdateMode = true;
    static constexpr bool LuaByteMode = false;
    static constexpr bool LuaBundleMode = false;
    static constexpr int TimerInterval = 1;
    static constexpr int GameFrameRate = 30;
    static constexpr const char* AppName = "Zentro";
    static constexpr const char* LuaTempDir = "Lua/";
    static constexpr const char* AssetDirDev = "StreamingAssetsDev";
    static constexpr const char* AppPrefix = "Zentro_";
    static constexpr const char* ExtName = ".bundle";  // the engine's bundle extension
    static constexpr const char* AssetDir = "StreamingAssets";
    static constexpr const char* AssetDirDevFull = "Assets/Editor/Resources/StreamingAssetsDev";
    static constexpr bool isDebugMode = false;
    static constexpr bool isDevMode = false;

    // Set by the scripts.
    static std::string UserId;
    static std::string SocketAddress;
    static int32_t SocketPort;

    // The app data folder + "/Zentro".
    static std::string FrameworkRoot();

    static void Reflect(engine::ClassBuilder<AppConst>& c);
};

// Keys under which the facade keeps each manager.
struct ManagerName {
    static constexpr const char* Lua = "LuaManager";
    static constexpr const char* Game = "GameManager";
    static constexpr const char* Timer = "TimeManager";
    static constexpr const char* Sound = "SoundManager";
    static constexpr const char* Panel = "PanelManager";
    static constexpr const char* Network = "NetworkManager";
    static constexpr const char* Resource = "ResourceManager";
    static constexpr const char* Thread = "ThreadManager";
    static constexpr const char* ObjectPool = "ObjectPoolManager";
};

// Message names of the host's message channel.
struct NotiConst {
    static constexpr const char* START_UP = "StartUp";
    static constexpr const char* DISPATCH_MESSAGE = "DispatchMessage";
    static constexpr const char* UPDATE_MESSAGE = "UpdateMessage";
    static constexpr const char* UPDATE_EXTRACT = "UpdateExtract";
    static constexpr const char* UPDATE_DOWNLOAD = "UpdateDownload";
    static constexpr const char* UPDATE_PROGRESS = "UpdateProgress";
    static constexpr const char* UPDATE_DOWNLOADED = "UpdateDownloaded";
};

}  // namespace swish
