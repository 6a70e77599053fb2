#pragma once
// EventController: the analytics reporter. Each operation sends one custom event with a fixed
// name and a few named parameters (texts and 32-bit integers) to the platform's analytics
// service and writes one log line; nothing is waited for or read back. One instance for the
// whole run, kept across scene loads; a second one destroys itself.
#include "engine/core/component.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"
#include "engine/core/value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace swish {

class EventController : public engine::Component {
public:
    using Params = std::vector<std::pair<std::string, engine::Value>>;

    static inline engine::Ref<EventController> instance;

    // "arcade", "time", ... for the single modes 9901-9907; "" for every other code.
    static std::string levelCodeToName(int32_t levelCode);

    void levelStart(int32_t levelCode);
    void levelEnd(int32_t levelCode);
    void levelRevive(int32_t level, int32_t cnt);
    void adInterLevelEnd(int32_t level, int32_t res);
    void openLevelViaLockedPanel(int32_t lockedLevel);
    void loginFail(const std::string& type);
    // "open_ui_<ui>" with `param` as given for "levels", "main", "shop"; else "open_ui" with
    // `param` (a new one when none) and "ui" = ui, replacing any "ui" already there.
    void openUI(const std::string& ui, std::optional<Params> param = std::nullopt);
    void openMoreGames();
    void openGetBoosterPanel(int32_t id);
    void adFailToLoad(const std::string& name, int32_t cnt);
    void rewardAdTouch(const std::string& name);
    void rewardAdCantWatch(const std::string& name);
    void rewardAdComplete(const std::string& name);
    void bannerAd(const std::string& name);
    void popLuckShot();
    void minigameCorrection(const std::string& name);
    void updateRemind(const std::string& name, const std::string& version);
    void ReturnViaNoti(const std::string& title);
    void AchieveGoto(const std::string& type);
    void ChallengeGoto(const std::string& type, int32_t cfgId);
    // The rate popup's answer (act: 0 rate, 1 later, 2 never); a rating of 3 stars or fewer
    // is thanked with a message dialog.
    void RateUsCb(int32_t act, int32_t star);

    void Awake() override;
    void OnDestroy() override;
    static void Reflect(engine::ClassBuilder<EventController>& c);

private:
    static void Send(const std::string& name, Params params = {});
};

}  // namespace swish
