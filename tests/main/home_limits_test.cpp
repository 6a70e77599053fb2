// The daily limits of the mini-games: the status and count of each mini-game, the cooldown to
// the server's midnight, the list's badge and the cooldown panel's countdown.
#include "tests/main/home_fixture.h"

#include "src/data/data_mini_game.h"
#include "src/main/button_mini_game.h"
#include "src/main/home_buttons.h"
#include "src/main/panel_mini_game_cd.h"
#include "src/modes/controller_dunk.h"

#include "engine/ui/graphic.h"

namespace swish::testing {
namespace {

using S = MiniGameCouldStatus;

class HomeLimits : public HomeFixture {
protected:
    const DateTime now = DateTime::FromYmdHms(2024, 5, 6, 12, 0, 0);  // the fixture's server now
    // A journal row of `mode` started at server time `at` with `stage` plays.
    void LocalRow(int mode, DateTime at, int stage) {
        SetServerNow(at);
        const int64_t id = DataMiniGame::getInstance().Add(mode, 0);
        ASSERT_GT(id, 0);
        ASSERT_TRUE(DataMiniGame::getInstance().Update(id, stage, 0, std::nullopt, std::nullopt, 0));
        SetServerNow(now);
    }
    static void ServerRecord(int mode, DateTime at, int plays) {
        DataPlayer::getInstance().setMiniGameTime(static_cast<MiniGameMode>(mode), at);
        DataPlayer::getInstance().setMiniGameNum(static_cast<MiniGameMode>(mode), plays);
    }
};

TEST_F(HomeLimits, EachMiniGameAnswersByLevelReadinessServerRecordAndLocalRow) {
    struct Case {
        const char* what;
        int mode, passed;
        bool ready;
        std::optional<std::pair<int, int>> server;  // days from today, plays
        std::optional<std::pair<int, int>> local;   // days from today, stage
        S status;
        int count;
    } cases[] = {
        {"the stage limit not passed", 9802, 5, true, {}, {}, S::LEVEL, 0},
        {"the account not queried", 9802, 6, false, {}, {}, S::NET, 0},
        {"a server play 101 days ahead", 9801, 2, true, {{101, 1}}, {}, S::NET, 0},
        {"never played: no record at all", 9801, 2, true, {}, {}, S::OK, 1},
        {"the server's count reached today", 9801, 2, true, {{0, 1}}, {}, S::TIME, 0},
        {"played yesterday", 9801, 2, true, {{-1, 1}}, {}, S::OK, 1},
        {"a local row of today at stage 0", 9803, 9, true, {}, {{0, 0}}, S::OK, 1},
        {"a local row of today decides: dunk, 3 open, server 1", 9805, 14, true, {{0, 1}}, {{0, 3}}, S::TIME, 0},
        {"dunk, 3 open, server 2 today, no row", 9805, 14, true, {{0, 2}}, {}, S::OK, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Exec("DELETE FROM t_mini_game");
        Exec("DELETE FROM t_level");
        ResetDataStoresForTests();
        Restart();
        PassLevels(c.passed);
        profile->userInited = c.ready;
        DataPlayer::getInstance().isOpenDunk = true;
        if (c.server) ServerRecord(c.mode, now.AddDays(c.server->first), c.server->second);
        if (c.local) LocalRow(c.mode, now.AddDays(c.local->first), c.local->second);
        int count = -1;
        EXPECT_EQ(ButtonMiniGame::checkCouldStatus(c.mode, count), c.status);
        EXPECT_EQ(count, c.count);
    }
    EXPECT_EQ(ControllerDunk::NumUnlockedDunk(), 3) << "the dunk cases had three dunks open";
}

TEST_F(HomeLimits, ADunkTheServerHasNotOpenedIsNet) {
    PassLevels(14);
    DataPlayer::getInstance().isOpenDunk = false;
    EXPECT_EQ(ButtonMiniGame::checkCouldStatus(9805), S::NET);
    EXPECT_EQ(ButtonMiniGame::checkCouldStatus(9801), S::OK);
}

TEST_F(HomeLimits, APlayedOutMiniGameCountsDownToTheServersMidnight) {
    PassLevels(2);
    ServerRecord(9801, now, 1);
    SetServerNow(DateTime::FromYmdHms(2024, 5, 6, 23, 0, 0));
    EXPECT_EQ(PanelMiniGameCd::Format(TimeSpan{ButtonMiniGame::getCdTime(9801)}), "01:00:00");
    ServerRecord(9801, now.AddDays(-1), 1);
    EXPECT_EQ(ButtonMiniGame::getCdTime(9801), 0);
    profile->userInited = false;  // the cooldown waits for the account
    ServerRecord(9801, now, 1);
    EXPECT_EQ(ButtonMiniGame::getCdTime(9801), 0);
}

TEST_F(HomeLimits, TheListsBadgeAddsOnlyWhatCanBePlayed) {
    PassLevels(14);
    // Lucky shot open (1), long shot played out by its local row (1 - 10 = -9): the badge is 1,
    // not a negative sum that hides the open one.
    LocalRow(9802, now, 10);
    for (int mode : {9803, 9804, 9805}) ServerRecord(mode, now, 5);
    EXPECT_EQ(HomeMiniGames::AvailableSum(), 1);
}

TEST_F(HomeLimits, TheCooldownPanelShowsWholeHoursAndKeepsCountingPastZero) {
    EXPECT_EQ(PanelMiniGameCd::Format(TimeSpan::FromParts(1, 2, 0, 0)), "26:00:00");
    auto* panel = engine::Instantiate(UIController::instance->miniGameCdPanelTemplate, nullptr)->GetComponent<PanelMiniGameCd>();
    panel->InitCd(TimeSpan{1000});
    world.Frame();
    EXPECT_EQ(panel->cdText->text, "00:00:01");
    world.Seconds(1.5);
    EXPECT_EQ(panel->cdText->text, "00:00:00");  // half a second past zero: no whole second yet
    world.Seconds(5);
    EXPECT_EQ(panel->cdText->text, "00:00:-05");
    panel->Close();
    EXPECT_FALSE(panel->gameObject()->activeSelf());
}

}  // namespace
}  // namespace swish::testing
