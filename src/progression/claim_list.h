#pragma once
// What the achievements and challenges panels share: the scroll that brings the first claimable
// row (the first, in list order, whose claim button is shown) to the top of the list.
#include "src/progression/rank_board.h"

#include "engine/core/game_object.h"
#include "engine/core/object.h"

#include <vector>

namespace swish {

inline constexpr float CLAIM_SCROLL_SECONDS = 1.0f;

// The container's vertical position that puts row k (zero-based) at the top: k x pitch, limited
// above by rows x pitch - view height, also when that limit is below 0 (a list shorter than the
// view). Units of the UI.
float ClaimScrollTarget(int firstClaimable, int rows, float pitch, float viewHeight);
// Tweens the container's local vertical position to y over CLAIM_SCROLL_SECONDS.
void TweenListTo(engine::RectTransform* content, float y);

// Scrolls to the first row whose claim button is shown; nothing moves when there is none.
template <class Row>
void ScrollToFirstClaimable(const std::vector<engine::Ref<Row>>& rows, engine::RectTransform* content,
                            engine::RectTransform* scrollView, float pitch) {
    const int n = static_cast<int>(rows.size());
    for (int k = 0; k < n; ++k) {
        const Row* row = rows[static_cast<std::size_t>(k)].get();
        if (!row || !row->buttonClaim || !row->buttonClaim->activeSelf()) continue;
        TweenListTo(content, ClaimScrollTarget(k, n, pitch, ViewSize(scrollView, ScrollAxis::Y)));
        return;
    }
}

}  // namespace swish
