#pragma once
// LevelGridItem: one cell of the level select's grid. initGrid fills it for a level code (day n,
// night 1000 + n): a passed level shows its stars (white up to the record's count, the rest dim),
// an open one three dim stars, a locked one its lock. Pressing an open cell enters the level;
// pressing a locked one shakes the lock and enters nothing. Main thread only.
#include "engine/core/component.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"
#include "engine/tween/tween.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace swish {

class LevelConfig;

class LevelGridItem : public engine::Component {
public:
    static constexpr float SHAKE_DEGREES = 6;    // the lock swings to +6, -6, then 0 about z
    static constexpr float SHAKE_STEP_SECONDS = 0.2f;

    // ---- set in the scene ----
    std::vector<engine::Ref<engine::GameObject>> starImages;  // the three stars (each an Image)
    engine::Ref<engine::GameObject> trophyImage;
    engine::Ref<engine::GameObject> lockImage;
    engine::Ref<engine::Image> modeIcon;  // dunk mark
    engine::Ref<engine::Text> levelText;  // the level number (code mod 1000)
    engine::Ref<engine::GameObject> nodeHard;
    engine::Ref<engine::Button> btn;  // read by nothing; its click is bound to PressButton

    // ---- state ----
    int32_t _level = 0;                     // the cell's level code
    std::shared_ptr<LevelConfig> _levelCfg;  // its configuration row
    bool _enabled = false;                  // the level may be entered

    void initGrid(std::shared_ptr<LevelConfig> levelCfg, int32_t level);
    void PressButton();

    static void Reflect(engine::ClassBuilder<LevelGridItem>& c);

private:
    bool IsOpen() const;
    void ShowStars(int32_t won, bool shown);
    void ShakeLock();
};

}  // namespace swish
