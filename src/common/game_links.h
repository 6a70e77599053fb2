#pragma once
// GameLinks: what the foundation services read of the layers built on top of them — the script
// host (calls into Lua), the saved state (player uid, rate flag, highest open level, latest
// version), the account and game-server client (level to play, clock sync) and the device
// (opening an address). Those layers link against this library, so they plug their answers in
// at start-up instead of being called directly; until a slot is filled, the service sees the
// "not there" answer (no Lua, uid 0, no network client).
//
// Each layer fills its slots in one install function, which the app's start-up calls
// (swish_app::InstallAllModules): the script host in InstallStartupModule, the saved state in
// InstallDataModule, the account and game-server client in InstallNetworkModule, the device in
// the app's own InstallDeviceLinks. Main thread only.
#include "engine/core/value.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace swish {

struct GameLinks {
    using LuaResults = std::optional<std::vector<engine::Value>>;

    // ---- script host ----
    // Calls module.func in Lua (the start-up's Util::CallMethod); nullopt when it could not.
    std::function<LuaResults(std::string_view module, std::string_view func, std::span<const engine::Value> args)>
        callLua;
    // The Lua host has finished its first load (LuaManager's isInitLoad).
    std::function<bool()> luaReady;

    // ---- saved state ----
    std::function<int64_t()> playerUid;               // DataPlayer uid (0 until login)
    std::function<bool()> promptRate;                 // DataPlayer isPromRate
    std::function<int32_t()> maxOpenDayLevel;         // DataLevels getMaxOpenLevel(DAY)
    std::function<std::string()> latestVersion;       // DataPlayer lastestVersion
    std::function<void(int32_t)> setLastPlayedLevel;  // ProfileController::instance lastPlayedLevel

    // ---- game-server client (NetworkManagerC) ----
    std::function<bool()> networkPresent;  // NetworkManagerC::instance exists
    std::function<bool()> networkSynced;   // its isSync
    std::function<void()> timeReq;         // NetworkManagerC::TimeReq

    // ---- device ----
    std::function<void(const std::string& url)> openUrl;  // opens an address outside the game

    static GameLinks& Get();
    // Empties every slot (tests).
    static void Reset();
    // The names of the slots nothing has filled ("callLua", ...): empty after a real start-up.
    static std::vector<std::string> EmptySlots();

    // The slots read with their "not there" answers.
    static LuaResults CallLua(std::string_view module, std::string_view func,
                              std::span<const engine::Value> args = {});
    static LuaResults CallLua(std::string_view module, std::string_view func,
                              std::initializer_list<engine::Value> args) {
        return CallLua(module, func, std::span<const engine::Value>(args.begin(), args.size()));
    }
    static bool LuaReady();
    static int64_t PlayerUid();
    static bool PromptRate();
    static int32_t MaxOpenDayLevel();  // 1 without a saved state
    static std::string LatestVersion();
    static void SetLastPlayedLevel(int32_t level);
    // True only when the client exists and reports that its clock is synced.
    static bool NetworkSynced();
    static void TimeReq();
    static void OpenUrl(const std::string& url);
};

}  // namespace swish
