/*
 * Moves a strip of avatars by lowering its local y in each physics step, adding one whole turn
 * back when it passes the end. Build places the items and records the slot of each avatar, so it
 * must run before EndScroll can find one. After StartScroll the strip speeds up; EndScroll picks
 * the target slot, and Step then passes through Stopping and Deaccelerating to Halt. Halt snaps
 * the strip onto the slot and raises the event.
 */
#include "src/gamevs/vs_match_avatar_scroll.h"

#include "src/common/common_util.h"
#include "src/config/orvo_game_config.h"
#include "src/gamevs/vs_lobby_util.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/scene/scene_loader.h"
#include "engine/time/time.h"
#include "engine/ui/graphic.h"

#include <algorithm>
#include <cmath>

namespace swish {

namespace {
// These speed changes apply once per call of Step and are not scaled by dt, so another physics
// rate changes how long a spin-up or a stop takes.
constexpr float kStoppingStep = 20;       // speed lost per step while stopping
constexpr float kSlowStep = 10;           // speed lost per step while slowing down
constexpr float kSlowFloor = 200;         // the slowest outside the last slot
constexpr float kCreepFloor = 80;         // the slowest in the last slot
constexpr float kAccelStep = 10;          // speed gained per step while spinning
constexpr float kSlowDownBelow = 550;     // a stop starts slowing down under this speed
constexpr float kRestDistance = 20;       // the strip rests within this of its slot...
constexpr float kRestSpeed = 100;         // ...below this speed
constexpr float kMoving = 0.1f;
}  // namespace

void VsMatchAvatar::Reflect(engine::ClassBuilder<VsMatchAvatar>& c) { c.base<engine::Component>(); }

void VsMatchAvatarScroll::Start() {
    // The owner may have called Build already; a second run would only replace the strip.
    if (!built_) Build();
}

engine::GameObject* VsMatchAvatarScroll::NewItem(int32_t avatarId, int32_t slot) {
    if (!itemTemplate || !itemsNode) return nullptr;
    engine::GameObject* go = engine::Instantiate(itemTemplate, itemsNode->transform());
    if (!go) return nullptr;
    // Slots go upwards: with a grid height of 110, slot 3 sits at y 330 and is reached when the
    // strip is at -330.
    go->transform()->SetLocalPosition({0, gridHeight * static_cast<float>(slot), 0});
    go->transform()->SetLocalScale(engine::Vector3::one());
    if (auto* img = go->GetComponent<engine::Image>()) CommonUtil::ChangeAvatarSprite(img, avatarId);
    // Keeps one entry per slot. The rear copy is made for slot 0 when the list is already filled,
    // so it is not added.
    if (slot >= static_cast<int32_t>(items.size())) items.emplace_back(go);
    return go;
}

void VsMatchAvatarScroll::Build() {
    built_ = true;
    if (itemsNode) DestroyChildrenNow(itemsNode->transform());
    items.clear();
    avatarIdxes.clear();
    itemHead = NewItem(0, 0);
    int32_t slot = 0, lastId = 0;
    if (OrvoGameConfig* cfg = OrvoGameConfig::instance.get())
        for (const auto& [id, row] : cfg->avatarsCfg) {
            slot += 1;
            NewItem(row.id, slot);
            avatarIdxes[row.id] = slot;
            lastId = row.id;
        }
    if (slot > 0) {
        itemRear = NewItem(lastId, 0);
        // Replaces the slot stored in the loop. With 5 avatars, slot 5 lies at 550, a full turn,
        // which is the same place as slot 0 after wrapping.
        avatarIdxes[lastId] = 0;  // the last avatar is reached at slot 0
        // Head and rear share slot 0, so only one of them may be visible.
        if (itemRear) itemRear->SetActive(false);
    }
    totalLen = gridHeight * static_cast<float>(slot);
}

void VsMatchAvatarScroll::EndScroll(int32_t avatarId) {
    auto it = avatarIdxes.find(avatarId);
    endAvatarIdx = it == avatarIdxes.end() ? 0 : it->second;
    state = ScrollState::Stopping;
}

// Distance still to run, from 0 up to less than one turn. The strip moves towards negative y, so
// -y is the way covered. With a turn of 550, y = -440 and target slot 1 at 110, the difference is
// -330, and adding a turn gives 220. Requires totalLen above 0, which Step checks first.
float VsMatchAvatarScroll::DistanceToGo(float y) const {
    const float target = gridHeight * static_cast<float>(endAvatarIdx);
    float cur = -y;
    while (cur < 0) cur += totalLen;
    cur = std::fmod(cur, totalLen);
    float dist = target - cur;
    if (dist < 0) dist += totalLen;
    return dist;
}

void VsMatchAvatarScroll::Halt() {
    if (engine::GameObject* strip = itemsNode.get()) {
        engine::Vector3 p = strip->transform()->localPosition();
        p.y = -gridHeight * static_cast<float>(endAvatarIdx);
        strip->transform()->SetLocalPosition(p);
    }
    // State and speed are settled before the event, so a handler that calls StartScroll is not
    // overwritten.
    state = ScrollState::Stopped;
    scrollSpeed = 0;
    OnScrollStopped.Raise();
}

void VsMatchAvatarScroll::FixedUpdate() { Step(engine::Time::deltaTime()); }

void VsMatchAvatarScroll::Step(float dt) {
    engine::GameObject* strip = itemsNode.get();
    if (!strip) return;
    const bool stopping = state == ScrollState::Stopping || state == ScrollState::Deaccelerating;
    // An empty strip has no turn to measure the way by: a stop ends at once.
    if (stopping && totalLen <= 0) {
        Halt();
        return;
    }
    float y = strip->transform()->localPosition().y;
    const float dist = stopping ? DistanceToGo(y) : 0;
    if (state == ScrollState::Stopping) {
        // The floor also lifts a slower strip to 500 at once. From 1000, the speed first drops
        // under 550 after 23 steps, at 540.
        scrollSpeed = std::max(scrollSpeed - kStoppingStep, STOPPING_SPEED);
        // A strip of four slots or fewer never leaves four slots to go: half a turn serves there.
        const float lead = std::min(4 * gridHeight, totalLen / 2);
        // Waits until enough way is left to slow down in; if the slot is too near, the strip runs
        // past it first. With 10 avatars the lead is 440, with 5 it is 275.
        if (dist > lead && scrollSpeed < kSlowDownBelow) state = ScrollState::Deaccelerating;
    }
    // Not an else, so a stop that has just changed state is handled in the same step.
    if (state == ScrollState::Deaccelerating) {
        if (dist >= gridHeight) {
            // Four or more slots away, the speed is held; nearer, it falls towards 200.
            if (dist < 4 * gridHeight) scrollSpeed = std::max(scrollSpeed - kSlowStep, kSlowFloor);
        } else {
            scrollSpeed = std::max(scrollSpeed - kSlowStep, kCreepFloor);
            // Both limits must hold. Past the slot, DistanceToGo jumps to nearly a full turn, so
            // the strip has to be caught just before it.
            if (dist < kRestDistance && scrollSpeed < kRestSpeed) {
                Halt();
                return;
            }
        }
    } else if (state == ScrollState::Scroll) {
        if (scrollSpeed < scrollSpeedMax) scrollSpeed += kAccelStep;
    }
    if (scrollSpeed <= kMoving) return;
    y -= scrollSpeed * dt;
    // Slot 0 and the end of the turn coincide, so adding a turn causes no visible jump: -560
    // becomes -10 with a turn of 550. From the first wrap on, slot 0 shows the last avatar instead
    // of the head item.
    if (y < -totalLen) {
        if (itemHead) itemHead->SetActive(false);
        if (itemRear) itemRear->SetActive(true);
        y += totalLen;
    }
    engine::Vector3 p = strip->transform()->localPosition();
    p.y = y;
    strip->transform()->SetLocalPosition(p);
}

void VsMatchAvatarScroll::Reflect(engine::ClassBuilder<VsMatchAvatarScroll>& c) {
    using S = VsMatchAvatarScroll;
    c.base<engine::Component>()
        .field("itemsNode", &S::itemsNode)
        .field("itemTemplate", &S::itemTemplate)
        .field("items", &S::items)
        .field("gridHeight", &S::gridHeight)
        .field("totalLen", &S::totalLen)
        .field("itemHead", &S::itemHead)
        .field("itemRear", &S::itemRear)
        .event("OnScrollStopped", &S::OnScrollStopped)
        .field("scrollSpeedMax", &S::scrollSpeedMax)
        .field("scrollSpeed", &S::scrollSpeed)
        .field("endAvatarIdx", &S::endAvatarIdx)
        .method("StartScroll", &S::StartScroll)
        .method("EndScroll", &S::EndScroll);
}

}  // namespace swish
