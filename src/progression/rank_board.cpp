/*
 * Holds the non-template half of the rank panels' scrolling: viewport size and the delayed move.
 */
#include "src/progression/rank_board.h"

namespace swish {

engine::Routine ScrollAtEndOfFrame(engine::Ref<engine::RectTransform> content, ScrollAxis axis, float value) {
    co_await engine::WaitEndOfFrame();
    // The content may have been destroyed during the wait, so the reference is tested again.
    if (!content) co_return;
    engine::Vector3 p = content->localPosition();
    (axis == ScrollAxis::X ? p.x : p.y) = value;
    content->SetLocalPosition(p);
}

float ViewSize(engine::RectTransform* scrollView, ScrollAxis axis) {
    if (!scrollView) return 0;
    const engine::Rect r = scrollView->rect();
    return axis == ScrollAxis::X ? r.width : r.height;
}

}  // namespace swish
