// The progression services end to end: the real boot scene against the in-process development
// servers (fresh data folder, the manual clock held while I/O is under way), through the home
// scene's all-star button, the season panel, the journal uploads, a claim after midnight and a
// rank board.
#include "tests/network/live_fixture.h"

#include "app/engine_setup.h"
#include "src/config/orvo_game_config.h"
#include "src/data/data_all_star.h"
#include "src/data/data_levels.h"
#include "src/data/data_booking.h"
#include "src/data/data_levels_try.h"
#include "src/data/data_player.h"
#include "src/data/db_controller.h"
#include "src/data/register.h"
#include "src/startup/util.h"
#include "src/data/sqlite_db.h"
#include "src/modes/all_star_controller_3ptr.h"
#include "src/modes/game_controller.h"
#include "src/progression/all_star_controller.h"
#include "src/progression/all_star_rank_info_node.h"
#include "src/progression/all_star_rank_item.h"
#include "src/progression/all_star_rank_panel.h"
#include "src/progression/booking_controller.h"
#include "src/progression/button_all_star.h"
#include "src/progression/login_reward_panel.h"
#include "src/progression/rank_controller.h"
#include "src/progression/rank_items.h"
#include "src/progression/rank_practice_panel.h"

#include "engine/scene/scene_manager.h"
#include "engine/testing/ui_driver.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/rect_transform.h"

namespace swish::testing {
namespace {

class ProgressionLive : public LiveFixture {
protected:
    devserver::Options ServerOptions() override {
        devserver::Options o;
        o.clock = [this] { return serverNow.load(); };
        o.resDir = Util::AppContentPath();  // the packed content the build makes
        return o;
    }
    void SetUp() override {
        swish_app::RegisterAllTypes();
        swish_app::InstallAllModules();
        LiveFixture::SetUp();
        CustomConfig::resUrl = server.webHost() + "/" + CustomConfig::resAppName + "/streamingassets/";
        GameLinks::Get().playerUid = nullptr;
        InstallDataModule();  // the saved uid, as in the game
    }
    void Boot() {
        ASSERT_TRUE(world.LoadScene("boot")) << world.log().Text();
        net = NetworkManagerC::instance.get();
        ASSERT_TRUE(Pump([] {
            return DataPlayer::getInstance().Uid() > 0 && AllStarController::instance &&
                   AllStarController::instance->isInited && engine::FindObjectOfType<ButtonAllStar>() &&
                   TimeManager::IsServerTimeKnown();
        })) << world.log().Text();
        // The league opens at its stage limit (the configuration lives on in the home scene):
        // the campaign gets there first.
        const int32_t limit = OrvoGameConfig::instance->getStageLimit(static_cast<int32_t>(AllStarMode::PTR3));
        for (int32_t level = 1; level <= limit; ++level) ASSERT_TRUE(DataLevels::getInstance().Pass(level, 100, 3));
        ASSERT_TRUE(Pump([] { return !engine::FindObjectOfType<ButtonAllStar>()->isLocked; }, 120));
        // The day's login reward covers the home screen once signed in; out of the way.
        ASSERT_TRUE(Pump([] { return LoginRewardPanel::instance.get() != nullptr; })) << world.log().Text();
        engine::DestroyImmediate(LoginRewardPanel::instance->gameObject());
    }
    std::vector<devserver::RecordedRequest> Named(const std::string& name) {
        std::vector<devserver::RecordedRequest> out;
        for (auto& r : server.Requests())
            if (r.name == name) out.push_back(r);
        return out;
    }
    void MoveClocks(int64_t seconds) {
        serverNow += seconds;
        TimeManager::SetServerTime(DateTime{TimeManager::getDateTime().ms + seconds * 1000});
    }
    AllStarRankPanel* OpenedPanel() {
        AllStarRankPanel* panel = nullptr;
        Pump([&] { return (panel = engine::FindObjectOfType<AllStarRankPanel>()) != nullptr; }, 600);
        return panel;
    }

