#include "src/main/balance_nodes.h"

#include "src/common/notification_center.h"
#include "src/data/data_player.h"

#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"

#include <string>

namespace swish {

namespace {
void ShowOn(const engine::Ref<engine::GameObject>& go, int64_t value) {
    if (auto* t = go ? go->GetComponent<engine::Text>() : nullptr) t->text = std::to_string(value);
}
}  // namespace

void GemNode::Awake() {
    NotificationCenter::getInstance().Register("gem_display_change", DelegateNoti(this, &GemNode::NotifyGemChange));
}
void GemNode::OnEnable() {
    instance = this;
    Refresh(0);
}
void GemNode::OnDestroy() {
    NotificationCenter::getInstance().UnRegister("gem_display_change", DelegateNoti(this, &GemNode::NotifyGemChange));
    if (instance.get() == this) instance = nullptr;
}
void GemNode::Refresh(float) { ShowOn(textGem, DataPlayer::getInstance().NumGemDisplay()); }
void GemNode::NotifyGemChange(const GenericDictionary&) { Refresh(0); }

void CoinNode::Awake() {
    NotificationCenter::getInstance().Register("coin_display_change", DelegateNoti(this, &CoinNode::NotifyCoinChange));
}
void CoinNode::OnEnable() {
    instance = this;
    Refresh(0);
}
void CoinNode::OnDestroy() {
    NotificationCenter::getInstance().UnRegister("coin_display_change", DelegateNoti(this, &CoinNode::NotifyCoinChange));
    if (instance.get() == this) instance = nullptr;
}
void CoinNode::Refresh(float) {
    const int64_t coins = DataPlayer::getInstance().NumCoinDisplay();
    ShowOn(textCoin, coins < 0 ? 0 : coins);
}
void CoinNode::NotifyCoinChange(const GenericDictionary&) { Refresh(0); }

void GemNode::Reflect(engine::ClassBuilder<GemNode>& c) {
    c.base<engine::Component>()
        .staticField("instance", &GemNode::instance)
        .field("iconGem", &GemNode::iconGem)
        .field("textGem", &GemNode::textGem)
        .method("Refresh", &GemNode::Refresh);
}
void CoinNode::Reflect(engine::ClassBuilder<CoinNode>& c) {
    c.base<engine::Component>()
        .staticField("instance", &CoinNode::instance)
        .field("textCoin", &CoinNode::textCoin)
        .field("iconCoin", &CoinNode::iconCoin)
        .method("Refresh", &CoinNode::Refresh);
}

}  // namespace swish
