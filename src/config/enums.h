#pragma once
// The game's shared enums. Mode enums hold levelCode values: one integer names a campaign level
// (n by day, 1000 + n by night), a mode or a mini-game wherever something is played.
#include <cstdint>

namespace swish {

enum class SingleMode : int32_t {
    ARCADE = 9901, TIME = 9902, DISTANCE = 9903, PERIMETER = 9904, FREE = 9905, PTR3_ENDLESS = 9906, PTR3 = 9907
};
enum class FunkyMode : int32_t { MOBILE = 9911, REVERSE = 9912, DUNK = 9913 };
enum class MiniGameMode : int32_t { LUCKY = 9801, LONG = 9802, PYRAMID = 9803, STAIR = 9804, DUNK = 9805 };
enum class AllStarMode : int32_t { PTR3 = 9601, DUNK = 9602, SKILL = 9603 };
// No members for 9705 - 9707.
enum class VsMode : int32_t { NONE = 0, ALL = 9700, ARCADE = 9701, PTR3 = 9702, BATTLE = 9703, PERIMETER = 9704, TIME = 9708 };

enum class MoneyType : int32_t { NONE = 0, GEM = 1, COIN = 2, ITEM = 99 };
// NONE asks for both halves of the campaign together.
enum class StageDayMode : int32_t { NONE = 0, DAY = 1, NIGHT = 2 };
// Walks over the values take this order.
enum class DressType : int32_t { NONE = 0, BALL = 1, POLE = 2, DECOR = 3, ENV = 6, NET = 11, BOARD_PAINT = 13 };
enum class LevelLimitType : int32_t { NONE = 0, SITE = 1, TIME = 2, MISS = 3, SHOOT = 4 };
// How a campaign level is played (declared inside LevelConfig by its users' reading).
enum class LevelPlayMode : int32_t { SHOOT = 0, REVERSE = 1, DUNK = 2 };
// How an achievement's progress combines with a new value: larger, smaller, sum.
enum class AchieveCountType : int32_t { BIG = 1, SMALL = 2, SUM = 3 };
enum class MoveDirection : int32_t { Forward = 0, Backward = 1, Up = 2, Down = 3 };
enum class VsType : int32_t { Match = 0, Friend = 1 };

enum class AchieveType : int32_t {
    ARCADE = 11, ARCADE_TOTAL = 12,
    TIME = 21, TIME_TOTAL = 22,
    DISTANCE = 31, DISTANCE_TOTAL = 32,
    PERI = 41, PERI_TOTAL = 42,
    THREE_ENDLESS = 51, THREE_ENDLESS_TOTAL = 52,
    FREE = 61, FREE_TOTAL = 62,
    THREE = 71, THREE_TOTAL = 72,
    REVERSE = 81, REVERSE_TOTAL = 82,
    DUNK_NUM = 91, DUNK_SCORE = 92,
    LEVEL_PASS = 101,
    GOAL_NUM = 111, REVIVE_NUM = 116,
    LUCKY_GOAL_NUM = 201, LUCKY_TRY_NUM = 202,
    LONG_GOAL_NUM = 203, LONG_TRY_NUM = 204,
    PYRAMID_GOAL_NUM = 211, PYRAMID_TRY_NUM = 212,
    STAIR_GOAL_NUM = 221, STAIR_TRY_NUM = 222,
    BUY_PLAYER = 301, BUY_UPGRADE = 302,
};

// Enums other modules own but the tables carry. The aim meter's type (AimMeter.OpType), the
// shooting camera position (AdaptiveCamera.ShootCamPosType) and the script host's run mode.
enum class OpType : int32_t { Swipe = 1, Hold = 2 };
enum class ShootCamPosType : int32_t {
    LEFT = 0, MIDDLE = 1, RIGHT = 2, LEFT_LOW = 3, RIGHT_LOW = 4, MIDDLE_HIGH = 5, LEFT_HIGH = 6,
    RIGHT_HIGH = 7, BOARD = 10, BOARD_UNDER = 11
};
enum class RunMode : int32_t { DEV = 1, DEBUG = 2, PRODUCT = 3 };

}  // namespace swish
