#pragma once
// UIUtil: the reward flight in which gem or coin icons fly across the screen to a balance
// widget. Positions are world positions of interface objects on a screen-space canvas.
#include "src/config/enums.h"

#include "engine/core/math/math.h"
#include "engine/core/meta.h"

#include <cstdint>
#include <string>

namespace engine {
class GameObject;
}

namespace swish {

class UIUtil {
public:
    static constexpr float ICON_SCALE = 0.3f;
    // Logs "UIUtil.MoneyMoveAnim {0} {1}"; nothing more for num below 1. Each icon waits 0 to
    // 0.5 s, flies to dstPos in 1 s and is destroyed.
    static void MoneyMoveAnim(MoneyType moneyType, int32_t num, engine::Vector3 srcPos, engine::Vector3 dstPos,
                              engine::GameObject* parent, float scale);
    static std::string IconSpritePath(MoneyType moneyType);
    static void Reflect(engine::ClassBuilder<UIUtil>& c);
};

}  // namespace swish
