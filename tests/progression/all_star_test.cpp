/*
 * Checks the all-star season rules as plain functions, then drives the live service through
 * scripted web replies and a simulated clock. The rule tests need no fixture; the others script a
 * reply with fake->On, let time pass with world.Frames or world.Seconds, and read the recorded
 * queries and the service's fields. Hold and Release keep a reply in flight, so a test can change
 * the uid, the mode or a stored row while the service waits. Tests that set the engine's time
 * scale to 0 put it back to 1 at their end, because the scale is shared by the whole process.
 */
#include "tests/progression/all_star_fixture.h"

#include "src/common/sound_controller.h"
#include "src/data/data_all_star.h"
#include "src/progression/all_star_rank_info_node.h"

#include "engine/anim/animator.h"
#include "engine/audio/audio_backend.h"
#include "engine/time/time.h"

namespace swish::testing {
namespace {

using A = AllStarController;

// The expected gems follow one line per rank: 15, 10 and 5 times (league + 1) for ranks 1 to 3,
// and 2.5 times that for the lower ranks listed, with halves rounded up. League 2 at rank 5 gives
// 7.5, so 8; league 14 at rank 4 gives 37.5, so 38.
TEST(AllStarRules, SeasonRewardAndLeagueMoves) {
    struct Reward {
        int league, rank, gems;
    } rewards[] = {{1, 1, 30}, {1, 2, 20}, {1, 3, 10}, {1, 4, 5}, {1, 9, 5}, {2, 5, 8},
                   {14, 1, 225}, {14, 2, 150}, {14, 3, 75}, {14, 4, 38}, {5, 7, 15}};
    for (const auto& r : rewards) EXPECT_EQ(A::gemReward(r.league, r.rank), r.gems) << r.league << "/" << r.rank;
    // The end leagues differ from the middle ones. League 1 promotes down to rank 4 and demotes
    // nobody, not even rank 20; league 14 cannot promote and already demotes at rank 5, where
    // leagues 2 and 13 do so at rank 7.
    struct Move {
        int league, rank;
        bool up, down;
    } moves[] = {{1, 4, true, false},   {1, 5, false, false},  {1, 20, false, false}, {2, 3, true, false},
                 {2, 4, false, false},  {2, 6, false, false},  {2, 7, false, true},   {13, 7, false, true},
                 {13, 3, true, false},  {14, 1, false, false}, {14, 4, false, false}, {14, 5, false, true}};
    for (const auto& m : moves) {
        EXPECT_EQ(A::CanUpgrade(m.league, m.rank), m.up) << m.league << "/" << m.rank;
        EXPECT_EQ(A::CanDowngrade(m.league, m.rank), m.down) << m.league << "/" << m.rank;
    }
}

class AllStarTest : public AllStarFixture {};

// A season is a day written as a yyyymmdd integer. It starts at that day's midnight, and the next
// one starts at the following midnight, so 20241231 has to roll over the year.
TEST_F(AllStarTest, SeasonsAreServerDaysEndingAtQuarterPastEleven) {
    EXPECT_EQ(A::SeasonDate(20240506), DateTime::FromYmdHms(2024, 5, 6));
    EXPECT_EQ(A::SeasonEndTime(20240506), DateTime::FromYmdHms(2024, 5, 6, 23, 15, 0));
    EXPECT_EQ(A::SeasonNextTime(20241231), DateTime::FromYmdHms(2025, 1, 1));
    // The end time does not decide which season is latest: at 23:15:00 the season is over but
    // still the latest, and only midnight of the next day changes that.
    struct Case {
        DateTime now;
        bool latest;
    } cases[] = {{DateTime::FromYmdHms(2024, 5, 6, 23, 14, 59), true},
                 {DateTime::FromYmdHms(2024, 5, 6, 23, 15, 0), true},
                 {DateTime::FromYmdHms(2024, 5, 7, 0, 0, 0), false},
                 {DateTime::FromYmdHms(2024, 5, 6, 0, 0, 0), true}};
    for (const auto& c : cases) {
        SetServerNow(c.now);
        EXPECT_EQ(A::isSeasonLatest(20240506), c.latest) << c.now.ToString();
    }
    // Month 13 and day 40 cannot form a date, so the result is the zero time and the log line
    // shows both the raw number and the split one.
    EXPECT_EQ(A::SeasonDate(20241340), DateTime::Zero());
    EXPECT_TRUE(world.log().Contains("AllStarController.SeasonDate 20241340 2024-13-40"));
    EXPECT_FALSE(A::isSeasonLatest(0));
}

TEST_F(AllStarTest, TheLeagueQueryWaitsForAUidAndGoesAgainWhenItChanges) {
    DataPlayer::getInstance().setUid(0);
    world.Seconds(2);
    EXPECT_EQ(Count("/allstar_query"), 0);  // a first run before the login asks nothing
    DataPlayer::getInstance().setUid(kUid);
    Inited();
    EXPECT_EQ(Count("/allstar_query"), 1);
    EXPECT_EQ(AsMap(Query("/allstar_query"))["uid"], std::to_string(kUid));
    world.Seconds(10);
    EXPECT_EQ(Count("/allstar_query"), 1);  // once per uid
    // The level 6 reply is scripted before the uid changes, so reading 6 below proves that the
    // second query was made and that its answer replaced the first.
    fake->On(Url("/allstar_query"), Ok(LeagueReply(6)));
    DataPlayer::getInstance().setUid(kUid + 1);
    world.Frames(3);
    EXPECT_EQ(Count("/allstar_query"), 2);
    EXPECT_EQ(service->getLeagueLevel(AllStarMode::PTR3), 6);
}

TEST_F(AllStarTest, WebErrorsRetryEverySixSecondsAndARefusalEndsTheQuery) {
    fake->On(Url("/allstar_query"), Down());
    world.Frames(3);
    EXPECT_EQ(Count("/allstar_query"), 1);
    // 5.9 seconds stays just short of the six-second gap and the next 0.2 crosses it, which pins
    // the retry from both sides.
    world.Seconds(5.9);
    EXPECT_EQ(Count("/allstar_query"), 1);
    world.Seconds(0.2);
    EXPECT_EQ(Count("/allstar_query"), 2);
    // A reply with a non-zero ret did arrive, so it is not a web error: the query stops for good,
    // 30 more seconds bring no fourth request, and the service stays uninitialised.
    fake->On(Url("/allstar_query"), Ok(R"({"ret":1})"));
    world.Seconds(6.1);
    EXPECT_EQ(Count("/allstar_query"), 3);
    world.Seconds(30);
    EXPECT_EQ(Count("/allstar_query"), 3);
    EXPECT_FALSE(service->isInited);
}

TEST_F(AllStarTest, ModesAreReadWhenTheirRewardTimeParses) {
    // The reply covers the three cases at once: 9601 (PTR3) is complete, 9602 (DUNK) has a reward
    // time that is no date, and SKILL is absent. DUNK carries level 9 and stage 2, so a reader
    // that ignored the bad time would be caught by the checks for 1 and 0.
    fake->On(Url("/allstar_query"),
             Ok(R"({"ret":0,"user":{"9601":{"rewardTime":"2024-05-05 10:00:00","league_level":5,"stage":1,"season":20240506,"play_time":"2024-05-06 08:00:00"},)"
                R"("9602":{"rewardTime":"yesterday","league_level":9,"stage":2,"season":20240506}}})"));
    Inited();
    EXPECT_EQ(service->getLeagueLevel(AllStarMode::PTR3), 5);
    EXPECT_EQ(service->getServerPlayNum(AllStarMode::PTR3), 1);
    EXPECT_EQ(service->getServerPlayTime(AllStarMode::PTR3), DateTime::FromYmdHms(2024, 5, 6, 8, 0, 0));
    // A bad reward time skips its mode; a missing mode reads league 1 and no plays.
    EXPECT_EQ(service->getLeagueLevel(AllStarMode::DUNK), 1);
    EXPECT_EQ(service->getServerPlayNum(AllStarMode::DUNK), 0);
    EXPECT_EQ(service->getLeagueLevel(AllStarMode::SKILL), 1);
    EXPECT_EQ(service->getServerPlayTime(AllStarMode::SKILL), DateTime::Zero());
}

TEST_F(AllStarTest, ASeasonRequestShowsTheGroupWithTheOwnRow) {
    // The arguments are the group id, season, league, number of rows and own rank. The id is 2^32
    // + 7, so storing it in 32 bits would leave 7.
    fake->On(Url("/allstar_query_rank"), Ok(GroupReply(4294967296 + 7, 20240506, 3, 12, 4)));
    Inited();
    service->ClickButton(AllStarMode::PTR3, 1);
    EXPECT_TRUE(Waiting());
    world.Frames(2);
    EXPECT_EQ(AsMap(Query("/allstar_query_rank"))["season"], "1");
    // The comparison is of ordered lists, so it pins the order of the query's keys as well as
    // their names.
    EXPECT_EQ(Keys(Query("/allstar_query_rank")), (std::vector<std::string>{"uid", "level", "season", "ver"}));
    EXPECT_EQ(service->groupId, 4294967296 + 7);  // group ids beyond 32 bits
    EXPECT_EQ(service->groupItemId, 5004);
    EXPECT_EQ(service->leagueLevel, 3);
    EXPECT_EQ(service->currentSeason, 20240506);
    EXPECT_EQ(service->rankItems.size(), 12u);
    EXPECT_EQ(service->serverInfos[AllStarMode::PTR3].leagueLevel, 3);
    // The reply has already filled the service's fields by now. The extra time lets the poll
    // notice it, end the waiting state and open the panel.
    world.Seconds(0.35);
    world.Frame();
    ASSERT_EQ(Panels(), 1);
    EXPECT_FALSE(Waiting());
    auto* panel = engine::FindObjectOfType<AllStarRankPanel>();
    EXPECT_EQ(panel->groupItemId, 5004);
    EXPECT_EQ(panel->rankInfoNode->groupId, 4294967296 + 7);
    EXPECT_EQ(panel->rankInfoNode->rowCount(), 12);
    ASSERT_TRUE(panel->rankInfoNode->meRankDataItem.has_value());
    EXPECT_EQ(panel->rankInfoNode->meRankDataItem->rank, 4);
}

TEST_F(AllStarTest, AReplyWithoutTheOwnRowLeavesNoGroupItem) {
    Inited();
    // A leftover value makes the check mean something: 0 afterwards shows that the reply reset the
    // field, not that it was never set.
    service->groupItemId = 77;  // from an earlier group
    fake->On(Url("/allstar_query_rank"), Ok(GroupReply(9, 20240506, 1, 5, 0)));
    service->ClickButton(AllStarMode::PTR3, 0);
    world.Frames(2);
    EXPECT_EQ(service->groupItemId, 0);
}

TEST_F(AllStarTest, TheClaimedFlagIsTakenOnlyForTheUidThatAsked) {
    Inited();
    // The last argument sets the claimed flag, so both requests get the same answer and only the
    // uid at the time of the reply differs.
    fake->On(Url("/allstar_query_rank"), Ok(GroupReply(9, 20240505, 1, 5, 1, 1)));
    fake->Hold(true);
    service->ClickButton(AllStarMode::PTR3, 0);
    DataPlayer::getInstance().setUid(kUid + 5);  // another account logged in meanwhile
    fake->Release();
    world.Frames(2);
    EXPECT_FALSE(service->isClaimed);
    DataPlayer::getInstance().setUid(kUid);
    // This outlasts the three-second wait of the first request, so the next click is not ignored
    // as a second one.
    world.Seconds(3.5);
    fake->ClearRequests();
    service->ClickButton(AllStarMode::PTR3, 0);
    fake->Release();
    world.Frames(2);
    EXPECT_TRUE(service->isClaimed);
}

// The second click must leave no trace: no web request, no new sequence number and no change of
// mode, or the panel would open for DUNK with PTR3's rows.
TEST_F(AllStarTest, ASecondRequestWhileOneWaitsIsIgnored) {
    Inited();
    fake->Hold(true);
    service->ClickButton(AllStarMode::PTR3, 1);
    service->ClickButton(AllStarMode::DUNK, 0);
    EXPECT_EQ(fake->pending(), 1u);
    EXPECT_EQ(service->reqRankSeq, 1);
    fake->Release();
    world.Seconds(0.4);
    EXPECT_EQ(Panels(), 1);
    EXPECT_EQ(service->currentMode, AllStarMode::PTR3);
}

TEST_F(AllStarTest, AHeldRequestGivesUpAfterThreeSecondsAndALateReplyOpensNothing) {
    Inited();
    fake->Hold(true);
    service->ClickButton(AllStarMode::PTR3, 1);
    engine::Time::SetTimeScale(0);  // the poll waits in real time
    // 2.8 seconds is inside the three-second limit and 3.1 is past it. With the time scale at 0, a
    // wait in scaled time would not end at all.
    world.Seconds(2.8);
    EXPECT_TRUE(Waiting());
    world.Seconds(0.3);
    world.Frame();
    EXPECT_FALSE(Waiting());
    EXPECT_FALSE(service->isWaitingSeason());
    fake->Release();
    world.Seconds(1);
    EXPECT_EQ(Panels(), 0);
    EXPECT_EQ(service->respRankSeq, 1);  // the reply is stored for the widgets
    engine::Time::SetTimeScale(1);
}

TEST_F(AllStarTest, AFailedRankQueryShowsNothing) {
    Inited();
    // The three failures are a lost connection, a refusal code and a body that is not JSON. Each
    // pass runs 3.2 seconds so that the wait has ended before the next click.
    for (Resp r : {Down(), Ok(R"({"ret":2})"), Ok("nope")}) {
        fake->On(Url("/allstar_query_rank"), r);
        service->ClickButton(AllStarMode::PTR3, 1);
        world.Seconds(3.2);
        EXPECT_EQ(Panels(), 0);
        EXPECT_FALSE(Waiting());
    }
}

// Every change to a row raises its local sequence number. The row stays due for upload until the
// server confirms the number it currently has.
TEST_F(AllStarTest, UploadsSendTheRowsSequenceAndStoreOnlyAConfirmedOne) {
    Inited();
    auto& store = DataAllStar::getInstance();
    const int64_t id = store.Add(9601, 5004, 1);
    ASSERT_TRUE(service->TryReport());
    world.Frames(2);
    EXPECT_EQ(AsMap(Query("/allstar_report"))["seq"], "1");
    EXPECT_FALSE(store.QueryOneForUpload().has_value());
    store.Update(id, 1, 120, 10, std::string("n"), std::string("r"));
    fake->On(Url("/allstar_report"), Ok(R"({"id_in_server":90})"));  // no "seq": nothing confirmed
    // Cleared by hand so that the upload before this one does not hold back the next TryReport.
    service->upload.syncing = false;
    ASSERT_TRUE(service->TryReport());
    world.Frames(2);
    EXPECT_EQ(AsMap(Query("/allstar_report", 1))["seq"], "2");
    EXPECT_EQ(AsMap(Query("/allstar_report", 1))["score"], "120");
    ASSERT_TRUE(store.QueryOneForUpload().has_value());
    EXPECT_EQ(service->upload.delayMs, 3000);
    // Changed while in flight: confirmed for seq 2 but now at 3, so still due.
    fake->On(Url("/allstar_report"), Ok(R"({"id_in_server":90,"seq":2})"));
    fake->Hold(true);
    ASSERT_TRUE(service->TryReport());
    // The request in flight carries seq 2, and this update moves the row to 3. Treating the answer
    // as confirming the row as it stands would lose the score of 130.
    store.Update(id, 1, 130, 10, std::nullopt, std::nullopt);
    fake->Release();
    world.Frames(2);
    ASSERT_TRUE(store.QueryOneForUpload().has_value());
    EXPECT_EQ(store.QueryOneForUpload()->seqLocal, 3);
}

TEST_F(AllStarTest, ThePromotionPlaysInRealTimeAtTimeScaleZero) {
    engine::Instantiate(engine::Resources::Load<engine::Template>("Services/SoundController"));
    world.Frame();
    // Dropping the calls recorded so far leaves only sounds played after ShowUpgrade for the check
    // below.
    engine::NullAudioBackend::ClearCalls();
    engine::Time::SetTimeScale(0);
    service->ShowUpgrade();
    ASSERT_NE(engine::GameObject::Find("AllStarLeagueUp"), nullptr);
    auto played = [] {
        for (auto& c : engine::NullAudioBackend::Calls())
            if (c.op == "Play" && c.clip == "allstar_league_up") return true;
        return false;
    };
    world.Seconds(0.4);
    EXPECT_FALSE(played());
    world.Seconds(0.2);
    EXPECT_TRUE(played());
    auto* anim = engine::GameObject::Find("AllStarLeagueUp")->GetComponent<engine::Animator>();
    // Running total from ShowUpgrade: silent at 0.4 seconds, sound by 0.6, leaving at 2.2, and the
    // object gone just after 3.2.
    world.Seconds(1.6);
    EXPECT_EQ(anim->GetCurrentAnimatorStateInfo(0).shortName, "exiting");
    world.Seconds(1.0);
    world.Frame();
    EXPECT_EQ(engine::GameObject::Find("AllStarLeagueUp"), nullptr);
    engine::Time::SetTimeScale(1);
}

}  // namespace
}  // namespace swish::testing