    std::atomic<int64_t> serverNow{1715000000};  // 2024-05-06 12:53:20 on the server
};

TEST_F(ProgressionLive, UploadsTheLeagueAndTheBoardsAgainstTheDevelopmentServer) {
    Boot();
    engine::testing::UIDriver ui(world);

    // A closed level try goes up and is deleted; a ledger row gets its server id.
    auto& tries = DataLevelsTry::getInstance();
    const int64_t tryId = tries.Insert(9901);
    tries.UpdateResult(tryId, 1, 77, 0, 0, {}, "");
    BookingController::instance->TryReportLevel();
    ASSERT_TRUE(Pump([&] { return !tries.QueryOneForUpload() && Named("report_level").size() == 1; }));
    EXPECT_EQ(Named("report_level")[0].params.at("score"), "77");
    ASSERT_TRUE(DataPlayer::getInstance().AddGem(5, static_cast<int32_t>(BookingEventType::ACHIEVE_CLAIM), "e2e"));
    ASSERT_TRUE(Pump([&] { return !DataBooking::getInstance().QueryOneForUpload(); }, 1200));
    Statement ledger(*DBController::getCon(), "SELECT MIN(server_id) AS v FROM t_booking", "test");
    ASSERT_TRUE(ledger.Next());
    EXPECT_GT(ledger.row().Int64("v"), 0);

    // The 9601 button: the waiting panel, then the group with the own row lit.
    ASSERT_TRUE(ui.Click("/MenuUI/ButtonAllStar"));
    EXPECT_NE(engine::GameObject::Find("AllStarWaiting"), nullptr);
    AllStarRankPanel* panel = OpenedPanel();
    ASSERT_NE(panel, nullptr) << world.log().Text();
    AllStarRankInfoNode* node = panel->rankInfoNode.get();
    ASSERT_TRUE(node->meRankDataItem.has_value());
    bool lit = false;
    for (int i = 0; i < node->content->childCount(); ++i) {
        auto* row = node->content->GetChild(i)->gameObject()->GetComponent<AllStarRankItem>();
        lit |= row->bg->gameObject()->activeSelf();
    }
    EXPECT_TRUE(lit);
    Pump([&] { return panel->playButton->gameObject()->activeSelf(); }, 120);

    // Play: the hand-over, then the all-star scene is entered (the home scene and its panel go).
    engine::Ref<engine::GameObject> shown(panel->gameObject());
    ASSERT_TRUE(ui.Click("/AllStarRankPanel/Frame/Play"));
    AllStarController& league = *AllStarController::instance;
    EXPECT_EQ(league.playGroupItemId, league.groupItemId);
    EXPECT_EQ(league.playMode, AllStarMode::PTR3);
    EXPECT_TRUE(world.log().Contains("CommonUtil.EnterScene allstarPtr3"));
    if (shown) engine::DestroyImmediate(shown.get());

    // The all-star scene opens the attempt's journal row (stage 1) as it is created; the row goes
    // up with seq 1, then 2.
    ASSERT_TRUE(Pump([] { return engine::SceneManager::activeSceneName() == "allstarPtr3"; }));
    auto* attempt = engine::FindObjectOfType<AllStarController3Ptr>();
    ASSERT_NE(attempt, nullptr);
    const int64_t row = attempt->_id;
    auto& journal = DataAllStar::getInstance();
    league.TryReport();
    ASSERT_TRUE(Pump([&] { return Named("allstar_report").size() == 1 && !journal.QueryOneForUpload(); }));
    journal.Update(row, 1, 950, 50, std::string("e2e"), std::string("replay"));
    ASSERT_TRUE(Pump([&] { return Named("allstar_report").size() == 2 && !journal.QueryOneForUpload(); }, 2400));
    EXPECT_EQ(Named("allstar_report")[0].params.at("seq"), "1");
    EXPECT_EQ(Named("allstar_report")[1].params.at("seq"), "2");

    // Home again, then past midnight on both clocks: the button shows yesterday's group and its
    // claim, which pays, then the next group follows.
    GameController::instance->quit();
    ASSERT_TRUE(Pump([] { return engine::SceneManager::activeSceneName() == "Menu"; }));
    ASSERT_TRUE(Pump([] {
        auto* button = engine::FindObjectOfType<ButtonAllStar>();
        return button && !button->isLocked;
    }, 120));
    MoveClocks(12 * 3600);
    const int64_t gems = DataPlayer::getInstance().NumGem();
    ASSERT_TRUE(ui.Click("/MenuUI/ButtonAllStar"));
    panel = OpenedPanel();
    ASSERT_NE(panel, nullptr) << world.log().Text();
    EXPECT_EQ(Named("allstar_query_rank").back().params.at("season"), "0");
    Pump([&] { return panel->claimButton->gameObject()->activeSelf(); }, 120);
    ASSERT_TRUE(panel->claimButton->gameObject()->activeSelf());
    engine::Ref<engine::GameObject> claimed(panel->gameObject());
    ASSERT_TRUE(ui.Click("/AllStarRankPanel/Frame/Claim"));
    EXPECT_EQ(DataPlayer::getInstance().NumGem() - gems, AllStarController::gemReward(1, 1));
    EXPECT_EQ(DataBooking::getInstance().queryLatestItems(151, 1).size(), 1u);
    ASSERT_TRUE(Pump([&] {
        auto* next = engine::FindObjectOfType<AllStarRankPanel>();
        return !claimed && next && next->rankInfoNode->season == 20240507;
    }, 600)) << world.log().Text();
    EXPECT_EQ(Named("allstar_query_rank").back().params.at("season"), "1");

    // A rank tab: its board, with the local best merged in (once the promotion has played).
    ASSERT_TRUE(Pump([] { return engine::GameObject::Find("AllStarLeagueUp") == nullptr; }, 400));
    for (auto* p : engine::FindObjectsOfType<AllStarRankPanel>()) engine::DestroyImmediate(p->gameObject());
    RankController::instance->SetLocalBest(9901, 99999);
    ASSERT_TRUE(ui.Click("/MenuUI/ButtonRanks"));
    auto* board = engine::FindObjectOfType<RankPracticePanel>();
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(Pump([&] { return board->content->childCount() > 0; }, 600)) << world.log().Text();
    auto* top = board->content->GetChild(0)->gameObject()->GetComponent<RankPracticeItem>();
    EXPECT_EQ(top->scoreText->text, "99999");
    EXPECT_TRUE(top->bg->gameObject()->activeSelf());
    EXPECT_EQ(board->levelsNode->transform()->childCount(), 6);
}

}  // namespace
}  // namespace swish::testing
