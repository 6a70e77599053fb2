#pragma once
// Clicks into the store of a live boot: the path of a live object for LiveBoot::Click, the open
// confirm dialog's confirm button, and the ball page's cell of a ball id (its `btn` a Button).
#include "tests/support/live_boot.h"

#include "src/common/dialogs.h"
#include "src/shop/ball_grid.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/selectable.h"

#include <string>

namespace swish::testing {

// "/Root/Child/..." of a live object.
inline std::string PathOf(const engine::GameObject* go) {
    std::string path;
    for (const engine::Transform* t = go->transform(); t; t = t->parent()) path = "/" + t->gameObject()->name() + path;
    return path;
}

// Taps the confirm button of the open confirm dialog; false when none is open.
inline bool ConfirmDialog(LiveBoot& game) {
    for (PanelConfirm* p : engine::FindObjectsOfType<PanelConfirm>())
        if (p->gameObject()->activeInHierarchy()) return game.Click(PathOf(p->gameObject()) + "/Frame/ButtonConfirm");
    return false;
}

inline BallGridItem* BallCell(int id) {
    for (BallGridItem* b : engine::FindObjectsOfType<BallGridItem>())
        if (b->GetId() == id) return b;
    return nullptr;
}

}  // namespace swish::testing
