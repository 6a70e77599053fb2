/*
 * Feeds canned web replies to a RankController and checks the boards it keeps, the events it posts
 * and the panels that draw them. A test sets the reply for an address, makes the request and runs
 * frames so that the answer arrives, then reads the board or the rows. The service tests cover
 * ranking, rejected replies and the merge of a local best; the text and scroll helpers are checked
 * on their own with plain numbers. The panel tests reuse the same fixture, so a panel's own
 * requests go through the same fake transport and its rows come from the same service.
 */
#include "tests/progression/progression_fixture.h"

#include "src/common/generic_dictionary.h"
#include "src/common/notification_center.h"
#include "src/levels/level_controller.h"
#include "src/progression/rank_campaign_panels.h"
#include "src/progression/rank_controller.h"
#include "src/progression/rank_items.h"
#include "src/progression/rank_practice_panel.h"
#include "src/progression/rank_row_util.h"

#include "engine/scene/scene_loader.h"
#include "engine/time/wall_clock.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace swish::testing {
namespace {

// "{"uid":..,"score":..,"time":..}" rows, best first.
std::string Row(int64_t uid, int score, const char* time = "2024-05-06 10:00:00", const std::string& extra = "") {
    // The extra text goes in unchanged before the closing brace, so it has to begin with a comma,
    // as in ,"rank":1234.
    return "{\"uid\":" + std::to_string(uid) + ",\"uname\":\"n" + std::to_string(uid) + "\",\"avatar\":3,\"score\":" +
           std::to_string(score) + ",\"time\":\"" + time + "\"" + extra + "}";
}
// Uids count up from firstUid in the order of the scores, so {300, 200} gives uids 100 and 101.
// The own row is ready-made JSON, and the ranks_me key is left out when it is empty.
std::string Board(const std::vector<int>& scores, int64_t firstUid = 100, const std::string& me = "") {
    std::string rows;
    for (std::size_t i = 0; i < scores.size(); ++i) rows += (i ? "," : "") + Row(firstUid + static_cast<int64_t>(i), scores[i]);
    return "{\"ret\":0,\"ranks\":[" + rows + "]" + (me.empty() ? "" : ",\"ranks_me\":[" + me + "]") + "}";
}

// Keeps the level of each RANK_RECEIVE event in order, so a test can check both that a reply was
// announced and that a rejected one was not.
class RankTest : public ProgressionFixture {
protected:
    void SetUp() override {
        ProgressionFixture::SetUp();
        // Empty boards answer any request a test does not care about, such as those a panel makes
        // on opening. A test sets its own reply for the same address later, and that one takes
        // over.
        fake->On(Url("/queryrank"), Ok(Board({})));
        fake->On(Url("/query_level_rank"), Ok(Board({})));
        fake->On(Url("/query_rank_stage"), Ok(R"({"ranks":[]})"));
        service = Make<RankController>("RankController");
        NotificationCenter::getInstance().Register(
            NotificationCenter::RANK_RECEIVE,
            DelegateNoti(this, "rank", [this](const GenericDictionary& b) { received.push_back(b.GetValueInt("level")); }));
    }
    void TearDown() override {
        // The registered callback captures the fixture, so it has to go before the fixture does.
        // No callback is passed here: the owner and the name "rank" identify the registration.
        NotificationCenter::getInstance().UnRegister(NotificationCenter::RANK_RECEIVE, DelegateNoti(this, "rank", nullptr));
        ProgressionFixture::TearDown();
    }
    std::vector<int> Ranks(const std::vector<RankDataPracticeItem>& list) {
        std::vector<int> out;
        for (auto& r : list) out.push_back(r.rank);
        return out;
    }
    std::vector<int> Scores(const std::vector<RankDataPracticeItem>& list) {
        std::vector<int> out;
        for (auto& r : list) out.push_back(r.score);
        return out;
    }
    // Sets the reply before asking, then runs two frames, because the fake transport's answer only
    // reaches the game on a later frame.
    void Practice(const std::string& reply, int level = 9901, int days = 1) {
        fake->On(Url("/queryrank"), Ok(reply));
        service->RequestForPractice(level, days);
        world.Frames(2);
    }
    RankController* service = nullptr;
    std::vector<int> received;
};

TEST_F(RankTest, ARepliesRowsAreRankedByPositionAndOwnRowsKeepTheirRank) {
    // The rows of ranks carry no rank and get 1 and 2 from their position. The ranks_me row comes
    // after them and keeps the 1234 it was sent with, though it is third in the list.
    Practice(Board({300, 200}, 100, Row(kUid, 5, "2024-05-06 10:00:00", ",\"rank\":1234")));
    EXPECT_EQ(Keys(Query("/queryrank")), (std::vector<std::string>{"uid", "ver", "l", "day"}));
    const auto& list = service->getRankPractice(9901, 1);
    EXPECT_EQ(Ranks(list), (std::vector<int>{1, 2, 1234}));
    EXPECT_EQ(list[0].time, DateTime::FromYmdHms(2024, 5, 6, 10, 0, 0));
    EXPECT_EQ(received, (std::vector<int>{9901}));
    // An empty board still posts.
    Practice(R"({"ranks":[]})");
    EXPECT_TRUE(service->getRankPractice(9901, 1).empty());
    EXPECT_EQ(received.size(), 2u);
}

TEST_F(RankTest, AvatarsBelowTwoReadAsOne) {
    // Covers avatar 0, avatar 1, no avatar at all and 7: the first three read as 1 and the last is
    // kept.
    Practice(R"({"ranks":[{"uid":1,"avatar":0,"time":"2024-05-06 10:00:00"},{"uid":2,"avatar":1,"time":"2024-05-06 10:00:00"},)"
             R"({"uid":3,"time":"2024-05-06 10:00:00"},{"uid":4,"avatar":7,"time":"2024-05-06 10:00:00"}]})");
    std::vector<int> avatars;
    for (auto& r : service->getRankPractice(9901, 1)) avatars.push_back(r.avatarId);
    EXPECT_EQ(avatars, (std::vector<int>{1, 1, 1, 7}));
}

TEST_F(RankTest, AFailedOrBrokenReplyLeavesTheBoardAndPostsNothing) {
    Practice(Board({300, 200, 100}));
    // The good reply above has posted its own event, which must not count against the broken ones.
    received.clear();
    // A refused connection, JSON without ranks, a body that is not JSON, and a list whose middle
    // row has an unreadable time. The last shows that one bad row rejects the whole reply: the
    // valid rows with 90 and 70 must not reach the board.
    const Resp broken[] = {Down(), Ok(R"({"ret":0})"), Ok("<html>"),
                           Ok(R"({"ranks":[)" + Row(1, 90) + R"(,{"uid":2,"score":80,"time":"yesterday"},)" + Row(3, 70) + "]}")};
    for (const auto& r : broken) {
        fake->On(Url("/queryrank"), r);
        service->RequestForPractice(9901, 1);
        world.Frames(2);
        EXPECT_EQ(Scores(service->getRankPractice(9901, 1)), (std::vector<int>{300, 200, 100}));
    }
    EXPECT_TRUE(received.empty());
    EXPECT_TRUE(world.log().Contains("RankController._RequestForPractice Error: no ranks"));
    EXPECT_TRUE(world.log().Contains("RankController._RequestForPractice Web Error: "));
}

TEST_F(RankTest, ALocalBestIsMergedForTenSeconds) {
    struct Case {
        const char* name;
        // In the first case the own 120 is dropped and 150 goes in behind the other player's 150,
        // so a tie ranks below the row already there: fourth place. In the second the board's 120
        // beats the local 110 and stays. In the third the local best is 11 seconds old and is
        // ignored.
        std::vector<int> board;  // the own row is the one scoring 120, if any
        int local;
        double after;
        std::vector<int> scores;
        int ownRank;  // 0: not on the board
    } cases[] = {
        {"own row lower", {200, 160, 150, 140, 120, 100}, 150, 9, {200, 160, 150, 150, 140, 100}, 4},
        {"own row higher", {200, 120, 100}, 110, 9, {200, 120, 100}, 2},
        {"expired", {200, 160, 150, 140, 120, 100}, 150, 11, {200, 160, 150, 140, 120, 100}, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string rows;
        for (std::size_t i = 0; i < c.board.size(); ++i)
            rows += (i ? "," : "") + Row(c.board[i] == 120 ? kUid : 100 + static_cast<int64_t>(i), c.board[i]);
        // The local best is stored at the starting time and the clock moves afterwards, so its age
        // when the reply arrives is the case's 9 or 11 seconds.
        service->SetLocalBest(9901, c.local);
        engine::WallClock::SetManual(DeviceStartMs() + static_cast<int64_t>(c.after * 1000));
        Practice("{\"ranks\":[" + rows + "]}");
        const auto& list = service->getRankPractice(9901, 1);
        EXPECT_EQ(Scores(list), c.scores);
        int own = 0;
        for (auto& r : list) if (r.uid == kUid) own = r.rank;
        EXPECT_EQ(own, c.ownRank);
        // The last rank equals the row count, so moving the own row has left no gap or repeat in
        // the numbering.
        EXPECT_EQ(Ranks(list).back(), static_cast<int>(list.size()));
        // Back to the start, so the next case's local best is stamped at the same moment.
        engine::WallClock::SetManual(DeviceStartMs());
    }
}

TEST_F(RankTest, AMergeIntoAFullBoardNeedsToBeatItsLastRow) {
    std::vector<int> fifty;
    // Fifty rows from 520 down to 30, which makes a full board whose last score is 30.
    for (int i = 0; i < 50; ++i) fifty.push_back(520 - 10 * i);  // ... 40, 30
    Practice(Board(fifty), 9901, 1);
    Practice(Board(fifty), 9901, 7);
    Practice(Board({10}), 9901, 30);
    // A score of 30 only ties the last row of the full board and stays out. The 30-day board has a
    // single row of 10, so there the same score goes in at the top.
    service->UpdateByLocalBest(9901, 30);
    EXPECT_EQ(service->getRankPractice(9901, 1).size(), 50u);
    EXPECT_EQ(service->getRankPractice(9901, 30).front().score, 30);  // each range by its own rule
    service->UpdateByLocalBest(9901, 31);
    const auto& list = service->getRankPractice(9901, 1);
    // 31 beats the last 30 and takes index 49, rank 50. The old last row moves down and is kept,
    // so the board grows to 51 rows.
    ASSERT_EQ(list.size(), 51u);
    EXPECT_EQ(list[49].score, 31);
    EXPECT_EQ(list[49].rank, 50);
    EXPECT_EQ(list[49].uid, kUid);
    EXPECT_EQ(service->getRankPractice(9901, 7).size(), 51u);
    received.clear();
    service->UpdateByLocalBest(9907, 99);  // no board of the code: nothing, no event
    EXPECT_TRUE(received.empty());
}

TEST_F(RankTest, LevelAndStageBoardsHaveTheirOwnUrls) {
    fake->On(Url("/query_level_rank"), Ok(Board({50, 40})));
    service->RequestForLevel(12);
    fake->On(Url("/query_rank_stage"),
             Ok(R"({"ranks":[{"uid":0,"stage":30,"star":70,"time":"2024-05-06 10:00:00"}]})"));
    service->RequestForStage();
    world.Frames(2);
    EXPECT_EQ(Keys(Query("/query_level_rank")), (std::vector<std::string>{"uid", "ver", "l"}));
    EXPECT_EQ(Keys(Query("/query_rank_stage")), (std::vector<std::string>{"uid"}));  // no "ver"
    EXPECT_EQ(service->getRankLevel(12).size(), 2u);
    ASSERT_EQ(service->getRankStage().size(), 1u);
    EXPECT_EQ(service->getRankStage()[0].star, 70);
    // Both boards have arrived, yet only the level reply has posted RANK_RECEIVE.
    EXPECT_EQ(received, (std::vector<int>{12}));
}

TEST(RankTimeText, HowLongAgo) {
    const DateTime now = DateTime::FromYmdHms(2024, 5, 6, 12, 0, 0);
    struct Case {
        // The minutes have a floor of one, so 0 and 59 seconds read the same, and so does a time
        // an hour in the future. 27 hours is past a full day and reads as a word, not as hours.
        int64_t agoSeconds;
        const char* text;
    } cases[] = {{0, "1 Minutes"},       {59, "1 Minutes"},      {25 * 60, "25 Minutes"}, {5 * 3600, "5 Hours"},
                 {27 * 3600, "Yesterday"}, {4 * 86400, "4 Days Ago"}, {-3600, "1 Minutes"}};
    for (const auto& c : cases)
        EXPECT_EQ(RankTimeText(now, DateTime{now.ms - c.agoSeconds * 1000}), c.text) << c.agoSeconds;
}

TEST(RankScroll, TheOwnRowIsBroughtIntoViewWithinTheList) {
    // The arguments are row count, row size, view size and row index. The offset is index x size,
    // held between 0 and the list's length less the view: row 20 gives 2400, while row 28 would
    // give 3360 and stops at 3600 - 600 = 3000.
    EXPECT_EQ(ScrollTarget(30, 120, 600, 20), 2400);
    EXPECT_EQ(ScrollTarget(30, 120, 600, 28), 3000);
    EXPECT_EQ(ScrollTarget(30, 120, 600, 0), 0);
    // The sideways strip uses the same sum negated, as its content moves towards negative x. Three
    // rows of 160 are shorter than the view of 800, so that list does not scroll.
    EXPECT_EQ(-ScrollTarget(10, 160, 800, 7), -800);
    EXPECT_EQ(-ScrollTarget(10, 160, 800, 2), -320);
    EXPECT_EQ(-ScrollTarget(3, 160, 800, 2), 0);
    EXPECT_EQ(FormatHms(30 * 1000), "00:00:30");
    EXPECT_EQ(FormatHms(MsToNextMidnight(DateTime::FromYmdHms(2024, 5, 6, 23, 59, 30))), "00:00:30");
}

// ---- panels ----

class RankPanelTest : public RankTest {
protected:
    template <class P>
    P* Open(const char* prefab) {
        // The prefab is created without a parent and P must sit on its root object. A panel whose
        // layout depends on a canvas has to be created under one instead.
        auto* go = engine::Instantiate(engine::Resources::Load<engine::Template>(prefab));
        return go->GetComponent<P>();
    }
};

TEST_F(RankPanelTest, TheHomePanelBuildsItsTabsAndAsksOnlyForANewChoice) {
    auto* panel = Open<RankPracticePanel>("UI/Rank/PracticePanel");
    world.Frames(2);
    ASSERT_EQ(panel->levelsNode->transform()->childCount(), 6);
    auto* first = panel->levelsNode->transform()->GetChild(0)->gameObject()->GetComponent<RankLevelTab>();
    auto* second = panel->levelsNode->transform()->GetChild(1)->gameObject()->GetComponent<RankLevelTab>();
    EXPECT_EQ(first->_level, 9901);
    EXPECT_EQ(first->title->text, "ARCADE");
    EXPECT_TRUE(first->title->gameObject()->activeSelf());
    EXPECT_FALSE(second->title->gameObject()->activeSelf());
    EXPECT_EQ(engine::RectOf(first)->rect().width, first->enableWidth);
    // Opening the panel has already made requests, so the checks below count from here. Query
    // takes a zero-based index, which makes this number the index of the next request.
    const int asked = Count("/queryrank");
    first->Choose();  // the board already shown
    world.Frames(2);
    EXPECT_EQ(Count("/queryrank"), asked);
    second->Choose();
    world.Frames(2);
    EXPECT_EQ(Count("/queryrank"), asked + 1);
    EXPECT_EQ(AsMap(Query("/queryrank", asked))["l"], "9907");
    EXPECT_EQ(panel->level, 9907);
    auto* week = engine::GameObject::Find("Period7")->GetComponent<RankPeriod>();
    // The second touch repeats the choice just made, so the two touches together add one request.
    week->Touch();
    week->Touch();
    world.Frames(2);
    EXPECT_EQ(Count("/queryrank"), asked + 2);
    EXPECT_EQ(AsMap(Query("/queryrank", asked + 1))["day"], "7");
    EXPECT_TRUE(week->selected);
    EXPECT_FLOAT_EQ(week->transform()->localScale().x, 1.1f);
}

TEST_F(RankPanelTest, TheSinglePlayerPanelShowsItsModeWithoutTabsAndScrollsToTheOwnRow) {
    std::vector<int> scores;
    for (int i = 0; i < 30; ++i) scores.push_back(500 - i);
    std::string rows;
    for (int i = 0; i < 30; ++i) rows += (i ? "," : "") + Row(i == 20 ? kUid : 100 + i, scores[static_cast<std::size_t>(i)]);
    fake->On(Url("/queryrank"), Ok("{\"ranks\":[" + rows + "]}"));
    auto* panel = Open<RankPracticePanel>("UI/Rank/PracticePanel");
    // Switched off before its first frame, so that the level is chosen before the tabs would be
    // built. The view height is also set while it is off, because the scroll position is worked
    // out from it once the rows arrive.
    panel->gameObject()->SetActive(false);
    panel->InitLevel(9904);
    EXPECT_FALSE(panel->levelsNode->activeSelf());
    panel->scrollView->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, 600);
    panel->gameObject()->SetActive(true);
    world.Frames(3);
    EXPECT_EQ(panel->levelsNode->transform()->childCount(), 0);  // never built
    // Count less one is the index of the latest request.
    EXPECT_EQ(AsMap(Query("/queryrank", Count("/queryrank") - 1))["l"], "9904");
    ASSERT_EQ(panel->content->childCount(), 30);
    // The own row is at index 20, and 20 x 120 = 2400 lies within the limit of 3000.
    EXPECT_FLOAT_EQ(panel->content->localPosition().y, 2400);
    EXPECT_FALSE(panel->loadingNode->activeSelf());
    auto* own = panel->content->GetChild(20)->gameObject()->GetComponent<RankPracticeItem>();
    EXPECT_TRUE(own->bg->gameObject()->activeSelf());
    auto* top = panel->content->GetChild(0)->gameObject()->GetComponent<RankPracticeItem>();
    EXPECT_TRUE(top->crownIcon->gameObject()->activeSelf());
    EXPECT_FALSE(panel->content->GetChild(3)->gameObject()->GetComponent<RankPracticeItem>()->crownIcon->gameObject()->activeSelf());
    // The rows are stamped 10:00 and the fixture's server time starts at 12:00.
    EXPECT_EQ(top->timeText->text, "2 Hours");
    EXPECT_EQ(panel->nextCdText->text, FormatHms(MsToNextMidnight(TimeManager::getDateTime())));
}

TEST_F(RankPanelTest, TheLevelPanelTakesThePlayedLevelAndIgnoresOtherBoards) {
    auto* lc = Make<LevelController>("LevelController");
    // The panel takes its level from the LevelController when it is created, so this has to be set
    // first.
    lc->_level = 12;
    std::string rows;
    for (int i = 0; i < 10; ++i) rows += (i ? "," : "") + Row(i == 7 ? kUid : 100 + i, 100 - i);
    fake->On(Url("/query_level_rank"), Ok("{\"ranks\":[" + rows + "]}"));
    // The strip is laid out under a canvas, as it is in a scene.
    auto* canvas = engine::CreateUIObject("Canvas", nullptr);
    canvas->AddComponent<engine::Canvas>();
    auto* panel = engine::Instantiate(engine::Resources::Load<engine::Template>("UI/Rank/LevelPanel"), canvas->transform())
                      ->GetComponent<RankLevelPanel>();
    EXPECT_EQ(panel->level, 12);
    EXPECT_EQ(Count("/query_level_rank"), 2);  // made and shown together
    world.Frames(3);
    ASSERT_EQ(panel->content->childCount(), 10);
    // The own row at index 7 would need 7 x 160 = 1120, but the strip can move only 1600 - 800 =
    // 800.
    EXPECT_FLOAT_EQ(panel->content->localPosition().x, -800) << panel->content->rect().width << " view " << panel->scrollView->rect().width;  // viewport 800, 10 x 160
    fake->On(Url("/queryrank"), Ok(Board({1})));
    service->RequestForPractice(9901, 1);
    // With the rows cleared by hand, a rebuild set off by the practice board's event would show up
    // as new children.
    RemoveRows(panel->content.get());
    world.Frames(2);
    EXPECT_EQ(panel->content->childCount(), 0) << world.log().Text();  // a practice board's event: not rebuilt
}

TEST_F(RankPanelTest, TheStagePanelListsStagesAndStars) {
    fake->On(Url("/query_rank_stage"),
             Ok(R"({"ranks":[{"uid":5,"uname":"a","stage":30,"star":70,"time":"2024-05-06 10:00:00"},)"
                R"({"uid":0,"uname":"","stage":20,"star":41,"time":"2024-05-06 10:00:00"}]})"));
    auto* panel = Open<RankStagePanel>("UI/Rank/StagePanel");
    world.Frames(3);
    ASSERT_EQ(panel->content->childCount(), 2);
    auto* second = panel->content->GetChild(1)->gameObject()->GetComponent<RankStageItem>();
    // The second row has an empty name, so the item shows a generated one instead of a blank.
    EXPECT_EQ(second->nameText->text, "u6248989");
    EXPECT_EQ(second->stageText->text, "20");
    EXPECT_EQ(second->starText->text, "41");
    EXPECT_EQ(second->rankText->text, "2");
    EXPECT_FLOAT_EQ(panel->content->localPosition().y, 0);  // own row absent: the top
}

}  // namespace
}  // namespace swish::testing
