/*
 * Passes requests from the common code to functions that other parts of the game install in one
 * shared table. Each wrapper tests its function first and gives a neutral result or does nothing
 * when it is not set, so callers need no checks of their own.
 */
#include "src/common/seams/game_links.h"

#include "engine/log/log.h"

namespace swish {

GameLinks& GameLinks::Get() {
    static GameLinks links;
    return links;
}

// Assigning a fresh object drops the installed functions but keeps the address, so references from
// Get stay valid.
void GameLinks::Reset() { Get() = GameLinks{}; }

GameLinks::LuaResults GameLinks::CallLua(std::string_view module, std::string_view func,
                                         std::span<const engine::Value> args) {
    auto& l = Get();
    if (!l.callLua) {
        engine::Log::Error("GameLinks.CallLua {0}.{1}: no script host installed", module, func);
        return std::nullopt;
    }
    return l.callLua(module, func, args);
}

bool GameLinks::LuaReady() { return Get().luaReady && Get().luaReady(); }
int64_t GameLinks::PlayerUid() { return Get().playerUid ? Get().playerUid() : 0; }
bool GameLinks::PromptRate() { return Get().promptRate && Get().promptRate(); }
// The fallback is level 1 here, not 0 as for the player id.
int32_t GameLinks::MaxOpenDayLevel() { return Get().maxOpenDayLevel ? Get().maxOpenDayLevel() : 1; }
std::string GameLinks::LatestVersion() { return Get().latestVersion ? Get().latestVersion() : std::string(); }

void GameLinks::SetLastPlayedLevel(int32_t level) {
    if (Get().setLastPlayedLevel) Get().setLastPlayedLevel(level);
    else engine::Log::Warn("GameLinks.SetLastPlayedLevel {0}: no account component installed", level);
}

bool GameLinks::NetworkSynced() {
    auto& l = Get();
    // The client may not exist yet (or any more): test for it before reading its flag.
    if (!l.networkPresent || !l.networkPresent()) return false;
    return l.networkSynced && l.networkSynced();
}

void GameLinks::TimeReq() {
    if (Get().timeReq) Get().timeReq();
}

void GameLinks::OpenUrl(const std::string& url) {
    // Logged before the test, so the request shows up even when nothing is installed to open it.
    engine::Log::Info("GameLinks.OpenUrl {0}", url);
    if (Get().openUrl) Get().openUrl(url);
}

}  // namespace swish
