#pragma once
// PanelLevelComplete: the result panel of every ended campaign attempt, passed or failed. It
// animates the stars won, plays the verdict clip, shows the score breakdown (dunk levels) or the
// per-rack statistics, the gems won, the next-level or the restart button and, on a first pass,
// the progress towards the gift of every fifth level. It only shows: the rewards, the gift
// included, were booked by the round controller before it opens. Main thread only.
#include "src/modes/rack_stat_data.h"

#include "engine/core/component.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"

#include <cstdint>
#include <vector>

namespace engine {
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine

namespace swish {

class PanelLevelComplete : public engine::Component {
public:
    static constexpr int32_t GIFT_CYCLE = 5;      // levels
    static constexpr float GIFT_FILL_SECONDS = 2;  // scaled

    engine::Ref<engine::GameObject> buttonNext, buttonRestart;
    std::vector<engine::Ref<engine::GameObject>> stars;  // three, each with the animator state "Appear"
    int32_t _star = 0;
    engine::Ref<engine::GameObject> rackStatNode, statNode, scoresNode;
    engine::Ref<engine::Text> scoreText, scoreComboText, scoreClearText, scoreTimeText, scoreTotalText, gemText;
    engine::Ref<engine::GameObject> giftNode, giftCheck;
    engine::Ref<engine::Image> giftProgress;
    engine::Ref<engine::Text> giftText;
    engine::Ref<engine::Transform> statTransL, statTransR;
    float firstStarDelay = 0.3f;  // scaled seconds
    float starDelay = 0.8f;

    // Fills and animates the panel from the round controller's result.
    void Show(int32_t star, const std::vector<RackStatData>& rackStats, int32_t comboBonus, int32_t clearBonus,
              int32_t timeBonus);
    void SwitchScoresNode();

    void Awake() override;
    void OnEnable() override;
    static void Reflect(engine::ClassBuilder<PanelLevelComplete>& c);

private:
    engine::Routine StarAfter(int32_t index, float seconds);
    engine::Routine SoundAfterReal(std::string clip, float seconds);
    engine::Routine GiftProgress(float waitSeconds);
    bool IsDunkLevel() const;
    bool enabledOnce_ = false;
};

}  // namespace swish
