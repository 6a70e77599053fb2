#pragma once
// What the three rank board panels share: rebuilding the rows from a cached list and bringing
// the player's own row into view at the end of the frame (after the rows have been laid out).
#include "src/data/data_player.h"
#include "src/progression/rank_row_util.h"

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/rect_transform.h"

#include <memory>
#include <vector>

namespace swish {

// Replaces the rows under content by one row per list entry, made from itemPre (local layout
// kept) and filled by its Widget. Returns the index of the last row that is the player's own,
// 0 when there is none.
template <class Widget, class Row>
int RebuildRows(engine::RectTransform* content, const std::shared_ptr<engine::Template>& itemPre,
                const std::vector<Row>& rows) {
    RemoveRows(content);
    if (!content || !itemPre) return 0;
    const int64_t me = DataPlayer::getInstance().Uid();
    int own = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        engine::GameObject* go = engine::Instantiate(itemPre, content);
        if (auto* w = go ? go->GetComponent<Widget>() : nullptr) w->InitWithData(rows[i]);
        if (rows[i].uid == me) own = static_cast<int>(i);
    }
    return own;
}

enum class ScrollAxis { X, Y };

// Sets content's local x or y at the end of the frame.
engine::Routine ScrollAtEndOfFrame(engine::Ref<engine::RectTransform> content, ScrollAxis axis, float value);

// Width or height of a viewport's rect (0 without one).
float ViewSize(engine::RectTransform* scrollView, ScrollAxis axis);

}  // namespace swish
