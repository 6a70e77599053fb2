#pragma once
// GemNode and CoinNode: the gem and coin balances at the top of a screen. They count up or
// down to a new balance when DataPlayer's displayed balance changes ("gem_display_change",
// "coin_display_change", heard for the widget's whole life), and tell other code where their
// icon is (the static `instance`, the widget enabled last), so that flying gems and coins can
// aim at it. Gems count for 1 s at once; coins count for 1 s starting 1 s of real time later,
// giving the flying coins time to arrive. A text object without a CountingNumber shows the real
// balance instead, at once. A pending delayed count ends when the widget is disabled or
// destroyed. Main thread only.
#include "src/common/generic_dictionary.h"

#include "engine/core/component.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
}

namespace swish {

class GemNode : public engine::Component {
public:
    static inline engine::Ref<GemNode> instance;

    engine::Ref<engine::GameObject> iconGem;  // the gem icon: target of flying gems
    engine::Ref<engine::GameObject> textGem;  // the balance text, optionally with a CountingNumber

    // Without a counter shows numGem at once; with one (active) counts to numGemDisplay in 1 s
    // after `delay` seconds of real time; inactive it only logs "GemNode.Refresh Not Active".
    void Refresh(float delay);
    void NotifyGemChange(const GenericDictionary& bag);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    static void Reflect(engine::ClassBuilder<GemNode>& c);
};

class CoinNode : public engine::Component {
public:
    static inline engine::Ref<CoinNode> instance;

    engine::Ref<engine::GameObject> textCoin;  // the balance text, optionally with a CountingNumber
    engine::Ref<engine::GameObject> iconCoin;  // the coin icon: target of flying coins

    // As GemNode::Refresh with numCoin, "CoinNode.Refresh" and "CoinNode.Refresh Not Active".
    void Refresh(float delay);
    void NotifyCoinChange(const GenericDictionary& bag);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    static void Reflect(engine::ClassBuilder<CoinNode>& c);
};

}  // namespace swish
