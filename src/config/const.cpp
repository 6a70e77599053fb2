/*
 * Looks up player preferences with a default for each absent key, and holds the tables behind
 * those defaults and the single-mode menu order. An integer read takes its default from one table,
 * while float and string reads choose theirs by comparing keys in place. Nothing here writes a
 * preference.
 */
#include "src/config/const.h"

#include "src/config/enums.h"

#include "engine/scene/player_prefs.h"

namespace swish {

namespace {
constexpr std::array<int32_t, 7> kSingleModes = {9901, 9902, 9903, 9904, 9905, 9907, 9906};

struct IntDefault {
    std::string_view key;
    int32_t value;
};
// PrefIntDefault scans this table. A key needs a row only when its default is not 0; the 0 rows
// just spell that out.
constexpr IntDefault kIntDefaults[] = {
    {Const::PREF_SELECTED_PLAYER, 1},
    {Const::PREF_LAST_UI, 1},
    {Const::PREF_SHOOT_CAM, static_cast<int32_t>(ShootCamPosType::RIGHT)},
    {Const::PREF_STAGE_MODE, static_cast<int32_t>(StageDayMode::DAY)},
    {Const::PREF_SHOW_CHAPTER, 0},
    {Const::PREF_LEVELS_PAGE, 0},
    {Const::PREF_MAIN_SHOP_TYPE, static_cast<int32_t>(DressType::BALL)},  // the first offered tab
    {Const::PREF_BPLAYER_DECAL_IDX, 0},
    {Const::PREF_POLE_DECAL_IDX, 0},
};
}  // namespace

std::span<const int32_t> Const::SingleModes() { return kSingleModes; }

std::string Const::vsModeIconPath(int32_t mode) { return "Sprites/ui/" + std::to_string(mode); }

// The whole key must match, so a suffixed key such as "vs_page_9701" finds no row and gets 0.
int32_t Const::PrefIntDefault(std::string_view key) {
    for (const auto& d : kIntDefaults)
        if (d.key == key) return d.value;
    return 0;
}

int32_t Const::PrefInt(std::string_view key) { return engine::PlayerPrefs::GetInt(key, PrefIntDefault(key)); }

float Const::PrefFloat(std::string_view key) {
    const bool volume = key == PREF_SOUND_VOL || key == PREF_MUSIC_VOL || key == PREF_VOICE_VOL;
    return engine::PlayerPrefs::GetFloat(key, volume ? 1.f : 0.f);
}

std::string Const::PrefString(std::string_view key) {
    // With no stored time the reader gets the start of 1970, a date in the past.
    if (key == PREF_UPDATE_HINT_TIME) return engine::PlayerPrefs::GetString(key, "1970-01-01 00:00:00");
    if (key == PREF_LAST_VERSION) return engine::PlayerPrefs::GetString(key, "0.0");
    return engine::PlayerPrefs::GetString(key, "");
}

}  // namespace swish
