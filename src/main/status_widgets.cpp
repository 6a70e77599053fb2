/*
 * Drives small display widgets from shared game state. NickName redraws when it is enabled and on
 * each nickname notification, while NetStatus looks at the network session every frame and
 * ButtonWatchAd polls the advertisement service once per step. StarNode and SubBallsCount get
 * their display from calls to ShowStar and setNum.
 */
#include "src/main/status_widgets.h"

#include "src/common/common_util.h"
#include "src/common/notification_center.h"
#include "src/data/data_player.h"
#include "src/shop/ad_controller.h"

#include "engine/core/game_object.h"
#include "engine/time/time.h"
#include "engine/ui/graphic.h"

#include <string>

namespace swish {

// ---- NickName ----

void NickName::Refresh() {
    if (auto* t = GetComponent<engine::Text>()) t->text = DataPlayer::getInstance().Uname();
}

void NickName::Notify(const GenericDictionary&) { Refresh(); }

void NickName::OnEnable() {
    NotificationCenter::getInstance().Register(NotificationCenter::CHANGE_NICKNAME, DelegateNoti(this, &NickName::Notify));
    // Picks up a change made while this was disabled and not registered.
    Refresh();
}

void NickName::OnDisable() {
    NotificationCenter::getInstance().UnRegister(NotificationCenter::CHANGE_NICKNAME,
                                                 DelegateNoti(this, &NickName::Notify));
}

void NickName::Reflect(engine::ClassBuilder<NickName>& c) {
    c.base<engine::Component>().method("Refresh", &NickName::Refresh);
}

// ---- NetStatus ----

void NetStatus::SetObjActive(const std::vector<engine::GameObject*>& objs, engine::GameObject* chosen) {
    for (engine::GameObject* go : objs) CommonUtil::SetActiveIfNeccessary(go, go == chosen);
}

NetStatus::Indicator NetStatus::Choose(NetworkStatus status, bool isSync) {
    if (status == NetworkStatus::Loggedin && isSync) return Indicator::Connected;
    if (status == NetworkStatus::Connecting) return Indicator::Connecting;
    return Indicator::Disconnected;
}

NetStatus::Indicator NetStatus::Current() const {
    const NetworkManagerC* net = NetworkManagerC::instance.get();
    return net ? Choose(net->status(), net->isSync) : Indicator::Disconnected;
}

void NetStatus::Update() {
    engine::GameObject* objs[] = {objConnecting.get(), objConnected.get(), objDisconnected.get()};
    // The enum value is the array index, so the order in objs must match Indicator: Connecting 0,
    // Connected 1, Disconnected 2.
    SetObjActive({objs[0], objs[1], objs[2]}, objs[static_cast<int>(Current())]);
}

void NetStatus::Reflect(engine::ClassBuilder<NetStatus>& c) {
    c.base<engine::Component>()
        .field("objConnecting", &NetStatus::objConnecting)
        .field("objConnected", &NetStatus::objConnected)
        .field("objDisconnected", &NetStatus::objDisconnected);
}

// ---- StarNode ----

void StarNode::Awake() {
    // Switches off the image alone, not the object. A ShowStar call made before this runs is
    // undone.
    if (star) star->SetEnabled(false);
}

void StarNode::ShowStar() {
    if (star) star->SetEnabled(true);
}

void StarNode::Reflect(engine::ClassBuilder<StarNode>& c) {
    c.base<engine::Component>().field("star", &StarNode::star).method("ShowStar", &StarNode::ShowStar);
}

// ---- SubBallsCount ----

void SubBallsCount::setNum(int32_t num) {
    if (!textNum) return;
    // Zero takes the first branch and shows "-0".
    textNum->text = num >= 0 ? "-" + std::to_string(num) : std::to_string(num);
}

void SubBallsCount::Reflect(engine::ClassBuilder<SubBallsCount>& c) {
    c.base<engine::Component>().field("textNum", &SubBallsCount::textNum).method("setNum", &SubBallsCount::setNum);
}

// ---- ButtonWatchAd ----

void ButtonWatchAd::OnEnable() {
    // loadingDotsShowNum is not reset, so the dots go on from the count they had reached.
    lastShowTimeMs = 0;
    timeMs = 0;
    HideAll();
}

void ButtonWatchAd::Update() {
    // The cast drops the fraction: a frame of 16.7 ms adds 16, and at that rate the first step
    // comes on frame 63, when timeMs is 1008.
    timeMs += static_cast<int32_t>(engine::Time::deltaTime() * 1000);
    if (timeMs > lastShowTimeMs + STEP_MS) Step();
}

void ButtonWatchAd::Step() {
    lastShowTimeMs = timeMs;
    HideAll();
    // With an advertisement ready the dots stay hidden and the count keeps its value; the next
    // step asks again.
    if (const AdController* ads = AdController::instance.get(); ads && ads->isRewardedAdLoaded()) return;
    const int32_t dots = static_cast<int32_t>(loadingDots.size());
    for (int32_t i = 0; i < loadingDotsShowNum && i < dots; ++i)
        if (engine::GameObject* d = loadingDots[static_cast<std::size_t>(i)].get()) d->SetActive(true);
    // With three dots the steps show 1, 2, 3, 0 and then 1 again. The + 1 also keeps the divisor
    // above zero for an empty list.
    loadingDotsShowNum = (loadingDotsShowNum + 1) % (dots + 1);
}

void ButtonWatchAd::HideAll() {
    for (const auto& d : loadingDots)
        if (engine::GameObject* go = d.get()) go->SetActive(false);
}

void ButtonWatchAd::Reflect(engine::ClassBuilder<ButtonWatchAd>& c) {
    using B = ButtonWatchAd;
    c.base<engine::Component>()
        .field("loadingDots", &B::loadingDots)
        .field("loadingDotsShowNum", &B::loadingDotsShowNum)
        .field("lastShowTimeMs", &B::lastShowTimeMs)
        .field("timeMs", &B::timeMs)
        .constant("STEP_MS", engine::Value(static_cast<int64_t>(B::STEP_MS)));
}

}  // namespace swish
