#pragma once
// VsMatchAvatarScroll: the avatar roulette of the match-making panel. A strip of avatar items,
// one slot of `gridHeight` local units each (slot 0, then one per row of AvatarsData), runs
// downwards and wraps every `totalLen`; the last avatar has a second copy at slot 0 (shown once
// the strip has wrapped), so stopping on it rests at slot 0. EndScroll(avatarId) slows it down
// to rest exactly on that avatar's slot and raises OnScrollStopped once. It moves in the physics
// step; speeds are local units per second.
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"
#include "engine/scene/resources.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace engine {
class GameObject;
}

namespace swish {

// Marks the roulette's item template.
class VsMatchAvatar : public engine::Component {
public:
    static void Reflect(engine::ClassBuilder<VsMatchAvatar>& c);
};

class VsMatchAvatarScroll : public engine::Component {
public:
    enum class ScrollState : int32_t { Stopped = 0, Scroll = 1, Stopping = 2, Deaccelerating = 3 };

    static constexpr float DEFAULT_GRID_HEIGHT = 110;
    static constexpr float DEFAULT_SPEED_MAX = 1000;
    static constexpr float STOPPING_SPEED = 500;  // the slowest a stop runs before its slow-down

    engine::Ref<engine::GameObject> itemsNode;  // the strip
    std::shared_ptr<engine::Template> itemTemplate;  // carries a VsMatchAvatar and an Image
    std::vector<engine::Ref<engine::GameObject>> items;  // slot 0, then one per avatar
    std::map<int32_t, int32_t> avatarIdxes;  // avatar id -> slot
    float gridHeight = DEFAULT_GRID_HEIGHT;
    float totalLen = 0;  // one turn of the strip
    engine::Ref<engine::GameObject> itemHead, itemRear;
    engine::Event<> OnScrollStopped;
    ScrollState state = ScrollState::Stopped;
    float scrollSpeedMax = DEFAULT_SPEED_MAX;
    float scrollSpeed = 0;
    int32_t endAvatarIdx = 0;

    void StartScroll() { state = ScrollState::Scroll; }
    // Stops on the avatar's slot (slot 0 for an avatar not on the strip).
    void EndScroll(int32_t avatarId);
    // Builds the strip from the avatar table (also done when the roulette first becomes active).
    void Build();
    // One physics step of `dt` seconds.
    void Step(float dt);

    void Start() override;
    void FixedUpdate() override;
    static void Reflect(engine::ClassBuilder<VsMatchAvatarScroll>& c);

private:
    engine::GameObject* NewItem(int32_t avatarId, int32_t slot);
    float DistanceToGo(float y) const;
    void Halt();
    bool built_ = false;
};

}  // namespace swish
