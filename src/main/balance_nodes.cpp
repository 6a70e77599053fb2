/*
 * Shows the gem and coin balances and counts to the new value when an event reports a change. Both
 * widgets run through the same free functions and differ in the BalanceKind they pass, which picks
 * the balances and the delay. Enabling goes through ShowOnEnable, which sets a counter at once;
 * events and outside calls go through Refresh to RefreshBalance, which starts DelayedCount. A text
 * object without a CountingNumber gets the balance written straight in.
 */
#include "src/main/balance_nodes.h"

#include "src/common/notification_center.h"
#include "src/data/data_player.h"
#include "src/main/counting_number.h"

#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/ui/graphic.h"

#include <cstdint>
#include <string>

namespace swish {

namespace {

// What tells the two balance widgets apart.
struct BalanceKind {
    const char* className;      // "GemNode" / "CoinNode": the log lines' prefix
    float eventDelay;           // seconds of real time between the event and the count
    // Functions, not values: each reads DataPlayer at the moment a balance is needed, and nothing
    // is read while the constants are built.
    int64_t (*plainBalance)();  // shown by a text without a counter
    int64_t (*countTarget)();   // where a counter counts to
    int64_t (*startBalance)();  // what a counter shows when the widget is enabled
};

constexpr float kCountSeconds = 1;  // every balance count lasts this long

DataPlayer& Player() { return DataPlayer::getInstance(); }

// A gem counter both starts from and counts to numGemDisplay, while a plain text shows numGem.
const BalanceKind kGem{"GemNode", 0, [] { return Player().numGem; }, [] { return Player().numGemDisplay; },
                       [] { return Player().numGemDisplay; }};
// With numCoinDisplay 100 and numCoin 150, a counter shows 100 on enabling; an event then waits 1
// s and counts to 150 over another second.
const BalanceKind kCoin{"CoinNode", 1, [] { return Player().numCoin; }, [] { return Player().numCoin; },
                        [] { return Player().numCoinDisplay; }};

CountingNumber* CounterOf(engine::GameObject* text) { return text ? text->GetComponent<CountingNumber>() : nullptr; }

// Holds the counter by Ref because the object may be destroyed during the wait. kind is a bare
// pointer and must outlive the routine; kGem and kCoin do, being namespace constants.
engine::Routine DelayedCount(engine::Ref<CountingNumber> counter, float delay, const BalanceKind* kind) {
    if (delay > 0) co_await engine::WaitRealSeconds(delay);
    // The target is read after the wait, so a balance changed in the meantime is the one counted
    // to.
    if (CountingNumber* c = counter.get()) c->ChangeTo(static_cast<float>(kind->countTarget()), kCountSeconds);
}

// The refresh both widgets share.
void RefreshBalance(engine::Component& self, engine::GameObject* text, float delay, const BalanceKind& kind) {
    CountingNumber* counter = CounterOf(text);
    // This test comes before the active check: a plain text is written even on an inactive widget,
    // and the delay does not apply to it.
    if (!counter) {
        if (auto* t = text ? text->GetComponent<engine::Text>() : nullptr) t->text = std::to_string(kind.plainBalance());
        return;
    }
    // No count starts while the widget is hidden; ShowOnEnable sets the counter at the next
    // enabling.
    if (!self.gameObject()->activeInHierarchy()) {
        engine::Log::Info("{0}.Refresh Not Active", kind.className);
        return;
    }
    engine::Log::Info("{0}.Refresh", kind.className);
    // Each call starts a routine of its own and cancels none before it.
    self.StartRoutine(DelayedCount(engine::Ref<CountingNumber>(counter), delay, &kind));
}

// On enabling: a counter shows the start balance without counting; a plain text refreshes.
void ShowOnEnable(engine::Component& self, engine::GameObject* text, const BalanceKind& kind) {
    if (CountingNumber* counter = CounterOf(text)) counter->SetOriginValue(static_cast<float>(kind.startBalance()));
    else RefreshBalance(self, text, 0, kind);
}

}  // namespace

// ---- GemNode ----

void GemNode::Awake() {
    // Registered from Awake to OnDestroy, not per enabling, so a disabled widget still listens and
    // RefreshBalance decides what to do.
    NotificationCenter::getInstance().Register(NotificationCenter::GEM_DISPLAY_CHANGE,
                                               DelegateNoti(this, &GemNode::NotifyGemChange));
}

void GemNode::OnDestroy() {
    NotificationCenter::getInstance().UnRegister(NotificationCenter::GEM_DISPLAY_CHANGE,
                                                 DelegateNoti(this, &GemNode::NotifyGemChange));
}

void GemNode::OnEnable() {
    engine::Log::Info("GemNode.OnEnable");
    instance = this;
    ShowOnEnable(*this, textGem.get(), kGem);
}

void GemNode::OnDisable() {
    engine::Log::Info("GemNode.OnDisable");
    // Another GemNode enabled later may have taken instance over, so it is cleared only while it
    // still points here.
    if (instance.get() == this) instance = nullptr;
    StopAllRoutines();
}

void GemNode::Refresh(float delay) { RefreshBalance(*this, textGem.get(), delay, kGem); }

void GemNode::NotifyGemChange(const GenericDictionary&) { Refresh(kGem.eventDelay); }

void GemNode::Reflect(engine::ClassBuilder<GemNode>& c) {
    c.base<engine::Component>()
        .field("iconGem", &GemNode::iconGem)
        .field("textGem", &GemNode::textGem)
        .method("Refresh", &GemNode::Refresh)
        .staticField("instance", &GemNode::instance);
}

// ---- CoinNode ----

void CoinNode::Awake() {
    NotificationCenter::getInstance().Register(NotificationCenter::COIN_DISPLAY_CHANGE,
                                               DelegateNoti(this, &CoinNode::NotifyCoinChange));
}

void CoinNode::OnDestroy() {
    NotificationCenter::getInstance().UnRegister(NotificationCenter::COIN_DISPLAY_CHANGE,
                                                 DelegateNoti(this, &CoinNode::NotifyCoinChange));
}

void CoinNode::OnEnable() {
    instance = this;
    ShowOnEnable(*this, textCoin.get(), kCoin);
}

void CoinNode::OnDisable() {
    if (instance.get() == this) instance = nullptr;
    // Drops a count still waiting out its delay; the next enabling shows numCoinDisplay again.
    StopAllRoutines();
}

void CoinNode::Refresh(float delay) { RefreshBalance(*this, textCoin.get(), delay, kCoin); }

// The 1 s delay belongs to the event; a direct caller of Refresh passes its own.
void CoinNode::NotifyCoinChange(const GenericDictionary&) { Refresh(kCoin.eventDelay); }

void CoinNode::Reflect(engine::ClassBuilder<CoinNode>& c) {
    c.base<engine::Component>()
        .field("textCoin", &CoinNode::textCoin)
        .field("iconCoin", &CoinNode::iconCoin)
        .method("Refresh", &CoinNode::Refresh)
        .staticField("instance", &CoinNode::instance);
}

}  // namespace swish
