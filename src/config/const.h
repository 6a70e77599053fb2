#pragma once
// Const: the game's fixed names and ids (scenes, tags, layers, player-preference keys, item and
// emoji ids, the order of the single modes). Never instantiated.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace swish {

class Const {
public:
    Const() = delete;

    // Scene names.
    static constexpr const char* SCENE_SWITCH = "SwitchScreen";
    static constexpr const char* SCENE_MENU = "Menu";
    static constexpr const char* SCENE_LEVEL = "gameLevel";
    static constexpr const char* SCENE_GAME_FREE = "gameFree";
    static constexpr const char* SCENE_GAME_VS_ARCADE = "gameVsArcade";
    static constexpr const char* SCENE_GAME_VS_PERIMETER = "gameVsPerimeter";
    static constexpr const char* SCENE_GAME_VS_PTR3 = "gameVs3Ptr";
    static constexpr const char* SCENE_GAME_VS_TIME_ATTACK = "gameVsTimeAttack";
    static constexpr const char* SCENE_ALLSTAR_PTR3 = "allstarPtr3";
    static constexpr const char* SCENE_ALLSTAR_DUNK = "allstarDunk";
    static constexpr const char* SCENE_ALLSTAR_SKILL = "allstarSkill";

    // Tags and layers the scenes must define (content/settings/tags.json, layers.json).
    static constexpr const char* TAG_BALL = "ball";
    static constexpr const char* TAG_HAIR = "hair";
    static constexpr const char* LAYER_BALL = "ball";
    static constexpr const char* LAYER_BALL_VS_1 = "ball_vs_1";  // versus matches stop it colliding with "ball"
    static constexpr const char* LAYER_BOARD = "board";          // also a contact tag
    static constexpr const char* LAYER_PLAYER = "player";        // also a tag
    static constexpr const char* LAYER_BASKET = "basket";

    // Versus items.
    static constexpr int32_t ITEM_ID_VS_SHIELD = 100;
    static constexpr int32_t ITEM_ID_VS_BOARD_MOVE = 101;
    static constexpr int32_t ITEM_ID_VS_POLE_HIDE = 102;
    static constexpr int32_t ITEM_ID_VS_OBSTACLE = 103;
    static constexpr int32_t DEFAULT_BALL = 1;    // owned by every player; the fallback ball
    static constexpr int32_t SPECIAL_BALL = 999;  // the money ball
    static constexpr int32_t FREE_LEVEL_LIMIT = 10;
    // Emoji ids sent in versus matches (templates "emoji_" + id).
    static constexpr int32_t EMOJI_NONE = 0, EMOJI_LAUGH = 1, EMOJI_SMILE = 2, EMOJI_NAUGHTY = 3,
                             EMOJI_SHOCK = 4, EMOJI_THUMB = 5, EMOJI_CRY = 6;

    // Player-preference keys. Read them through the Pref* helpers below to get their defaults.
    static constexpr const char* PREF_PREV_SCENE = "prev_scene";
    static constexpr const char* PREF_NEXT_SCENE = "next_scene";
    static constexpr const char* PREF_SELECTED_PLAYER = "selected_player";
    static constexpr const char* PREF_LAST_UI = "last_ui";
    static constexpr const char* PREF_SHOOT_CAM = "shoot_cam";
    static constexpr const char* PREF_STAGE_MODE = "stage_mode";
    static constexpr const char* PREF_SHOW_CHAPTER = "show_chapter";
    static constexpr const char* PREF_LEVELS_PAGE = "levels_page";
    static constexpr const char* PREF_UPDATE_HINT_TIME = "update_hint_time";
    static constexpr const char* PREF_LUCKY_NOTI_TIME = "lucky_noti_time";
    static constexpr const char* PREF_BOOSTER_CHECK = "booster_check_";  // + item id
    static constexpr const char* PREF_SOUND_VOL = "sound_vol";
    static constexpr const char* PREF_MUSIC_VOL = "music_vol";
    static constexpr const char* PREF_VOICE_VOL = "voice_vol";
    static constexpr const char* PREF_MAIN_SHOP_TYPE = "main_shop_type";
    static constexpr const char* PREF_BPLAYER_DECOR = "bplayer_decor";
    static constexpr const char* PREF_BPLAYER_DECAL_IDX = "bplayer_decal_idx";
    static constexpr const char* PREF_POLE_DECOR = "pole_decor";
    static constexpr const char* PREF_POLE_DECAL_IDX = "pole_decal_idx";
    static constexpr const char* PREF_CHALLENGE_POP_TIME = "challenge_pop_time";
    static constexpr const char* PREF_FB_POP_TIME = "fb_pop_time";
    static constexpr const char* PREF_VS_MODE = "vs_mode";
    static constexpr const char* PREF_VS_LEVEL = "vs_level";
    static constexpr const char* PREF_VS_PAGE = "vs_page_";  // + versus mode
    static constexpr const char* PREF_LAST_VERSION = "last_version";

    // The single modes in menu order: the 3-pointer (9907) before the endless one (9906).
    static std::span<const int32_t> SingleModes();

    // "Sprites/ui/" + mode: the icon sprite of a versus mode.
    static std::string vsModeIconPath(int32_t mode);

    // The integer preference under key, or its listed default when absent ("shoot_cam" 2,
    // "stage_mode" 1, ...; 0 for keys without one). Keys with a suffix use their prefix's default.
    static int32_t PrefInt(std::string_view key);
    static float PrefFloat(std::string_view key);         // the volumes: 1 when absent
    static std::string PrefString(std::string_view key);  // "last_version" "0.0", ...
    static int32_t PrefIntDefault(std::string_view key);
};

}  // namespace swish
