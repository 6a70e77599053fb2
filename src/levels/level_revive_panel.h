#pragma once
// LevelRevivePanel: the campaign's revive panel content (the title of the limit that ended the
// attempt and the level's limits). Partly built: the scene controller calls Show when it shows a
// revive panel that carries one; the campaign issue fills it.
#include "engine/core/component.h"
#include "engine/core/meta.h"

namespace swish {

class LevelRevivePanel : public engine::Component {
public:
    void Show();
    static void Reflect(engine::ClassBuilder<LevelRevivePanel>& c) {
        c.base<engine::Component>().method("Show", &LevelRevivePanel::Show);
    }
};

}  // namespace swish
