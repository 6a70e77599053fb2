/*
 * Keeps an opponent's level in step with its experience, converts its dresses to and from a script
 * table and holds the one match history.
 */
#include "src/gamevs/vs_player_data.h"

#include "src/config/orvo_game_config.h"

#include <charconv>
#include <string>

namespace swish {

void VsPlayerData::SetExp(int64_t e) {
    exp = e;
    level = OrvoGameConfig::exp2Level(e);
}

engine::Value VsPlayerData::PlayerDresses() const {
    engine::Map m;
    for (const auto& [type, id] : playerDresses) m.emplace_back(std::to_string(type), engine::Value(id));
    return engine::Value(std::move(m));
}

void VsPlayerData::SetPlayerDresses(engine::Value v) {
    // Cleared first, so a value that is not a table leaves no dresses.
    playerDresses.clear();
    if (const auto* m = v.get<engine::Map>())
        for (const auto& [key, id] : *m) {
            int32_t type = 0;
            auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), type);
            // The whole key must be a number: "12" is kept, "12a" and an empty key are skipped.
            if (ec == std::errc() && end == key.data() + key.size()) playerDresses[type] = static_cast<int32_t>(id.asInt());
        }
}

VsRecordsController& VsRecordsController::getInstance() {
    static VsRecordsController store;
    return store;
}

}  // namespace swish
