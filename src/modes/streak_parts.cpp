/*
 * Adds up streak points with their popup text and shows the lost-balls label, keeping no state of
 * its own.
 */
#include "src/modes/streak_parts.h"

#include "src/game/ball.h"
#include "src/main/status_widgets.h"

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"

namespace swish {

std::string StreakGoal::Add(int32_t& comboScore, const BallResultData& rData) {
    comboScore += static_cast<int32_t>(rData.distance);
    // Built before the height is added: from 10, a money ball with distance 7.9 and height 4.6
    // shows "+17" and "+4", and comboScore ends at 21.
    std::string popup = "+" + std::to_string(comboScore);
    if (rData.special) {
        const auto height = static_cast<int32_t>(rData.maxHeight);
        comboScore += height;
        popup += "\n+" + std::to_string(height);
    }
    return popup;
}

void ShowLostBalls(SubBallsCount* label, int32_t lost, bool withNumber) {
    if (!label) return;
    label->gameObject()->SetActive(true);
    if (auto* anim = label->GetComponent<engine::Animator>()) anim->Play("SubBallCount", 0, 0);
    if (withNumber) label->setNum(lost);
}

}  // namespace swish
