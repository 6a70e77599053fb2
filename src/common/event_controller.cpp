/*
 * Turns game moments into analytics events. The reporting methods build a list of name and value
 * pairs and end in Send, which logs the event and hands the list to the analytics service. Level
 * events first pass their code through levelCodeToName, so a mode name travels instead of a
 * number. Awake and OnDestroy look after the shared instance, and Reflect registers the operations
 * by name, with small adapters where the arguments need converting.
 */
#include "src/common/event_controller.h"

#include "src/common/ui_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/platform/analytics.h"

#include <algorithm>

namespace swish {

using engine::Value;

// The first controller to wake claims the instance. A later one destroys its own game object and
// returns before the assignment, so it neither replaces the first nor is kept across loads.
void EventController::Awake() {
    if (instance && instance.get() != this) {
        engine::Destroy(gameObject());
        return;
    }
    instance = this;
    // The root is kept, not just this object, so a controller nested under a parent survives
    // together with its whole hierarchy.
    engine::KeepAcrossLoads(transform()->root()->gameObject());
}

void EventController::OnDestroy() {
    // A duplicate is destroyed while instance still refers to the first controller; clearing
    // without this test would drop the live one.
    if (instance.get() == this) instance = nullptr;
}

// Callers send the result unchecked, so a code outside the table still makes an event:
// levelStart(3) sends "level_start" with an empty name.
std::string EventController::levelCodeToName(int32_t levelCode) {
    switch (levelCode) {
        case 9901: return "arcade";
        case 9902: return "time";
        case 9903: return "distance";
        case 9904: return "peri";
        case 9905: return "free";
        case 9906: return "3ptr_endless";
        case 9907: return "3ptr_contest";
        default: return "";
    }
}

void EventController::Send(const std::string& name, Params params) {
    // The size has to be read before the next line moves the list away.
    engine::Log::Info("EventController.Send {0} ({1} params)", name, params.size());
    engine::Analytics::LogEvent(name, std::move(params));
}

void EventController::levelStart(int32_t levelCode) { Send("level_start", {{"name", Value(levelCodeToName(levelCode))}}); }
void EventController::levelEnd(int32_t levelCode) { Send("level_end", {{"name", Value(levelCodeToName(levelCode))}}); }

void EventController::levelRevive(int32_t level, int32_t cnt) {
    Send("level_revive", {{"name", Value(levelCodeToName(level))}, {"cnt", Value(int64_t{cnt})}});
}

void EventController::adInterLevelEnd(int32_t level, int32_t res) {
    Send("ad_inter_level_end", {{"name", Value(levelCodeToName(level))}, {"res", Value(int64_t{res})}});
}

void EventController::openLevelViaLockedPanel(int32_t lockedLevel) {
    Send("open_level_via_locked", {{"locked_level", Value(levelCodeToName(lockedLevel))}});
}

void EventController::loginFail(const std::string& type) { Send("login_fail", {{"type", Value(type)}}); }

void EventController::openUI(const std::string& ui, std::optional<Params> param) {
    if (ui == "levels" || ui == "main" || ui == "shop") {
        Send("open_ui_" + ui, param ? std::move(*param) : Params{});
        return;
    }
    Params p = param ? std::move(*param) : Params{};
    // The first "ui" entry is overwritten in place, otherwise one is appended. For ui "bag", {ui:
    // x, from: main} becomes {ui: bag, from: main}, and {from: main} becomes {from: main, ui:
    // bag}.
    auto it = std::find_if(p.begin(), p.end(), [](const auto& kv) { return kv.first == "ui"; });
    if (it != p.end()) it->second = Value(ui);
    else p.emplace_back("ui", Value(ui));
    Send("open_ui", std::move(p));
}

void EventController::openMoreGames() { Send("more_games"); }
void EventController::openGetBoosterPanel(int32_t id) { Send("open_get_booster", {{"id", Value(int64_t{id})}}); }

void EventController::adFailToLoad(const std::string& name, int32_t cnt) {
    // Send logs just the event name and the number of parameters, so this line is what puts the
    // ad's name and count in the log.
    engine::Log::Info("EventController.adFailToLoad {0} {1}", name, cnt);
    Send("ad_fail_load", {{"name", Value(name)}, {"cnt", Value(int64_t{cnt})}});
}

void EventController::rewardAdTouch(const std::string& name) { Send("reward_ad_touch", {{"name", Value(name)}}); }
void EventController::rewardAdCantWatch(const std::string& name) { Send("reward_ad_cant_watch", {{"name", Value(name)}}); }
void EventController::rewardAdComplete(const std::string& name) { Send("reward_ad_complete", {{"name", Value(name)}}); }

void EventController::bannerAd(const std::string& name) {
    engine::Log::Info("EventController.bannerAd {0}", name);
    Send("banner_ad", {{"name", Value(name)}});
}

void EventController::popLuckShot() { Send("pop_luckyshot"); }
// The argument becomes part of the event name, so "dunk" sends "dunk_correction" without
// parameters.
void EventController::minigameCorrection(const std::string& name) { Send(name + "_correction"); }

void EventController::updateRemind(const std::string& name, const std::string& version) {
    Send("update", {{"name", Value(name)}, {"version", Value(version)}});
}

void EventController::ReturnViaNoti(const std::string& title) { Send("return_via_noti", {{"title", Value(title)}}); }
void EventController::AchieveGoto(const std::string& type) { Send("achieve_goto", {{"type", Value(type)}}); }

void EventController::ChallengeGoto(const std::string& type, int32_t cfgId) {
    Send("challenge_goto", {{"type", Value(type)}, {"cfgId", Value(int64_t{cfgId})}});
}

void EventController::RateUsCb(int32_t act, int32_t star) {
    Send("rate_us", {{"act", Value(int64_t{act})}, {"star", Value(int64_t{star})}});
    // The event above goes out for any answer; the thanks needs act 0 as well as a low rating. (0,
    // 3) shows the dialog, (0, 4) and (1, 2) do not, and without a UIController it is skipped.
    if (act == 0 && star <= 3) {
        if (UIController* ui = UIController::instance.get()) ui->ShowMsgDialog("Thank you for your feedback!", 0);
    }
}

void EventController::Reflect(engine::ClassBuilder<EventController>& c) {
    using E = EventController;
    c.base<engine::Component>()
        .staticField("instance", &E::instance)
        .staticMethod("levelCodeToName", &E::levelCodeToName)
        .method("levelStart", &E::levelStart)
        .method("levelEnd", &E::levelEnd)
        .method("levelRevive", &E::levelRevive)
        .method("adInterLevelEnd", &E::adInterLevelEnd)
        .method("openLevelViaLockedPanel", &E::openLevelViaLockedPanel)
        .method("loginFail", +[](E* e, std::string t) { e->loginFail(t); })
        .method("openUI", +[](E* e, std::string ui, Value param) {
            // An argument that is not a map leaves p without a value, and openUI then starts from
            // an empty list. Map entries are copied in the map's own order.
            std::optional<Params> p;
            if (param.isMap()) {
                p.emplace();
                for (const auto& [k, v] : param.map()) p->emplace_back(k, v);
            }
            e->openUI(ui, std::move(p));
        })
        .method("openMoreGames", &E::openMoreGames)
        .method("openGetBoosterPanel", &E::openGetBoosterPanel)
        .method("adFailToLoad", +[](E* e, std::string n, int32_t c) { e->adFailToLoad(n, c); })
        .method("rewardAdTouch", +[](E* e, std::string n) { e->rewardAdTouch(n); })
        .method("rewardAdCantWatch", +[](E* e, std::string n) { e->rewardAdCantWatch(n); })
        .method("rewardAdComplete", +[](E* e, std::string n) { e->rewardAdComplete(n); })
        .method("bannerAd", +[](E* e, std::string n) { e->bannerAd(n); })
        .method("popLuckShot", &E::popLuckShot)
        .method("minigameCorrection", +[](E* e, std::string n) { e->minigameCorrection(n); })
        .method("updateRemind", +[](E* e, std::string n, std::string v) { e->updateRemind(n, v); })
        .method("ReturnViaNoti", +[](E* e, std::string t) { e->ReturnViaNoti(t); })
        .method("AchieveGoto", +[](E* e, std::string t) { e->AchieveGoto(t); })
        .method("ChallengeGoto", +[](E* e, std::string t, int32_t id) { e->ChallengeGoto(t, id); })
        .method("RateUsCb", &E::RateUsCb);
}

}  // namespace swish
