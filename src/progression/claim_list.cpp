/*
 * Works out how far a list must scroll to show a given row and tweens it there.
 */
#include "src/progression/claim_list.h"

#include "engine/tween/tween.h"
#include "engine/ui/rect_transform.h"

#include <algorithm>

namespace swish {

float ClaimScrollTarget(int firstClaimable, int rows, float pitch, float viewHeight) {
    // With 10 rows of pitch 140 and a view of 600 the limit is 800: row 3 gives 420, row 8 gives
    // 800 instead of 1120.
    return std::min(static_cast<float>(firstClaimable) * pitch, static_cast<float>(rows) * pitch - viewHeight);
}

void TweenListTo(engine::RectTransform* content, float y) {
    if (!content) return;
    engine::Vector3 to = content->localPosition();
    to.y = y;
    engine::Tween::LocalMove(content, to, CLAIM_SCROLL_SECONDS);
}

}  // namespace swish
