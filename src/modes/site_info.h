#pragma once
// SiteInfo: the heads-up panel of the shooting site in play: one BallToShoot slot per ball of
// the site (each with the ball's picture and, once judged, a check or a miss mark), a marker on
// a small court diagram at the site's place (10 units per metre: right is world z, up is world
// -x) and a progress text its callers write. A new site empties the shown slots one by one
// (0.2 s of game time each) and fills them again; the panel keeps its slots for the scene.
// SniperEntryPanel: an empty panel component with one reference.
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math/math.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"
#include "engine/scene/resources.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace swish {

struct BallResultData;

class BallToShoot : public engine::Component {
public:
    engine::Ref<engine::Image> ball;  // the ball's picture
    engine::Ref<engine::GameObject> check, miss;

    // Both marks hidden, the picture "ball/<id>".
    void Init(int32_t ballId);
    // check for a goal, else miss; the other hidden.
    void BallComplete(bool goal);
    static void Reflect(engine::ClassBuilder<BallToShoot>& c);
};

class SiteInfo : public engine::Component {
public:
    static constexpr float SLOT_SECONDS = 0.2f;  // game time per slot emptied or filled
    static constexpr float UNITS_PER_METRE = 10;

    engine::Ref<engine::GameObject> siteIndicator;   // the marker on the diagram
    std::shared_ptr<engine::Template> slotTemplate;  // one slot (a BallToShoot)
    engine::Ref<engine::GameObject> ballPos0;        // slots are placed from its local position
    engine::Ref<engine::Image> bg;                   // width follows the number of balls
    engine::Ref<engine::Text> siteProgress;          // written by the callers
    std::vector<engine::Ref<engine::GameObject>> balls;  // the slots made so far
    engine::Vector3 pos00;  // the marker's local position at creation (the diagram's origin)
    int32_t initY = 128;    // base width of the background (UI units)
    int32_t offsetY = 110;  // slot spacing for up to 5 balls (UI units)
    int32_t _siteIdx = -1;  // the site shown

    // Shows site siteIdx at world position pos with its balls' template ids; nothing for the
    // site shown (also while its re-layout still runs).
    void TryNewSite(int32_t siteIdx, engine::Vector3 pos, std::vector<int32_t> ballIds);
    // Marks the judged ball in its slot when it belongs to the site shown and the slot exists.
    void ballComplete(const BallResultData& rData, bool goal);
    // Slot spacing for n balls: offsetY, less 15 n - 75 from 6 balls on.
    int32_t Spacing(int32_t n) const { return n >= 6 ? offsetY - (15 * n - 75) : offsetY; }

    void Awake() override;
    static void Reflect(engine::ClassBuilder<SiteInfo>& c);

private:
    engine::Routine Relayout(engine::Vector3 pos, std::vector<int32_t> ballIds);
};

class SniperEntryPanel : public engine::Component {
public:
    engine::Ref<engine::GameObject> limitNode;
    static void Reflect(engine::ClassBuilder<SniperEntryPanel>& c) {
        c.base<engine::Component>().field("limitNode", &SniperEntryPanel::limitNode);
    }
};

}  // namespace swish
