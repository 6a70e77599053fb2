#pragma once
// LevelRevivePanel: the campaign's content of the shared revive panel: the title of the limit
// that ended the attempt (sites or time; none for the miss limit) and one content block for each
// limit the level has. The scene controller calls Show when it shows a revive panel carrying one.
#include "engine/core/component.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
}

namespace swish {

class LevelRevivePanel : public engine::Component {
public:
    engine::Ref<engine::GameObject> titleTime, titleBall, contentTime, contentSite;

    void Show();
    static void Reflect(engine::ClassBuilder<LevelRevivePanel>& c);
};

}  // namespace swish
