#include "src/main/ui_util.h"

#include "src/common/common_util.h"
#include "src/common/random_util.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"

#include <random>

namespace swish {

std::string UIUtil::IconSpritePath(MoneyType moneyType) {
    return moneyType == MoneyType::GEM ? "Sprites/ui/gem_icon" : "Sprites/ui/coin_icon";
}

void UIUtil::MoneyMoveAnim(MoneyType moneyType, int32_t num, engine::Vector3 srcPos, engine::Vector3 dstPos,
                           engine::GameObject* parent, float scale) {
    engine::Log::Info("UIUtil.MoneyMoveAnim {0} {1}", static_cast<int32_t>(moneyType), num);
    if (num < 1) return;
    std::uniform_real_distribution<float> wait(0, 0.5f);
    for (int32_t i = 0; i < num; ++i) {
        engine::GameObject* icon = engine::GameObject::Create("money_icon", parent ? parent->transform() : nullptr);
        auto* img = icon->AddComponent<engine::Image>();
        CommonUtil::ChangeImageSprite(img, IconSpritePath(moneyType));
        icon->transform()->SetPosition(srcPos);
        const float s = ICON_SCALE * scale;
        icon->transform()->SetLocalScale(engine::Vector3(s, s, s));
        engine::Tween::Move(icon->transform(), dstPos, 1)
            .SetDelay(wait(RandomUtil::Generator()))
            .OnComplete([ref = engine::Ref<engine::GameObject>(icon)] {
                if (ref) engine::Destroy(ref.get());
            });
    }
}

void UIUtil::Reflect(engine::ClassBuilder<UIUtil>& c) { c.staticMethod("MoneyMoveAnim", &UIUtil::MoneyMoveAnim); }

}  // namespace swish
