/*
 * Checks the analytics reporter with a table: each row calls one reporting method, and the newest
 * recorded event is flattened to text and compared with the expected line. The event list is
 * static and shared, so the fixture empties it after creating the reporter. A separate test covers
 * what happens when a second reporter is created.
 */
#include "services_fixture.h"

#include "src/common/event_controller.h"

#include "engine/core/game_object.h"
#include "engine/platform/analytics.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace swish {
namespace {

using engine::Value;

class EventControllerTest : public testing::ServicesTest {
protected:
    EventControllerTest() {
        events = engine::GameObject::Create("EventController")->AddComponent<EventController>();
        // Runs after the component is added, so anything recorded during its creation is dropped
        // too.
        engine::Analytics::Clear();
    }
    // "name k=v k=v" of the last event.
    static std::string Last() {
        // Parameters are printed in stored order, so the comparison checks order as well as
        // content. Values that are not strings are read as integers: type "combo" and cfgId 12
        // give " type=combo cfgId=12".
        const auto& all = engine::Analytics::Events();
        if (all.empty()) return "<none>";
        std::string s = all.back().name;
        for (const auto& [k, v] : all.back().params)
            s += " " + k + "=" + (v.isString() ? v.asString() : std::to_string(v.asInt()));
        return s;
    }
    EventController* events = nullptr;
};

// Some level ids map to names, such as 9901 to arcade, while 9800 gives an empty name and is still
// sent. openUI has two forms: shop gets an event name of its own, while vs goes into the ui
// parameter of a general event. In that general form the ui argument replaces a caller's own "ui"
// entry, so "old" becomes rank_single and k=1 is kept.
TEST_F(EventControllerTest, EventsCarryTheirNamesAndParameters) {
    const struct {
        std::function<void(EventController&)> send;
        std::string expected;
    } cases[] = {
        {[](EventController& e) { e.levelStart(9901); }, "level_start name=arcade"},
        {[](EventController& e) { e.levelStart(9800); }, "level_start name="},
        {[](EventController& e) { e.levelEnd(9907); }, "level_end name=3ptr_contest"},
        {[](EventController& e) { e.levelRevive(9904, 2); }, "level_revive name=peri cnt=2"},
        {[](EventController& e) { e.adInterLevelEnd(9902, -1); }, "ad_inter_level_end name=time res=-1"},
        {[](EventController& e) { e.openLevelViaLockedPanel(9906); }, "open_level_via_locked locked_level=3ptr_endless"},
        {[](EventController& e) { e.loginFail("queryuser"); }, "login_fail type=queryuser"},
        {[](EventController& e) { e.openUI("shop"); }, "open_ui_shop"},
        {[](EventController& e) { e.openUI("vs"); }, "open_ui ui=vs"},
        {[](EventController& e) { e.openUI("rank_single", EventController::Params{{"ui", Value("old")}, {"k", Value(int64_t{1})}}); },
         "open_ui ui=rank_single k=1"},
        {[](EventController& e) { e.openUI("levels", EventController::Params{{"from", Value("home")}}); },
         "open_ui_levels from=home"},
        {[](EventController& e) { e.openMoreGames(); }, "more_games"},
        {[](EventController& e) { e.openGetBoosterPanel(3); }, "open_get_booster id=3"},
        {[](EventController& e) { e.adFailToLoad("banner", 4); }, "ad_fail_load name=banner cnt=4"},
        {[](EventController& e) { e.rewardAdTouch("booster_2"); }, "reward_ad_touch name=booster_2"},
        {[](EventController& e) { e.rewardAdCantWatch("arcade"); }, "reward_ad_cant_watch name=arcade"},
        {[](EventController& e) { e.rewardAdComplete("level"); }, "reward_ad_complete name=level"},
        {[](EventController& e) { e.bannerAd("cant"); }, "banner_ad name=cant"},
        {[](EventController& e) { e.popLuckShot(); }, "pop_luckyshot"},
        {[](EventController& e) { e.minigameCorrection("stair"); }, "stair_correction"},
        {[](EventController& e) { e.updateRemind("show", "1.2.0"); }, "update name=show version=1.2.0"},
        {[](EventController& e) { e.ReturnViaNoti("Lucky"); }, "return_via_noti title=Lucky"},
        {[](EventController& e) { e.AchieveGoto("goal"); }, "achieve_goto type=goal"},
        {[](EventController& e) { e.ChallengeGoto("combo", 12); }, "challenge_goto type=combo cfgId=12"},
        {[](EventController& e) { e.RateUsCb(1, 5); }, "rate_us act=1 star=5"},
    };
    // Compared after each call because Last() sees just the newest event. A row that sent nothing
    // would show the previous row's text and fail, as no two expected lines are equal.
    for (const auto& c : cases) {
        c.send(*events);
        EXPECT_EQ(Last(), c.expected);
    }
    // These two calls also write a log line; it is checked after the loop, since the log still
    // holds what earlier rows wrote.
    EXPECT_TRUE(world().log().Contains("EventController.adFailToLoad banner 4"));
    EXPECT_TRUE(world().log().Contains("EventController.bannerAd cant"));
}

TEST_F(EventControllerTest, ASecondReporterDestroysItself) {
    engine::GameObject::Create("Second")->AddComponent<EventController>();
    // The surplus reporter's object is gone only after a frame has passed.
    world().Frame();
    EXPECT_EQ(EventController::instance.get(), events);
    EXPECT_EQ(engine::GameObject::Find("Second"), nullptr);
}

}  // namespace
}  // namespace swish
