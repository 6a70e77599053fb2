/*
 * Dresses and turns the preview ball. A selection from the bus and the first Start both go through
 * UpdateBall, which looks the material up by ball id; Update does the turning on its own.
 */
#include "src/shop/shop_balls.h"

#include "src/config/orvo_game_config.h"
#include "src/data/data_dress_use.h"
#include "src/shop/shop_bus.h"
#include "src/shop/store_layer_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/time/time.h"
#include "engine/view/material.h"
#include "engine/view/renderer.h"

namespace swish {

void ShopBalls::UpdateBall(int32_t id) {
    const OrvoGameConfig* cfg = OrvoGameConfig::instance.get();
    engine::Renderer* renderer = ball ? ball->GetComponent<engine::Renderer>() : nullptr;
    // Ids count from 1: with 8 materials, 1 to 8 pass. A bag without "id" gives 0, which stops
    // here and leaves the ball as it was.
    if (!cfg || !renderer || id < 1 || id > static_cast<int32_t>(cfg->ballMaterials.size())) {
        engine::Log::Info("ShopBalls.UpdateBall {0}: no material", id);
        return;
    }
    auto mat = std::dynamic_pointer_cast<engine::Material>(cfg->ballMaterials[static_cast<std::size_t>(id - 1)]);
    // An entry that is not an engine::Material casts to null and leaves the ball's material in
    // place.
    if (mat && renderer->sharedMaterial() != mat) renderer->SetSharedMaterial(mat);
}

void ShopBalls::OnSelect(const GenericDictionary& bag) { UpdateBall(bag.GetValueInt("id", 0)); }

void ShopBalls::OnEnable() {
    shop::Listen(true, NotificationCenter::SHOP_SELECT, DelegateNoti(this, &ShopBalls::OnSelect));
}

void ShopBalls::Start() { UpdateBall(DataDressUse::getInstance().getDress(DressType::BALL, 0)); }

void ShopBalls::Update() {
    if (ball) ball->transform()->Rotate({TURN_DEGREES_PER_SECOND * engine::Time::deltaTime(), 0, 0});
}

void ShopBalls::OnDisable() {
    // Built from the same object and method as in OnEnable, so it names the same registration.
    shop::Listen(false, NotificationCenter::SHOP_SELECT, DelegateNoti(this, &ShopBalls::OnSelect));
}

void ShopBalls::Reflect(engine::ClassBuilder<ShopBalls>& c) {
    c.base<engine::Component>()
        .field("ball", &ShopBalls::ball)
        .field("storeMgr", &ShopBalls::storeMgr)
        .method("UpdateBall", &ShopBalls::UpdateBall);
}

}  // namespace swish
