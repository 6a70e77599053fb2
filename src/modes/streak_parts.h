#pragma once
// What the spot modes with a stock of balls share beside mode_parts.h: the points of a goal in a
// streak with its popup text, and the lost-balls label of a miss. Main thread only.
#include <cstdint>
#include <string>

namespace swish {

class SubBallsCount;
struct BallResultData;

struct StreakGoal {
    // comboScore grows by the goal's whole distance and, for a money ball, by its whole height;
    // the popup reads "+" and the streak points, then a line "+" and the height for a money ball.
    static std::string Add(int32_t& comboScore, const BallResultData& rData);
};

// Shows the lost-balls label and plays its "SubBallCount" animation from the start; with a
// number, the label reads "-" and it.
void ShowLostBalls(SubBallsCount* label, int32_t lost, bool withNumber = true);

}  // namespace swish
