/*
 * Builds the rack list of a result panel from the recorded throws. RackStatNode empties its
 * container and makes a row per rack; each RackStatItem then lays out its ball icons between two
 * markers and counts the goals. Rows are made afresh on every call, which matters because a row
 * only adds icons and never clears old ones.
 */
#include "src/modes/rack_stat_node.h"

#include "src/common/common_util.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/graphic.h"

#include <algorithm>
#include <string>

namespace swish {

using engine::GameObject;
using engine::Vector3;

void RackStatItem::InitWith(int32_t idx, int32_t ballsNum, const RackStatData& rackResult) {
    // The markers are read again on each call, since ballPos0.x is shifted below and must not
    // start from an already shifted value.
    ballPos0 = ballTrans0 ? ballTrans0->transform()->localPosition() : Vector3();
    ballPos1 = ballTrans1 ? ballTrans1->transform()->localPosition() : Vector3();
    const int32_t n = ballsNum - 1;
    // n is the number of gaps. For markers at x 0 and 400 and offset 80, 5 balls would give 400 /
    // 4 = 100, capped to 80, while 9 balls give 400 / 8 = 50. A single ball has no gap, and the
    // test avoids dividing by zero.
    const float step = n > 0 ? std::min((ballPos1.x - ballPos0.x) / static_cast<float>(n), offset) : offset;
    // Moves the first icon left of the middle by half the line's length. In the 5-ball case that
    // is 200 - 80 * 4 / 2 = 40, so the icons run from 40 to 360.
    ballPos0.x = (ballPos0.x + ballPos1.x) / 2 - step * static_cast<float>(std::max(n, 0)) / 2;
    int32_t goals = 0;
    for (std::size_t i = 0; i < rackResult.ballDatas.size(); ++i) {
        const BallStatData& b = rackResult.ballDatas[i];
        engine::Log::Info("RackStatItem.InitWith goal={0}", b.goal ? "True" : "False");
        // A miss looks the same in every place. For goals in a rack of 5, indices 0 to 3 take the
        // plain icon, and index 4 or beyond takes the last-ball one.
        const auto& tmpl = !b.goal ? missTemplate : static_cast<int32_t>(i) < n ? goalTemplate : goalLastTemplate;
        // Counted before the template test, so the total stays right even when an icon cannot be
        // made.
        goals += b.goal ? 1 : 0;
        if (!tmpl) continue;
        // The marker coordinates are applied as local positions under this parent, so the markers
        // should lie in the same local space.
        GameObject* icon = engine::Instantiate(tmpl, ballsRoot ? ballsRoot->transform() : transform());
        if (icon)
            icon->transform()->SetLocalPosition(Vector3(ballPos0.x + step * static_cast<float>(i), ballPos0.y, ballPos0.z));
    }
    if (engine::Text* t = title.get()) t->text = "Rack " + std::to_string(idx);
    if (engine::Text* t = goalNum.get()) t->text = std::to_string(goals);
}

void RackStatNode::InitWith(const std::vector<RackStatData>& rackResults, int32_t ballsPerRack) {
    engine::Log::Info("RackStatNode.InitWith");
    GameObject* parent = content ? content.get() : gameObject();
    // Runs even without a row template, in which case the list ends up empty. With no content set,
    // it is this node's own children that go.
    CommonUtil::removeAllChildren(parent);
    for (std::size_t i = 0; i < rackResults.size() && rowTemplate; ++i) {
        GameObject* row = engine::Instantiate(rowTemplate, parent->transform());
        if (!row) continue;
        if (auto* item = row->GetComponent<RackStatItem>())
            item->InitWith(static_cast<int32_t>(i) + 1, ballsPerRack, rackResults[i]);
        // Gives each row unit scale, whatever the template or the parenting left on it.
        row->transform()->SetLocalScale(Vector3(1, 1, 1));
    }
}

// ballPos0 and ballPos1 are registered too, but InitWith overwrites any value set through here.
void RackStatItem::Reflect(engine::ClassBuilder<RackStatItem>& c) {
    c.base<engine::Component>()
        .field("goalTemplate", &RackStatItem::goalTemplate)
        .field("goalLastTemplate", &RackStatItem::goalLastTemplate)
        .field("missTemplate", &RackStatItem::missTemplate)
        .field("ballTrans0", &RackStatItem::ballTrans0)
        .field("ballTrans1", &RackStatItem::ballTrans1)
        .field("ballsRoot", &RackStatItem::ballsRoot)
        .field("title", &RackStatItem::title)
        .field("goalNum", &RackStatItem::goalNum)
        .field("offset", &RackStatItem::offset)
        .field("ballPos0", &RackStatItem::ballPos0)
        .field("ballPos1", &RackStatItem::ballPos1);
}

void RackStatNode::Reflect(engine::ClassBuilder<RackStatNode>& c) {
    c.base<engine::Component>().field("rowTemplate", &RackStatNode::rowTemplate).field("content", &RackStatNode::content);
}

}  // namespace swish
