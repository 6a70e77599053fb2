#pragma once
// GemNode and CoinNode: the gem and coin balances at the top of a screen. They show DataPlayer's
// displayed balance whenever it changes ("gem_display_change", "coin_display_change") and tell
// other code where their icon is (the static `instance`), so flying gems and coins aim at it.
#include "engine/core/component.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
}

namespace swish {

class GenericDictionary;

class GemNode : public engine::Component {
public:
    static inline engine::Ref<GemNode> instance;
    engine::Ref<engine::GameObject> iconGem;  // target of flying gems
    engine::Ref<engine::GameObject> textGem;
    void Refresh(float delay);
    void NotifyGemChange(const GenericDictionary& bag);
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    static void Reflect(engine::ClassBuilder<GemNode>& c);
};

class CoinNode : public engine::Component {
public:
    static inline engine::Ref<CoinNode> instance;
    engine::Ref<engine::GameObject> textCoin;
    engine::Ref<engine::GameObject> iconCoin;  // target of flying coins
    void Refresh(float delay);
    void NotifyCoinChange(const GenericDictionary& bag);
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    static void Reflect(engine::ClassBuilder<CoinNode>& c);
};

}  // namespace swish
