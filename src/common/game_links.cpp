/*
 * Holds one process-wide set of callable slots and reads them with a fallback for each that is
 * empty. Higher layers fill the slots through Get, and the static readers test a slot before
 * calling it, because calling an empty std::function throws. EmptySlots reports what is still
 * unfilled, and Reset returns to the state before any install.
 */
#include "src/common/game_links.h"

#include "engine/log/log.h"

#include <iterator>
#include <utility>

namespace swish {

// The local static is built on the first call, so a layer can install its slots however early it
// runs.
GameLinks& GameLinks::Get() {
    static GameLinks links;
    return links;
}

void GameLinks::Reset() { Get() = GameLinks{}; }

std::vector<std::string> GameLinks::EmptySlots() {
    const GameLinks& l = Get();
    // Every slot, once: a slot added to the struct without a line here fails the size check.
    const std::pair<const char*, bool> slots[] = {
        {"callLua", static_cast<bool>(l.callLua)},
        {"luaReady", static_cast<bool>(l.luaReady)},
        {"playerUid", static_cast<bool>(l.playerUid)},
        {"promptRate", static_cast<bool>(l.promptRate)},
        {"maxOpenDayLevel", static_cast<bool>(l.maxOpenDayLevel)},
        {"latestVersion", static_cast<bool>(l.latestVersion)},
        {"setLastPlayedLevel", static_cast<bool>(l.setLastPlayedLevel)},
        {"networkPresent", static_cast<bool>(l.networkPresent)},
        {"networkSynced", static_cast<bool>(l.networkSynced)},
        {"timeReq", static_cast<bool>(l.timeReq)},
        {"openUrl", static_cast<bool>(l.openUrl)},
    };
    // Works because the struct holds nothing but std::function members of equal size: 11 slots
    // match 11 rows. A twelfth slot without a row makes the sizes differ and stops the build.
    static_assert(sizeof(GameLinks) == sizeof(slots) / sizeof(slots[0]) * sizeof(std::function<void()>),
                  "a GameLinks slot is missing from EmptySlots");
    std::vector<std::string> empty;
    for (const auto& [name, filled] : slots)
        if (!filled) empty.push_back(name);
    return empty;
}

GameLinks::LuaResults GameLinks::CallLua(std::string_view module, std::string_view func,
                                         std::span<const engine::Value> args) {
    auto& l = Get();
    // An empty slot gives the same nullopt as a call that could not be made; the log line is what
    // tells the two apart.
    if (!l.callLua) {
        engine::Log::Error("GameLinks.CallLua {0}.{1}: no script host installed", module, func);
        return std::nullopt;
    }
    return l.callLua(module, func, args);
}

bool GameLinks::LuaReady() { return Get().luaReady && Get().luaReady(); }
int64_t GameLinks::PlayerUid() { return Get().playerUid ? Get().playerUid() : 0; }
bool GameLinks::PromptRate() { return Get().promptRate && Get().promptRate(); }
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
    // Without a client the request is dropped silently, unlike SetLastPlayedLevel, which warns.
    if (Get().timeReq) Get().timeReq();
}

void GameLinks::OpenUrl(const std::string& url) {
    engine::Log::Info("GameLinks.OpenUrl {0}", url);
    if (Get().openUrl) Get().openUrl(url);
}

}  // namespace swish
