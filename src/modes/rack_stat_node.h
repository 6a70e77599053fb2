#pragma once
// RackStatNode: the result panel's list of racks (also on the campaign's level result panel):
// one RackStatItem row per rack, numbered from 1, each with an icon per ball (goal, goal with
// the rack's last ball, miss) centred between two markers and the rack's goal count.
#include "src/modes/rack_stat_data.h"

#include "engine/core/component.h"
#include "engine/core/math/math.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"
#include "engine/scene/resources.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace swish {

class RackStatItem : public engine::Component {
public:
    std::shared_ptr<engine::Template> goalTemplate;      // a goal
    std::shared_ptr<engine::Template> goalLastTemplate;  // a goal with the rack's last ball (the money ball)
    std::shared_ptr<engine::Template> missTemplate;
    engine::Ref<engine::GameObject> ballTrans0, ballTrans1;  // left and right limit of the icon line
    engine::Ref<engine::GameObject> ballsRoot;               // parent of the icons
    engine::Ref<engine::Text> title, goalNum;
    float offset = 80;  // largest distance between two neighbouring icons (UI units)
    engine::Vector3 ballPos0, ballPos1;  // working copies of the markers' local positions

    // Row `idx` of a rack of ballsNum balls. With fewer than 2 balls the icons keep the largest
    // spacing from the middle; balls beyond ballsNum continue the line at the same step.
    void InitWith(int32_t idx, int32_t ballsNum, const RackStatData& rackResult);

    static void Reflect(engine::ClassBuilder<RackStatItem>& c);
};

class RackStatNode : public engine::Component {
public:
    std::shared_ptr<engine::Template> rowTemplate;  // holds a RackStatItem
    engine::Ref<engine::GameObject> content;        // parent of the rows

    // Logs "RackStatNode.InitWith", removes every row and makes one per rack.
    void InitWith(const std::vector<RackStatData>& rackResults, int32_t ballsPerRack);

    static void Reflect(engine::ClassBuilder<RackStatNode>& c);
};

}  // namespace swish
