// The advertisement service and the appliers end to end: the live boot (boot.scene against the
// in-process development servers, the manual clock held while I/O is under way) over a data
// folder the player left with paint 3 of pole 1 and clothes 2 of player 1. The boot starts the
// service and its four units; then a fixture scene (tests/fixtures/shop: a pole, a figure and a
// button bound in the scene file to a caller that follows the rewarded protocol) is entered and
// its button clicked twice.
#include "rewarded_caller.h"
#include "tests/support/live_boot.h"

#include "src/data/data_bplayer.h"
#include "src/data/data_pole_dress.h"
#include "src/data/db_controller.h"
#include "src/shop/ad_controller.h"
#include "src/shop/bplayer_select.h"
#include "src/shop/pole_colors_config.h"

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/platform/analytics.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/scene_manager.h"
#include "engine/view/renderer.h"
#include "engine/view/skinned_mesh_renderer.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <fstream>

namespace shop_test {
namespace {

using swish::AdController;
using swish::testing::LiveBoot;

// What the player left in the data folder, written through the stores as a run would.
void LeaveSavedState(const std::filesystem::path& data) {
    ASSERT_TRUE(swish::DBController::Open(data));
    ASSERT_TRUE(swish::DBController::initTables());
    ASSERT_TRUE(swish::DataPoleDressUse::getInstance().UseColor(1, 3));
    ASSERT_TRUE(swish::DataBplayerDressUse::getInstance().Use(1, swish::BplayerDressType::CLOTHES, 2));
    swish::DBController::CloseForTests();
    swish::ResetDataStoresForTests();  // the boot reads them from the file
}

// Switches to a scene file of the test fixtures the way the scene manager does (the objects kept
// across loads stay).
bool EnterFixtureScene(const std::string& name) {
    std::ifstream in(std::string(SWISH_FIXTURES_DIR) + "/shop/" + name + ".scene");
    if (!in) return false;
    const auto doc = nlohmann::ordered_json::parse(in);
    engine::Runtime& rt = engine::Runtime::Get();
    engine::Scene* scene = rt.CreateScene(name);
    const int errors = engine::SceneLoader::Load(*scene, doc, "scene '" + name + "'", [&] { rt.SwitchToScene(scene); });
    return errors == 0;
}

int Lines(LiveBoot& game, const std::string& text) {
    int n = 0;
    for (const auto& l : game.world().log().Lines()) n += l.text == text;
    return n;
}

TEST(ShopLive, TheBootStartsTheServiceAndAProtocolCallerIsPaidOnceAShowing) {
    LiveBoot game;
    LeaveSavedState(game.world().dataDir());
    engine::RegisterComponent<RewardedTestCaller>("RewardedTestCaller");
    ASSERT_TRUE(game.Boot()) << game.Seen();
    for (const char* line : {"AdController.Start", "AdController.RequestBanner", "AdController.RequestInterstitial",
                             "AdController.RequestRewardedAd ", "AdController.RequestShopRewardedAd"})
        EXPECT_EQ(Lines(game, line), 1) << line;
    engine::Ref<AdController> ads = AdController::instance;
    ASSERT_TRUE(ads);
    EXPECT_EQ(ads->interstitialInterval, 60);
    EXPECT_EQ(ads->rewardedInterval, 30);
    ASSERT_TRUE(game.PumpUntil([&] { return ads->isRewardedAdLoaded(); }));

    ASSERT_TRUE(game.WaitIdle());
    ASSERT_TRUE(EnterFixtureScene("shopFixture")) << game.world().log().Text();
    ASSERT_TRUE(game.PumpSeconds(0.1));
    EXPECT_EQ(AdController::instance.get(), ads.get()) << "the service lives on across the load";

    // The stored looks: the pole's paint at its start, the figure's clothes through ApplyDress.
    engine::GameObject* pole = engine::GameObject::Find("pole_1");
    engine::GameObject* figure = engine::GameObject::Find("player_1");
    ASSERT_TRUE(pole && figure);
    auto* paints = pole->GetComponent<swish::PoleColorsConfig>();
    EXPECT_EQ(pole->transform()->Find("pole/Post")->gameObject()->GetComponent<engine::Renderer>()->sharedMaterial()->color,
              paints->getColor(3));
    swish::BplayerSelect::ApplyDress(figure, 1);
    auto* body = figure->transform()->Find("Model")->gameObject()->GetComponent<engine::SkinnedMeshRenderer>();
    EXPECT_EQ(body->sharedMaterials[1]->name, "clothes_blue");

    // A click: the stand-in shows its card, earns, closes; the caller pays 0.1 s after the close.
    auto* caller = engine::GameObject::Find("Caller")->GetComponent<RewardedTestCaller>();
    engine::AdsSdk::SetShowSeconds(0.5);
    engine::RewardedAd* first = ads->getRewardedAd();
    ASSERT_TRUE(game.Click("/Canvas/WatchAd"));
    ASSERT_TRUE(game.PumpUntil([] { return engine::AdsSdk::cardVisible(); }, 10));
    ASSERT_TRUE(game.PumpUntil([&] { return game.world().log().Contains("HandleRewardedAdClosed event received"); }, 60));
    EXPECT_EQ(caller->closes, 0) << "acted on 0.1 s after the close";
    EXPECT_NE(ads->getRewardedAd(), first);
    ASSERT_TRUE(game.PumpSeconds(0.12));
    EXPECT_EQ(caller->closes, 1);
    EXPECT_EQ(caller->paid, 1);

    // The second click uses the new object, once it has loaded.
    ASSERT_TRUE(game.PumpUntil([&] { return ads->isRewardedAdLoaded(); }, 10));
    ASSERT_TRUE(game.Click("/Canvas/WatchAd"));
    ASSERT_TRUE(game.PumpUntil([&] { return caller->closes == 2; }, 120));
    EXPECT_EQ(caller->paid, 2) << "one reward a showing";
    EXPECT_EQ(Lines(game, "HandleRewardedAdEarned event received"), 2);
    EXPECT_EQ(engine::Analytics::Count("reward_ad_touch"), 2);
}

}  // namespace
}  // namespace shop_test
