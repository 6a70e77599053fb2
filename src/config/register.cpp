/*
 * Publishes the configuration's enums, constants, value classes and components to the engine under
 * string names, so that they can be reached by name at run time. RegisterConfigTypes is the entry
 * point and runs the two local helpers first, then registers the classes. OrvoGameConfig::Reflect
 * describes separately which members of the configuration component are exposed. The lists are
 * written by hand, so a new enumerator, constant or scene field stays unknown by name until it is
 * added here.
 */
#include "src/config/register.h"

#include "src/config/const.h"
#include "src/config/custom_config.h"
#include "src/config/enums.h"
#include "src/config/orvo_game_config.h"
#include "src/shop/bplayer_config.h"
#include "src/shop/pole_config.h"

#include "engine/core/component.h"
#include "engine/core/meta.h"

namespace swish {

// Exposes the fields assigned in the scene, but none of the tables the loading pass fills; the
// loading state is readable only through the FinishedLoad property. Each string is the published
// name and is independent of the C++ member, so renaming a member does not rename its entry, and
// changing a string affects whatever looks it up.
void OrvoGameConfig::Reflect(engine::ClassBuilder<OrvoGameConfig>& c) {
    using C = OrvoGameConfig;
    // instance and gameTimeScale are handed over by address, so they refer to the live statics,
    // while the constants are passed as values. In the homeUrl property the unary plus turns the
    // lambda into a plain function pointer, and the lambda's deduced return type makes it return a
    // copy of the string instead of a reference.
    c.base<engine::Component>()
        .staticField("instance", &C::instance)
        .staticField("gameTimeScale", &C::gameTimeScale)
        .constant("ITEM_ID_BOOSTER_BALL", ITEM_ID_BOOSTER_BALL)
        .constant("ITEM_ID_BOOSTER_TIME", ITEM_ID_BOOSTER_TIME)
        .constant("ITEM_ID_BOOSTER_DOTS", ITEM_ID_BOOSTER_DOTS)
        .constant("ITEM_ID_BOOSTER_HINT", ITEM_ID_BOOSTER_HINT)
        .constant("DEFAULT_PLAYER_ID", DEFAULT_PLAYER_ID)
        .property("FinishedLoad", &C::FinishedLoad)
        .property("AimMeterType", &C::AimMeterType)
        .property("homeUrl", +[](C& self) { return self.homeUrl(); })
        .field("nightModeUnlockStage", &C::nightModeUnlockStage)
        .field("levelCollectPrefabs", &C::levelCollectPrefabs)
        .field("obstaclePrefabs", &C::obstaclePrefabs)
        .field("skyboxDefault", &C::skyboxDefault)
        .field("skyboxDay", &C::skyboxDay)
        .field("skyboxNight", &C::skyboxNight)
        .field("dunkStages", &C::dunkStages)
        .field("playerPrefabs", &C::playerPrefabs)
        .field("ballHolderPrefabs", &C::ballHolderPrefabs)
        .field("ballMaterials", &C::ballMaterials)
        .field("ballPrefabs", &C::ballPrefabs)
        .field("singleScores", &C::singleScores)
        .field("polePrefabs", &C::polePrefabs)
        .field("boardMeMat", &C::boardMeMat)
        .field("boardOpMat", &C::boardOpMat)
        .field("envPrefabs", &C::envPrefabs)
        .field("dotPrefabs", &C::dotPrefabs)
        .field("dotUIPrefabs", &C::dotUIPrefabs)
        .field("emojiPrefabs", &C::emojiPrefabs)
        .field("audiencePrefabs", &C::audiencePrefabs)
        .field("vsAudienceGroupPrefabs", &C::vsAudienceGroupPrefabs)
        .field("goalSprites", &C::goalSprites)
        .field("missSprite", &C::missSprite)
        .field("comboSprites", &C::comboSprites)
        // What the scripts reach.
        .staticMethod("level2ExpInt", &C::level2ExpInt)
        .staticMethod("exp2Level", &C::exp2Level)
        .method("getPlayerById", &C::getPlayerById);
}

namespace {

// Everything published through the two macros goes under the owner name "Const", whatever its
// kind, so a text and a number must not share a name.
void RegisterConst() {
    auto& r = engine::Registry::Get();
    // Two helpers instead of one fix the type of the stored value: text entries go in as C
    // strings, numbers as 32-bit integers.
    auto text = [&](const char* n, const char* v) { r.SetConstant("Const", n, v); };
    auto num = [&](const char* n, int32_t v) { r.SetConstant("Const", n, v); };
// The # operator turns the argument into its own spelling: SWISH_NUM(DEFAULT_BALL) becomes
// num("DEFAULT_BALL", Const::DEFAULT_BALL). Name and value therefore cannot drift apart, but
// renaming a member of Const also renames the published entry.
#define SWISH_TEXT(n) text(#n, Const::n)
// The parameter types guard the choice of macro: an integer constant given to SWISH_TEXT, or a C
// string given to SWISH_NUM, does not compile.
#define SWISH_NUM(n) num(#n, Const::n)
    // One entry per constant, in no required order. A misspelt name fails to compile, but a
    // constant left out of the list gives no error and is simply missing by name.
    SWISH_TEXT(SCENE_SWITCH); SWISH_TEXT(SCENE_MENU); SWISH_TEXT(SCENE_LEVEL); SWISH_TEXT(SCENE_GAME_FREE);
    SWISH_TEXT(SCENE_GAME_VS_ARCADE); SWISH_TEXT(SCENE_GAME_VS_PERIMETER); SWISH_TEXT(SCENE_GAME_VS_PTR3);
    SWISH_TEXT(SCENE_GAME_VS_TIME_ATTACK); SWISH_TEXT(SCENE_ALLSTAR_PTR3); SWISH_TEXT(SCENE_ALLSTAR_DUNK);
    SWISH_TEXT(SCENE_ALLSTAR_SKILL);
    SWISH_TEXT(TAG_BALL); SWISH_TEXT(TAG_HAIR); SWISH_TEXT(LAYER_BALL); SWISH_TEXT(LAYER_BALL_VS_1);
    SWISH_TEXT(LAYER_BOARD); SWISH_TEXT(LAYER_PLAYER); SWISH_TEXT(LAYER_BASKET);
    SWISH_NUM(ITEM_ID_VS_SHIELD); SWISH_NUM(ITEM_ID_VS_BOARD_MOVE); SWISH_NUM(ITEM_ID_VS_POLE_HIDE);
    SWISH_NUM(ITEM_ID_VS_OBSTACLE); SWISH_NUM(DEFAULT_BALL); SWISH_NUM(SPECIAL_BALL); SWISH_NUM(FREE_LEVEL_LIMIT);
    SWISH_NUM(EMOJI_NONE); SWISH_NUM(EMOJI_LAUGH); SWISH_NUM(EMOJI_SMILE); SWISH_NUM(EMOJI_NAUGHTY);
    SWISH_NUM(EMOJI_SHOCK); SWISH_NUM(EMOJI_THUMB); SWISH_NUM(EMOJI_CRY);
    SWISH_TEXT(PREF_PREV_SCENE); SWISH_TEXT(PREF_NEXT_SCENE); SWISH_TEXT(PREF_SELECTED_PLAYER);
    SWISH_TEXT(PREF_LAST_UI); SWISH_TEXT(PREF_SHOOT_CAM); SWISH_TEXT(PREF_STAGE_MODE); SWISH_TEXT(PREF_SHOW_CHAPTER);
    SWISH_TEXT(PREF_LEVELS_PAGE); SWISH_TEXT(PREF_UPDATE_HINT_TIME); SWISH_TEXT(PREF_LUCKY_NOTI_TIME); SWISH_TEXT(PREF_BOOSTER_CHECK);
    SWISH_TEXT(PREF_SOUND_VOL); SWISH_TEXT(PREF_MUSIC_VOL); SWISH_TEXT(PREF_VOICE_VOL);
    SWISH_TEXT(PREF_MAIN_SHOP_TYPE); SWISH_TEXT(PREF_BPLAYER_DECOR); SWISH_TEXT(PREF_BPLAYER_DECAL_IDX);
    SWISH_TEXT(PREF_POLE_DECOR); SWISH_TEXT(PREF_POLE_DECAL_IDX); SWISH_TEXT(PREF_CHALLENGE_POP_TIME);
    SWISH_TEXT(PREF_FB_POP_TIME); SWISH_TEXT(PREF_VS_MODE); SWISH_TEXT(PREF_VS_LEVEL); SWISH_TEXT(PREF_VS_PAGE);
    SWISH_TEXT(PREF_LAST_VERSION);
#undef SWISH_TEXT
#undef SWISH_NUM
    // The list has no single-value form, so each mode is wrapped as an engine value, in the order
    // SingleModes gives them. The array is then moved into the registry and must not be used
    // afterwards.
    engine::Array modes;
    for (int32_t m : Const::SingleModes()) modes.emplace_back(m);
    r.SetConstant("Const", "SingleModes", engine::Value(std::move(modes)));

    // These two go under their own owner name, so they are found as members of CustomConfig and
    // not of Const.
    r.SetConstant("CustomConfig", "appName", CustomConfig::appName);
    r.SetConstant("CustomConfig", "resAppName", CustomConfig::resAppName);
}

// Each call pairs a published string with an enumerator. Names such as DUNK, TIME and NONE occur
// in several enums and are told apart by the enum name in the first argument. Unlike the constants
// above, the strings are typed out by hand: renaming an enumerator leaves the old string in place,
// and a wrong pairing still compiles.
void RegisterEnums() {
    using engine::RegisterEnum;
    RegisterEnum<SingleMode>("SingleMode", {{"ARCADE", SingleMode::ARCADE}, {"TIME", SingleMode::TIME},
        {"DISTANCE", SingleMode::DISTANCE}, {"PERIMETER", SingleMode::PERIMETER}, {"FREE", SingleMode::FREE},
        {"PTR3_ENDLESS", SingleMode::PTR3_ENDLESS}, {"PTR3", SingleMode::PTR3}});
    RegisterEnum<FunkyMode>("FunkyMode", {{"MOBILE", FunkyMode::MOBILE}, {"REVERSE", FunkyMode::REVERSE},
        {"DUNK", FunkyMode::DUNK}});
    RegisterEnum<MiniGameMode>("MiniGameMode", {{"LUCKY", MiniGameMode::LUCKY}, {"LONG", MiniGameMode::LONG},
        {"PYRAMID", MiniGameMode::PYRAMID}, {"STAIR", MiniGameMode::STAIR}, {"DUNK", MiniGameMode::DUNK}});
    RegisterEnum<AllStarMode>("AllStarMode", {{"PTR3", AllStarMode::PTR3}, {"DUNK", AllStarMode::DUNK},
        {"SKILL", AllStarMode::SKILL}});
    RegisterEnum<VsMode>("VsMode", {{"NONE", VsMode::NONE}, {"ALL", VsMode::ALL}, {"ARCADE", VsMode::ARCADE},
        {"PTR3", VsMode::PTR3}, {"BATTLE", VsMode::BATTLE}, {"PERIMETER", VsMode::PERIMETER}, {"TIME", VsMode::TIME}});
    RegisterEnum<MoneyType>("MoneyType", {{"NONE", MoneyType::NONE}, {"GEM", MoneyType::GEM},
        {"COIN", MoneyType::COIN}, {"ITEM", MoneyType::ITEM}});
    // NONE is a meaningful argument here and not just a placeholder: NumLevels answers it with the
    // day and night rows together, twice the count for either one.
    RegisterEnum<StageDayMode>("StageDayMode", {{"NONE", StageDayMode::NONE}, {"DAY", StageDayMode::DAY},
        {"NIGHT", StageDayMode::NIGHT}});
    // BALL is the slot GetBallPrefab asks for, at level 0, to find the ball in use.
    RegisterEnum<DressType>("DressType", {{"NONE", DressType::NONE}, {"BALL", DressType::BALL}, {"POLE", DressType::POLE},
        {"DECOR", DressType::DECOR}, {"ENV", DressType::ENV}, {"NET", DressType::NET},
        {"BOARD_PAINT", DressType::BOARD_PAINT}});
    RegisterEnum<LevelLimitType>("LevelLimitType", {{"NONE", LevelLimitType::NONE}, {"SITE", LevelLimitType::SITE},
        {"TIME", LevelLimitType::TIME}, {"MISS", LevelLimitType::MISS}, {"SHOOT", LevelLimitType::SHOOT}});
    RegisterEnum<LevelPlayMode>("LevelPlayMode", {{"SHOOT", LevelPlayMode::SHOOT},
        {"REVERSE", LevelPlayMode::REVERSE}, {"DUNK", LevelPlayMode::DUNK}});
    RegisterEnum<AchieveCountType>("AchieveCountType", {{"BIG", AchieveCountType::BIG},
        {"SMALL", AchieveCountType::SMALL}, {"SUM", AchieveCountType::SUM}});
    // The strings follow the enumerators' spelling, so these are in mixed case while most other
    // enums use capitals.
    RegisterEnum<MoveDirection>("MoveDirection", {{"Forward", MoveDirection::Forward},
        {"Backward", MoveDirection::Backward}, {"Up", MoveDirection::Up}, {"Down", MoveDirection::Down}});
    RegisterEnum<VsType>("VsType", {{"Match", VsType::Match}, {"Friend", VsType::Friend}});
    using A = AchieveType;
    // The alias A only shortens the enumerators; the published enum name is still AchieveType.
    // Most counters come in pairs, one plain and one ending in _TOTAL, and the two are separate
    // values, so take care not to cross them when editing.
    RegisterEnum<AchieveType>("AchieveType", {{"ARCADE", A::ARCADE}, {"ARCADE_TOTAL", A::ARCADE_TOTAL},
        {"TIME", A::TIME}, {"TIME_TOTAL", A::TIME_TOTAL}, {"DISTANCE", A::DISTANCE},
        {"DISTANCE_TOTAL", A::DISTANCE_TOTAL}, {"PERI", A::PERI}, {"PERI_TOTAL", A::PERI_TOTAL},
        {"THREE_ENDLESS", A::THREE_ENDLESS}, {"THREE_ENDLESS_TOTAL", A::THREE_ENDLESS_TOTAL}, {"FREE", A::FREE},
        {"FREE_TOTAL", A::FREE_TOTAL}, {"THREE", A::THREE}, {"THREE_TOTAL", A::THREE_TOTAL},
        {"REVERSE", A::REVERSE}, {"REVERSE_TOTAL", A::REVERSE_TOTAL}, {"DUNK_NUM", A::DUNK_NUM},
        {"DUNK_SCORE", A::DUNK_SCORE}, {"LEVEL_PASS", A::LEVEL_PASS}, {"GOAL_NUM", A::GOAL_NUM},
        {"REVIVE_NUM", A::REVIVE_NUM}, {"LUCKY_GOAL_NUM", A::LUCKY_GOAL_NUM}, {"LUCKY_TRY_NUM", A::LUCKY_TRY_NUM},
        {"LONG_GOAL_NUM", A::LONG_GOAL_NUM}, {"LONG_TRY_NUM", A::LONG_TRY_NUM},
        {"PYRAMID_GOAL_NUM", A::PYRAMID_GOAL_NUM}, {"PYRAMID_TRY_NUM", A::PYRAMID_TRY_NUM},
        {"STAIR_GOAL_NUM", A::STAIR_GOAL_NUM}, {"STAIR_TRY_NUM", A::STAIR_TRY_NUM},
        {"BUY_PLAYER", A::BUY_PLAYER}, {"BUY_UPGRADE", A::BUY_UPGRADE}});
    // The type behind the AimMeterType property that Reflect exposes.
    RegisterEnum<OpType>("OpType", {{"Swipe", OpType::Swipe}, {"Hold", OpType::Hold}});
    using S = ShootCamPosType;
    RegisterEnum<ShootCamPosType>("ShootCamPosType", {{"LEFT", S::LEFT}, {"MIDDLE", S::MIDDLE}, {"RIGHT", S::RIGHT},
        {"LEFT_LOW", S::LEFT_LOW}, {"RIGHT_LOW", S::RIGHT_LOW}, {"MIDDLE_HIGH", S::MIDDLE_HIGH},
        {"LEFT_HIGH", S::LEFT_HIGH}, {"RIGHT_HIGH", S::RIGHT_HIGH}, {"BOARD", S::BOARD},
        {"BOARD_UNDER", S::BOARD_UNDER}});
    RegisterEnum<RunMode>("RunMode", {{"DEV", RunMode::DEV}, {"DEBUG", RunMode::DEBUG}, {"PRODUCT", RunMode::PRODUCT}});
}

}  // namespace

// Enums and constants go first, then the value classes, then the components that use them:
// SingleScoreConfig, for instance, is registered before OrvoGameConfig, whose singleScores field
// holds a list of it. Keep a new value type ahead of the component that exposes it.
void RegisterConfigTypes() {
    RegisterEnums();
    RegisterConst();
    engine::RegisterClass<SingleScoreConfig>("SingleScoreConfig");
    engine::RegisterClass<RewardItemConfig>("RewardItemConfig");
    engine::RegisterClass<RewardConfig>("RewardConfig");
    engine::RegisterComponent<OrvoGameConfig>("OrvoGameConfig");
    // Read from player and pole templates by the loading pass; the shop module registers them
    // again when it exists (registration is idempotent).
    engine::RegisterComponent<BplayerConfig>("BplayerConfig");
    // A nested type is published with a dot where C++ writes "::", and it comes before the
    // PoleConfig that encloses it. Naming it needs the full definition of PoleConfig, which the
    // configuration header only declares, hence the include of the shop header.
    engine::RegisterClass<PoleConfig::PoleDecalPosConfig>("PoleConfig.PoleDecalPosConfig");
    engine::RegisterComponent<PoleConfig>("PoleConfig");
}

}  // namespace swish
