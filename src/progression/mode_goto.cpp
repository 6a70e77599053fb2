/*
 * Translates achievements and challenges into a destination in the game and opens it. The mapping
 * functions only build a GotoTarget, a kind plus a code, and change nothing; OpenGoto is the one
 * that acts on it. The code matters for the SINGLE, FUNKY and MINI kinds, while LEVEL picks its
 * level when it is opened. LowerEnumName is a separate helper that turns enum values into
 * lower-case text.
 */
#include "src/progression/mode_goto.h"

#include "src/common/common_util.h"
#include "src/config/const.h"
#include "src/data/data_levels.h"
#include "src/main/menu_controller.h"
#include "src/network/profile_controller.h"

#include "engine/core/meta.h"
#include "engine/log/log.h"

#include <cctype>
#include <typeindex>

namespace swish {

GotoTarget ModeGotoTarget(int32_t code) {
    // A code is recognised by having a scene. Single modes are asked first and win if both lookups
    // know the code; a code known to neither gives an empty target.
    if (!MenuController::SingleModeScene(code).empty()) return {GotoKind::SINGLE, code};
    if (!MenuController::FunkyModeScene(code).empty()) return {GotoKind::FUNKY, code};
    return {};
}

GotoTarget AchieveGotoTarget(AchieveType type) {
    using A = AchieveType;
    auto single = [](SingleMode m) { return GotoTarget{GotoKind::SINGLE, static_cast<int32_t>(m)}; };
    auto mini = [](MiniGameMode m) { return GotoTarget{GotoKind::MINI, static_cast<int32_t>(m)}; };
    switch (type) {
        // Achievements that count something without naming a mode, such as goals and revives, lead
        // to ARCADE.
        case A::ARCADE: case A::ARCADE_TOTAL: case A::GOAL_NUM: case A::REVIVE_NUM: return single(SingleMode::ARCADE);
        case A::TIME: case A::TIME_TOTAL: return single(SingleMode::TIME);
        case A::DISTANCE: case A::DISTANCE_TOTAL: return single(SingleMode::DISTANCE);
        case A::PERI: case A::PERI_TOTAL: return single(SingleMode::PERIMETER);
        case A::FREE: case A::FREE_TOTAL: return single(SingleMode::FREE);
        case A::THREE: case A::THREE_TOTAL: return single(SingleMode::PTR3);
        case A::THREE_ENDLESS: case A::THREE_ENDLESS_TOTAL: return single(SingleMode::PTR3_ENDLESS);
        case A::REVERSE: case A::REVERSE_TOTAL: return {GotoKind::FUNKY, static_cast<int32_t>(FunkyMode::REVERSE)};
        case A::DUNK_NUM: case A::DUNK_SCORE: return mini(MiniGameMode::DUNK);
        // The 0 is a filler, since OpenGoto does not read the code for this kind.
        case A::LEVEL_PASS: return {GotoKind::LEVEL, 0};
        case A::LUCKY_GOAL_NUM: case A::LUCKY_TRY_NUM: return mini(MiniGameMode::LUCKY);
        case A::LONG_GOAL_NUM: case A::LONG_TRY_NUM: return mini(MiniGameMode::LONG);
        case A::PYRAMID_GOAL_NUM: case A::PYRAMID_TRY_NUM: return mini(MiniGameMode::PYRAMID);
        case A::STAIR_GOAL_NUM: case A::STAIR_TRY_NUM: return mini(MiniGameMode::STAIR);
        // Purchases are not made in a game mode, so they have no destination here.
        case A::BUY_PLAYER: case A::BUY_UPGRADE: return {};
    }
    return {};
}

GotoTarget ChallengeGotoTarget(ChallengeType type, int32_t cfgId) {
    switch (type) {
        case ChallengeType::SINGLE:
        // These two share a lookup because their cfgId may name a single or a funky mode, and
        // ModeGotoTarget tells which.
        case ChallengeType::COMBO: return ModeGotoTarget(cfgId);
        case ChallengeType::MINI: return {GotoKind::MINI, cfgId};
        // The challenge's own level is not passed on; OpenGoto enters the highest open day level.
        case ChallengeType::LEVEL: return {GotoKind::LEVEL, 0};
        case ChallengeType::VS: return {};
    }
    return {};
}

void OpenGoto(const GotoTarget& target) {
    switch (target.kind) {
        case GotoKind::NONE: return;
        case GotoKind::SINGLE: MenuController::StartSingleMode(target.code); return;
        case GotoKind::FUNKY: MenuController::StartFunkyMode(target.code); return;
        case GotoKind::MINI: MenuController::StartMiniGame(target.code); return;
        case GotoKind::LEVEL: {
            const int32_t level = DataLevels::getInstance().getMaxOpenLevel(StageDayMode::DAY);
            // Stored before the scene change, so the value is in place when the level scene
            // starts. Without a profile controller the scene is entered all the same.
            if (ProfileController* p = ProfileController::instance.get()) p->lastPlayedLevel = level;
            engine::Log::Info("ModeGoto.OpenGoto level {0}", level);
            CommonUtil::EnterScene(Const::SCENE_LEVEL);
            return;
        }
    }
}

std::string LowerEnumName(const std::type_info& enumType, int64_t value) {
    const engine::EnumInfo* info = engine::Registry::Get().FindEnum(std::type_index(enumType));
    const std::string* name = info ? info->NameOf(value) : nullptr;
    // A copy, so lowering the case leaves the registered name intact. A value without a name
    // becomes its number: 7 gives "7".
    std::string out = name ? *name : std::to_string(value);
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF, and char may be signed.
    for (char& ch : out) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return out;
}

}  // namespace swish
