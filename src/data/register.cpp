/*
 * Makes the saved state reachable from code that does not include its headers, in two independent
 * ways. One function hands the engine's registry the enums as pairs of text and value, then the
 * record and store classes and the database component under their names. The other puts four small
 * functions into GameLinks. Those functions ask the stores each time they are called, so
 * installing them reads no saved data and later changes are seen.
 */
#include "src/data/register.h"

#include "src/data/data_booking.h"
#include "src/data/data_bplayer.h"
#include "src/data/data_challenge.h"
#include "src/data/data_items.h"
#include "src/data/data_levels.h"
#include "src/data/data_player.h"
#include "src/data/data_pole_dress.h"
#include "src/data/db_controller.h"
#include "src/common/game_links.h"

#include "engine/core/component.h"
#include "engine/core/meta.h"

namespace swish {

// The texts are plain strings with no tie to the C++ identifiers: renaming an enumerator or a
// class leaves its registered name as it was, and changing a string breaks whoever looks it up by
// that text.
void RegisterDataTypes() {
    using engine::RegisterEnum;
    using B = BookingEventType;
    // C++ cannot list an enum's members by itself, so an enumerator added to BookingEventType has
    // no registered name until a pair is added here. The same holds for the other enums below.
    RegisterEnum<BookingEventType>(
        "BookingEventType",
        {{"UNKNOWN", B::UNKNOWN}, {"SINGLE_ARCADE", B::SINGLE_ARCADE}, {"SINGLE_TIME", B::SINGLE_TIME},
         {"SINGLE_DISTANCE", B::SINGLE_DISTANCE}, {"SINGLE_PERI", B::SINGLE_PERI}, {"SINGLE_DUNK", B::SINGLE_DUNK},
         {"SINGLE_3PTR", B::SINGLE_3PTR}, {"VS_ARCADE", B::VS_ARCADE}, {"VS_TIME", B::VS_TIME},
         {"VS_PERIMETER", B::VS_PERIMETER}, {"VS_PTR3", B::VS_PTR3}, {"VS_BATTLE", B::VS_BATTLE},
         {"LEVEL_TRY", B::LEVEL_TRY}, {"QUIZ_TRY", B::QUIZ_TRY}, {"BALL_UNLOCK", B::BALL_UNLOCK},
         {"PLAYER_UNLOCK", B::PLAYER_UNLOCK}, {"POLE_UNLOCK", B::POLE_UNLOCK}, {"NET_UNLOCK", B::NET_UNLOCK},
         {"ENV_UNLOCK", B::ENV_UNLOCK}, {"DOT_UNLOCK", B::DOT_UNLOCK}, {"SHOP_REWARDED_AD", B::SHOP_REWARDED_AD},
         {"ACHIEVE_CLAIM", B::ACHIEVE_CLAIM}, {"CHALLENGE_CLAIM", B::CHALLENGE_CLAIM}, {"GAME_TASK", B::GAME_TASK},
         {"MINI_LUCKY_SHOT", B::MINI_LUCKY_SHOT}, {"MINI_LONG", B::MINI_LONG}, {"MINI_PYRAMID", B::MINI_PYRAMID},
         {"MINI_STAIR", B::MINI_STAIR}, {"MINI_DUNK", B::MINI_DUNK}, {"VS_SEASON_CLAIM", B::VS_SEASON_CLAIM},
         {"REVIVE_SINGLE", B::REVIVE_SINGLE}, {"REVIVE_LEVEL", B::REVIVE_LEVEL}, {"BOOSTER_BUY", B::BOOSTER_BUY},
         {"VS_CHALLENGE_CLAIM", B::VS_CHALLENGE_CLAIM}, {"VS_REWARDED_AD", B::VS_REWARDED_AD},
         {"BPLAYER_UNLOCK", B::BPLAYER_UNLOCK}, {"BPLAYER_UPGRADE", B::BPLAYER_UPGRADE},
         {"CLOTHES_UNLOCK", B::CLOTHES_UNLOCK}, {"SHOES_UNLOCK", B::SHOES_UNLOCK}, {"DECAL_UNLOCK", B::DECAL_UNLOCK},
         {"ALLSTAR_RANK_REWARD", B::ALLSTAR_RANK_REWARD},
         {"LOGIN_REWARD", B::LOGIN_REWARD}});
    RegisterEnum<ChallengeType>("ChallengeType", {{"SINGLE", ChallengeType::SINGLE}, {"MINI", ChallengeType::MINI},
                                                  {"LEVEL", ChallengeType::LEVEL}, {"VS", ChallengeType::VS},
                                                  {"COMBO", ChallengeType::COMBO}});
    using D = BplayerDressType;
    RegisterEnum<BplayerDressType>(
        "BplayerDressType",
        {{"NONE", D::NONE}, {"CLOTHES", D::CLOTHES}, {"PANTS", D::PANTS}, {"SHOES", D::SHOES}, {"HAT", D::HAT},
         {"SOCK", D::SOCK}, {"SCARF", D::SCARF}, {"BAG", D::BAG}, {"HAIR", D::HAIR}, {"BEARD", D::BEARD},
         {"GLASS", D::GLASS}, {"HEADSET", D::HEADSET}, {"NECKLACE", D::NECKLACE}, {"BRACELET", D::BRACELET},
         {"RING", D::RING}, {"EARRING", D::EARRING}, {"NOSERING", D::NOSERING}, {"DECAL", D::DECAL},
         {"SKIN", D::SKIN}});
    using P = BplayerDecalPosType;
    // The text is NULL but the enumerator is Null, because NULL is a macro in C++ and cannot serve
    // as an identifier.
    RegisterEnum<BplayerDecalPosType>(
        "BplayerDecalPosType", {{"NULL", P::Null}, {"HEAD", P::HEAD}, {"FACE", P::FACE}, {"EYE", P::EYE},
                                {"NOSE", P::NOSE}, {"MOUSE", P::MOUSE}, {"EAR", P::EAR}, {"CHEST", P::CHEST},
                                {"HIP", P::HIP}, {"LEG", P::LEG}, {"TAIL", P::TAIL}});
    // The first name is spelled the same in the text and in the enumerator; a lookup by text has
    // to use exactly this spelling.
    RegisterEnum<BplayerUpgradeType>("BplayerUpgradeType", {{"ACCELERATOIN", BplayerUpgradeType::ACCELERATOIN},
                                                            {"MAX_SPEED", BplayerUpgradeType::MAX_SPEED},
                                                            {"HANDLING", BplayerUpgradeType::HANDLING},
                                                            {"BRAKE", BplayerUpgradeType::BRAKE},
                                                            {"NITRO", BplayerUpgradeType::NITRO}});
    // DECAL is also a name in BplayerDressType. The two are separate enums, so a number taken from
    // one must not be read as the other.
    RegisterEnum<PoleDressType>("PoleDressType", {{"NONE", PoleDressType::NONE}, {"COLOR", PoleDressType::COLOR},
                                                  {"DECAL", PoleDressType::DECAL}});
    RegisterEnum<PoleDecalPosType>("PoleDecalPosType", {{"NULL", PoleDecalPosType::Null},
                                                        {"BOARD", PoleDecalPosType::BOARD},
                                                        {"POLE", PoleDecalPosType::POLE}});

    // The template argument and the string are paired by hand and the compiler does not compare
    // them, so a copied line needs both parts changed.
    engine::RegisterClass<DataLevel>("DataLevel");
    engine::RegisterClass<DataItem>("DataItem");
    engine::RegisterClass<DataPlayer>("DataPlayer");
    engine::RegisterClass<DataBooking>("DataBooking");
    engine::RegisterClass<DataLevels>("DataLevels");
    engine::RegisterClass<DataItems>("DataItems");
    // DBController derives from engine::Component and therefore takes the component registration
    // instead of the plain class one.
    engine::RegisterComponent<DBController>("DBController");
}

// Assigning replaces whatever the four slots held, so a second call leaves the same result as the
// first.
void InstallDataModule() {
    auto& links = GameLinks::Get();
    // The lambda captures nothing and fetches the instance on every call, so no reference to a
    // store is held that could outlive it.
    links.playerUid = [] { return DataPlayer::getInstance().Uid(); };
    links.promptRate = [] { return DataPlayer::getInstance().isPromRate; };
    links.latestVersion = [] { return DataPlayer::getInstance().lastestVersion; };
    // Only the DAY mode's highest open level is passed on; progress in any other mode does not
    // show through this link.
    links.maxOpenDayLevel = [] { return DataLevels::getInstance().getMaxOpenLevel(StageDayMode::DAY); };
}

}  // namespace swish
