#pragma once
// Where the go-to shortcut of an achievement or a daily-challenge row leads, and how it is
// opened: a single, funky or mini-game mode through the home controller's mode entries, or the
// campaign at its highest open day level.
#include "src/config/enums.h"
#include "src/data/data_challenge.h"

#include <cstdint>
#include <string>
#include <typeinfo>

namespace swish {

enum class GotoKind { NONE, SINGLE, FUNKY, MINI, LEVEL };

struct GotoTarget {
    GotoKind kind = GotoKind::NONE;
    int32_t code = 0;  // the levelCode of a mode (0 for LEVEL and NONE)
    bool operator==(const GotoTarget&) const = default;
};

// The achievements' table. The three-point contest (9907) posts THREE and THREE_TOTAL, the
// endless three-point mode (9906) THREE_ENDLESS and THREE_ENDLESS_TOTAL: each opens its mode.
// BUY_PLAYER and BUY_UPGRADE lead nowhere.
GotoTarget AchieveGotoTarget(AchieveType type);
// The challenges' table: SINGLE and COMBO open the mode of their cfgId (single 9901-9907, funky
// 9911-9913, nothing for another code), MINI its mini-game, LEVEL the campaign, VS nothing.
GotoTarget ChallengeGotoTarget(ChallengeType type, int32_t cfgId);
// A single or funky mode code as a target (NONE for any other code).
GotoTarget ModeGotoTarget(int32_t code);

// Opens the target. LEVEL first makes the highest open day level the last played one.
void OpenGoto(const GotoTarget& target);

// The registered name of an enum value in lower case ("arcade_total"); the number as text when
// the enum has no such value.
std::string LowerEnumName(const std::type_info& enumType, int64_t value);

}  // namespace swish
