#pragma once
// The display pieces of the campaign's heads-up display; they hold no rules (LevelController
// decides what they show):
// - LevelTargetsProgress with its cells TargetProgressItem: one cell per collect id of a collect
//   target with the count so far;
// - BallsCountBlock: the balls left of a miss-limited level and its minus-one marker;
// - LevelWinHint: the level-cleared banner; LevelBonusHint: the bonus-phase banner.
// Main thread only.
#include "engine/core/component.h"
#include "engine/core/math/math.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

namespace engine {
class GameObject;
class Image;
class Template;
class Text;
class Transform;
}  // namespace engine

namespace swish {

// Sets an optional object active or inactive (nothing when it is unset).
void SetObjectActive(const engine::Ref<engine::GameObject>& obj, bool on);

// A progress bar image: filled horizontally to `amount` (0..1); nothing when unset.
void SetFill(engine::Image* bar, float amount);

// The HUD's number pulse: scale 1.18, 1, 1.1, 1 over 0.2 s each; done runs at its end.
void PulseNumber(engine::Transform* t, std::function<void()> done = {});

class TargetProgressItem : public engine::Component {
public:
    engine::Ref<engine::Text> targetProgressTxt;
    engine::Ref<engine::GameObject> iconCheck;
    engine::Ref<engine::Image> iconTarget;
    int32_t _goalNum = 0;  // the required count

    // Stores the goal, shows the collect's icon and a count of 0.
    void Init(int32_t goalCode, int32_t goalNum);
    // "count/goal" below the goal, the tick from it on; pulses up to the goal, not above.
    void SetProgress(int32_t count);

    void Awake() override;
    static void Reflect(engine::ClassBuilder<TargetProgressItem>& c);
};

class LevelTargetsProgress : public engine::Component {
public:
    static constexpr float CELL_STEP = 162;    // units between cells
    static constexpr float SINGLE_SHIFT = 120; // a strip of one cell moves this far right
    static constexpr float SINGLE_WIDTH = 300; // and its background narrows to this

    engine::Ref<engine::Image> bg;
    engine::Ref<engine::GameObject> nodeTargets;
    std::shared_ptr<engine::Template> cellTemplate;
    std::map<int32_t, engine::Ref<TargetProgressItem>> _targetProgressItems;

    // One cell per entry (collect id -> required count), in the map's order.
    void InitWithTargets(const std::map<int32_t, int32_t>& collects);
    void SetProgress(int32_t collectId, int32_t count);
    // World position of that cell's icon (the origin when the strip has no such cell).
    engine::Vector3 GetItemPosition(int32_t collectId) const;

    static void Reflect(engine::ClassBuilder<LevelTargetsProgress>& c);
};

class BallsCountBlock : public engine::Component {
public:
    engine::Ref<engine::GameObject> subBall;  // minus-one marker (animator state "SubBallCount"); optional
    engine::Ref<engine::GameObject> ballIcon; // where the plus-one ball flies
    engine::Ref<engine::Text> ballCountText;

    void SetBallCount(int32_t count);
    void RunSubBallAnim();

    void Awake() override;
    static void Reflect(engine::ClassBuilder<BallsCountBlock>& c);
};

class LevelWinHint : public engine::Component {
public:
    engine::Ref<engine::Text> text;
    void Show();
    void Hide();  // fades the text; logs "LevelWinHint Show Done" when the fade ends
    static void Reflect(engine::ClassBuilder<LevelWinHint>& c);
};

class LevelBonusHint : public engine::Component {
public:
    engine::Ref<engine::Text> textTitle, textDouble;
    void Show();  // never hidden by code: it settles above the score and stays
    static void Reflect(engine::ClassBuilder<LevelBonusHint>& c);
};

}  // namespace swish
