#pragma once
// ShopBalls: the ball page's 3D preview. It wears the material of the ball last selected
// ("shop_select" {"id"}, heard while enabled; ball id n is the configuration's ballMaterials
// entry n - 1), starts in the ball in use, and turns about its own x axis by 30 degrees per
// second of scaled time.
#include "engine/core/component.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"

#include <cstdint>

namespace engine {
class GameObject;
}

namespace swish {

class GenericDictionary;
class StoreLayerManager;

class ShopBalls : public engine::Component {
public:
    static constexpr float TURN_DEGREES_PER_SECOND = 30;

    engine::Ref<engine::GameObject> ball;  // the preview ball
    engine::Ref<StoreLayerManager> storeMgr;

    // Gives the preview that ball's material unless it wears it already.
    void UpdateBall(int32_t id);

    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    static void Reflect(engine::ClassBuilder<ShopBalls>& c);

private:
    void OnSelect(const GenericDictionary& bag);
};

}  // namespace swish
