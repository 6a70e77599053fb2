// The three-point contest in its scene: racks at the sites, each ball picked from its rack, the
// layout's points and the money ball, the serve period, the real-time clock and every way the
// game ends (exactly once), a layout that cannot be played, and the all-star variant's journal
// row, court, pole and result panel.
#include "tests/modes/modes_fixture.h"

#include "src/common/generic_dictionary.h"
#include "src/config/config_rows.h"
#include "src/data/data_achieve.h"
#include "src/data/data_all_star.h"
#include "src/game/ball_holder.h"
#include "src/levels/level_controller.h"
#include "src/levels/time_cd_block.h"
#include "src/modes/all_star_controller_3ptr.h"
#include "src/modes/controller_3ptr.h"
#include "src/modes/panel_complete.h"
#include "src/modes/rack_stat_node.h"
#include "src/modes/site_info.h"
#include "src/progression/all_star_controller.h"
#include "src/progression/all_star_rank_info_node.h"

#include "engine/audio/audio_backend.h"
#include "engine/time/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace modes_test {
namespace {

using swish::AllStarController3Ptr;
using swish::BallHolder;
using swish::Controller3Ptr;
using swish::SiteInfo;

// A test calls Load itself instead of getting the scene from SetUp, because a replacement layout,
// the help key or the league's values must be in place before the scene starts. After that the
// usual path is Release, which puts a ball in the air, then Land, which judges it; Shoot does
// both.
class ThreePoint : public ModesTest {
protected:
    // The replacement layout and anything cached from it go before the base teardown, so the next
    // test reads the shipped layout again. This also runs after tests that never called UseLayout,
    // so removing a provider that was not added has to be harmless.
    void TearDown() override {
        engine::Resources::RemoveProvider("layout-test");
        engine::Resources::ClearCache();
        ModesTest::TearDown();
    }
    // The scene with the help hidden (play starts inside the scene controller's Start) or shown.
    void Load(const std::string& scene = "game3Ptr", bool hideHelp = true) {
        // The key is written in both cases and before the load, since the start reads it while the
        // scene comes up. A value left by an earlier load therefore cannot decide whether play
        // begins.
        engine::PlayerPrefs::SetInt("3ptsHideHelp", hideHelp ? 1 : 0);
        ASSERT_TRUE(world->LoadScene(scene)) << world->log().Text();
        gc = GameController::instance.get();
        ASSERT_NE(gc, nullptr);
        mode = gc->GetComponent<Controller3Ptr>();
        ASSERT_NE(mode, nullptr);
        // Tests look at the ball, the racks and the figure straight after Load, so what the start
        // sets going gets these two frames to settle.
        world->Frames(2);
    }
    // A layout in place of the shipped one ("Config/levels/9907").
    void UseLayout(const std::string& json) {
        // The lambda holds the asset by shared pointer, so the text lives as long as the provider
        // stays registered. The cache is cleared first because a layout already loaded under the
        // same path would otherwise be returned without asking the provider. For other paths the
        // provider answers null, which leaves them to the other providers.
        auto asset = std::make_shared<engine::TextAsset>();
        asset->text = json;
        engine::Resources::ClearCache();
        engine::Resources::AddProvider("layout-test", [asset](std::string_view kind, std::string_view path) {
            return kind == "text" && path == "Config/levels/9907" ? std::static_pointer_cast<engine::Asset>(asset) : nullptr;
        });
    }
    // The served ball, once the figure has picked it from its rack.
    Ball* Served() { return BallInHand(); }
    // The served ball leaves the hand and flies (no body: it is judged only by the test).
    Ball* Release() {
        // An empty hand gives null rather than a failure, so the caller must assert on the result.
        // The throw event is raised while the ball is still held, and only then is the ball marked
        // as thrown and taken out of the hand.
        Ball* ball = Served();
        if (!ball) return nullptr;
        shooter()->_OnThrowBall.Raise(0);
        ball->SetThrown();
        ball->thisRigidbody = nullptr;
        gc->player->ballInHand = nullptr;  // what the thrower's release does
        return ball;
    }
    // The clean flag has to be set before the judgement: scoring runs inside SetGoaled or
    // SetFailed, and tests read the score on the next line without running a frame.
    void Land(Ball* ball, bool goal, bool clear = false) {
        ball->clear = clear;
        if (goal) ball->SetGoaled(gc->getRing());
        else ball->SetFailed(nullptr);
    }
    // Throws and judges one ball; the next comes after the serve period.
    void Shoot(bool goal, bool clear = false) {
        Ball* b = Release();
        ASSERT_NE(b, nullptr) << "no ball served (ball " << mode->_ballIdx << ")";
        Land(b, goal, clear);
    }
    // The trailing 1 is part of the searched text, so an early quit, which logs
    // "GameController.Complete 0", is not counted here.
    int Completions() const {
        return world->log().Count("GameController.Complete 1");
    }
    Controller3Ptr* mode = nullptr;
};

TEST_F(ThreePoint, WithTheHelpHiddenPlayStartsAtTheFirstFrameWithOneRackPerSiteAndTheFigureAtSiteZero) {
    Load();
    ASSERT_EQ(gc->ballHolders.size(), 5u) << world->log().Text();
    EXPECT_EQ(gc->ballsNumPerRack, 5);
    Ball* first = Served();
    ASSERT_NE(first, nullptr) << "the kept start serves the first ball once the racks exist";
    for (std::size_t i = 0; i < 5; ++i) {
        auto* rack = gc->ballHolders[i]->GetComponent<BallHolder>();
        ASSERT_NE(rack, nullptr);
        EXPECT_EQ(rack->siteIdx, static_cast<int32_t>(i));
        // Five racks of five balls are built, and the figure takes its first ball out of rack 0
        // instead of getting an extra one. That leaves 4 there and 5 in the others, 24 racked
        // balls plus the one in hand.
        EXPECT_EQ(rack->balls.size(), i == 0 ? 4u : 5u) << "rack " << i << ": the first ball came from rack 0";
    }
    EXPECT_EQ(first->siteIdx, 0);
    EXPECT_EQ(first->idxInSite, 0);
    const Vector3 at = gc->player->transform()->position();
    // The figure stands 2 units further along x than the layout's number, so 0.5 becomes 2.5,
    // while z is taken over unchanged.
    EXPECT_NEAR(at.x, 0.5f + 2, 1e-4);  // site 0 of the layout is (0.5, -6.7)
    EXPECT_NEAR(at.z, -6.7f, 1e-4);
    auto* site = mode->siteInfoNode->GetComponent<SiteInfo>();
    EXPECT_TRUE(mode->siteInfoNode->activeSelf());
    EXPECT_EQ(site->_siteIdx, 0);
    // The shown site number is the index plus one: index 0 reads "1/5", and after the move to
    // index 1 the text is "2/5".
    EXPECT_EQ(site->siteProgress->text, "1/5");
}

TEST_F(ThreePoint, TheStartPanelWaitsForItsButtonAndItsToggleFlipsTheKey) {
    Load("game3Ptr", /*hideHelp=*/false);
    EXPECT_TRUE(mode->startPanel->activeSelf());
    // The ball index stays at -1 until the first serve raises it to 0, so -1 proves that nothing
    // was served behind the panel.
    EXPECT_EQ(mode->_ballIdx, -1);
    mode->toggleNoShowAgain(true);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("3ptsHideHelp"), 1);
    mode->toggleNoShowAgain(false);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("3ptsHideHelp"), 0);
    gc->StartPlay();
    EXPECT_FALSE(mode->startPanel->activeSelf());
    EXPECT_NE(Served(), nullptr);
}

TEST_F(ThreePoint, GoalsScoreTheLayoutsPointsAndEveryRacksLastBallIsTheMoneyBall) {
    Load();
    // Calls recorded while the scene loaded are dropped, so that the crowd sounds counted further
    // down come from this test's five goals alone.
    engine::NullAudioBackend::ClearCalls();
    // Site 0: four plain balls, then the money ball worth 2.
    for (int i = 0; i < 4; ++i) {
        Ball* b = Release();
        ASSERT_NE(b, nullptr);
        EXPECT_FALSE(b->special);
        EXPECT_FALSE(mode->doubleScoreNode->activeSelf());
        Land(b, true);
        EXPECT_EQ(mode->plusScoreTxt->text, "+1");
    }
    Ball* money = Release();
    ASSERT_NE(money, nullptr);
    EXPECT_TRUE(mode->doubleScoreNode->activeSelf()) << "the marker shows while the rack's last ball is in play";
    EXPECT_TRUE(money->special);
    EXPECT_EQ(gc->player->shootEndNext, 0) << "the rack's last throw does not run on into a pick";
    // The money ball is thrown clean on purpose: it still brings +2, the layout's points, with no
    // extra for the clean goal. The total is 4 x 1 + 2 = 6.
    Land(money, true, /*clear=*/true);
    EXPECT_EQ(mode->plusScoreTxt->text, "+2");
    EXPECT_EQ(mode->score, 6);
    EXPECT_EQ(gc->Score(), 6);
    EXPECT_EQ(mode->scoreTxt->text, "6");
    ASSERT_NE(DataAchieve::getInstance().getItem(AchieveType::THREE_TOTAL), nullptr);
    // The achievement advances by points and not by goals: five goals went in, but the progress is
    // 6, the same as the score.
    EXPECT_EQ(DataAchieve::getInstance().getItem(AchieveType::THREE_TOTAL)->progress, 6);
    // The crowd grows louder with the streak: 0.1 + 0.1 per goal, at most 1.
    std::vector<float> wow;
    for (const auto& c : engine::NullAudioBackend::Calls())
        if (c.op == "Play" && c.clip.find("audience_wow") != std::string::npos) wow.push_back(c.volume);
    ASSERT_EQ(wow.size(), 5u);
    EXPECT_NEAR(wow.front(), 0.2f, 1e-5);
    EXPECT_NEAR(wow.back(), 0.6f, 1e-5);
    // A miss ends the streak; the next rack's first ball is at site 1.
    Ball* next = Release();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->siteIdx, 1);
    Land(next, false);
    EXPECT_EQ(mode->comboGoals, 0);
    EXPECT_EQ(mode->score, 6);
    EXPECT_EQ(mode->siteInfoNode->GetComponent<SiteInfo>()->siteProgress->text, "2/5");
}

TEST_F(ThreePoint, TheNextBallComesAfterTheServePeriodOfGameTimeWhileTheThrownOneStillFlies) {
    Load();
    Ball* first = Release();
    ASSERT_NE(first, nullptr);
    // The first check falls at 0.55 s and the second at 0.65 s, on either side of the 0.6 s
    // period. Nothing is judged in between, so the serve depends on the throw and not on the first
    // ball's result.
    world->Seconds(0.55);
    EXPECT_EQ(mode->_ballIdx, 0) << "not before 0.6 s";
    world->Seconds(0.1);
    EXPECT_EQ(mode->_ballIdx, 1);
    // Only thrown balls without a judgement count as in the air. Ball 1 has been served by now but
    // is still held, so the count is 1 and not 2.
    EXPECT_EQ(mode->_numBallInAir, 1) << "the first is still in the air";
    Land(first, true);
    EXPECT_EQ(mode->_numBallInAir, 0);
    // After a rack's last ball the period is 1.6 s.
    for (int i = 0; i < 3; ++i) Shoot(true);
    ASSERT_NE(Release(), nullptr);  // ball 4, the rack's last
    world->Seconds(1.5);
    EXPECT_EQ(mode->_ballIdx, 4);
    world->Seconds(0.2);
    // The ball index runs on through the racks and does not restart at a new one: with five balls
    // per rack, index 5 is the first ball of site 1. The checks at 1.5 s and 1.7 s enclose the
    // longer period.
    EXPECT_EQ(mode->_ballIdx, 5);
    EXPECT_EQ(mode->_siteIdx, 1);
}

TEST_F(ThreePoint, TheClockRunsOnRealTimeOnlyInGameAndAtZeroWithNothingInTheAirEndsThatFrame) {
    Load();
    ASSERT_NE(Served(), nullptr);
    const float before = mode->currentTimeCd;
    engine::Time::SetTimeScale(0.5f);  // game time slowed; the clock is not
    world->Seconds(1);
    // The time scale is global state, so it goes back to 1 before the pause and the clock's end
    // are tested.
    engine::Time::SetTimeScale(1);
    EXPECT_NEAR(before - mode->currentTimeCd, 1.0f, 0.02f);
    // In this mode numRemain holds milliseconds with the fraction cut off, so 58.5 s left would
    // read 58500. The time attack keeps whole seconds in the same field.
    EXPECT_EQ(gc->numRemain, static_cast<int32_t>(mode->currentTimeCd * 1000));
    gc->togglePause();
    const float paused = mode->currentTimeCd;
    world->Seconds(2);
    EXPECT_FLOAT_EQ(mode->currentTimeCd, paused);
    gc->togglePause();
    // Less time is left than one frame takes, so a single frame carries the clock past zero, where
    // it is held at exactly 0. The served ball was never thrown, and a ball in the hand does not
    // hold up the end.
    mode->currentTimeCd = 0.01f;
    world->Frame();
    EXPECT_EQ(gc->gameState, State::Complete);
    EXPECT_EQ(mode->currentTimeCd, 0);
    EXPECT_EQ(Completions(), 1);
    EXPECT_TRUE(gc->completePanel->activeSelf());
    world->Seconds(1);
    EXPECT_EQ(Completions(), 1) << "the clock keeps reading 0 but completes once";
}

// The result panel's statistic cells, once the panel has had its first frame.
std::string ResultCell(GameController* gc, const char* name) {
    return gc->completePanel->transform()->Find(std::string("Frame/Stats/") + name + "/Value")->GetComponent<engine::Text>()->text;
}

TEST_F(ThreePoint, ARoundWithoutAThrowReadsNoneAndFiveRackRowsFitTheList) {
    Load();
    // Five rack records, as a round through every site leaves them: each row must show whole.
    gc->rackStatDatas.resize(5);
    world->Seconds(10);
    gc->togglePause();
    world->Seconds(25);  // neither the clock nor the round's time runs in the pause
    gc->togglePause();
    ASSERT_TRUE(world->RunUntil([&] { return gc->gameState == State::Complete; }, 70 * 60));
    world->Frame();
    // With no throws there is no ratio to show, so both cells carry a word in place of "0/0" and a
    // percentage that would need a division by zero.
    EXPECT_EQ(ResultCell(gc, "Shot"), "None");
    EXPECT_EQ(ResultCell(gc, "Percent"), "None");
    // Every record has its row, and every row shows whole inside the list's clipped area.
    engine::Transform* rows = gc->completePanel->transform()->Find("Frame/Racks/Content");
    ASSERT_EQ(rows->childCount(), 5);
    // The canvases are brought up to date before any rectangle is read, because the rows were just
    // added and their positions come from the layout. The half unit allowed at both edges below
    // absorbs rounding.
    engine::Canvas::ForceUpdateCanvases();
    const engine::Rect list = static_cast<engine::RectTransform*>(rows)->WorldRect();
    for (int i = 0; i < 5; ++i) {
        auto* row = rows->GetChild(i)->GetComponent<swish::RackStatItem>();
        EXPECT_EQ(row->title->text, "Rack " + std::to_string(i + 1));
        EXPECT_EQ(row->goalNum->text, "0");
        const engine::Rect r = static_cast<engine::RectTransform*>(rows->GetChild(i))->WorldRect();
        EXPECT_TRUE(r.yMin() >= list.yMin() - 0.5f && r.yMax() <= list.yMax() + 0.5f)
            << "rack " << i + 1 << " at " << r.yMin() << ".." << r.yMax() << " outside " << list.yMin() << ".." << list.yMax();
    }
}

TEST_F(ThreePoint, AtZeroWithTwoBallsInTheAirNothingIsServedAndTheSecondJudgementEndsTheGameScoring) {
    Load();
    Ball* a = Release();
    ASSERT_NE(a, nullptr);
    world->Seconds(0.7);
    Ball* b = Release();
    ASSERT_NE(b, nullptr);
    mode->currentTimeCd = 0.01f;
    world->Seconds(1);
    // A full second passes after the second throw, well beyond the 0.6 s serve period, so only the
    // expired clock can have kept the third ball back.
    EXPECT_EQ(mode->_ballIdx, 1) << "nothing served after the clock ran out";
    EXPECT_EQ(gc->gameState, State::InGame);
    Land(a, true);
    EXPECT_EQ(gc->gameState, State::InGame);
    Land(b, true);
    EXPECT_EQ(gc->gameState, State::Complete);
    // The judgement adds its points before it checks for the end, so the goal that finishes the
    // game is included: 1 + 1 = 2 points, and 2 x 2 = 4 experience.
    EXPECT_EQ(mode->score, 2) << "both goals count";
    EXPECT_EQ(gc->expAdd, 4) << "twice the score";
    EXPECT_EQ(Completions(), 1);
}

TEST_F(ThreePoint, TheLastBallOfTheLastRackEndsTheGameOnlyWithNothingElseInTheAir) {
    // Two sites of one ball each keep the game short.
    UseLayout(R"({"positions": [{"pos": [1, -6], "balls": [{"id": 1}]}, {"pos": [1, 6], "balls": [{"id": 999}]}]})");
    Load();
    Ball* early = Release();
    ASSERT_NE(early, nullptr);
    world->Seconds(1.7);  // the first site's only ball is its last: 1.6 s
    Ball* last = Release();
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->siteIdx, 1);
    EXPECT_TRUE(last->special);
    // Whether the last ball ends the game is decided once, at its own judgement. One ball is still
    // flying then, so play goes on, and the later landing of the early ball does not repeat the
    // check. From there only the clock can finish the game.
    Land(last, true);
    EXPECT_EQ(gc->gameState, State::InGame) << "an earlier ball still flies";
    Land(early, false);
    EXPECT_EQ(gc->gameState, State::InGame) << "the earlier ball is not the last one";
    world->Seconds(1);
    EXPECT_EQ(mode->_ballIdx, 1) << "nothing follows the last ball";
    mode->currentTimeCd = 0.01f;
    world->Frame();
    EXPECT_EQ(gc->gameState, State::Complete) << "the clock ends it";
    EXPECT_EQ(Completions(), 1);
}

TEST_F(ThreePoint, TheLastBallJudgedWithNothingInTheAirEndsTheGameWithTimeLeft) {
    UseLayout(R"({"positions": [{"pos": [1, -6], "balls": [{"id": 1}, {"id": 999, "score": 3}]}]})");
    Load();
    Shoot(true);
    world->Seconds(0.7);
    Shoot(true, /*clear=*/true);
    EXPECT_EQ(gc->gameState, State::Complete);
    EXPECT_GT(mode->currentTimeCd, 60);
    // The first ball has no "score" in the layout and falls back to 1, the second brings its 3, so
    // the sum is 4. The clean throw again adds nothing.
    EXPECT_EQ(mode->score, 4) << "a ball without points is worth 1; the layout's 3 for the last";
    world->Seconds(2);
    EXPECT_EQ(Completions(), 1);
    // The result: both throws.
    EXPECT_EQ(ResultCell(gc, "Shot"), "2/2");
    EXPECT_EQ(ResultCell(gc, "Percent"), "100.0%");
    // The ball that ended the game is on its rack's row too, though the scene controller
    // recorded it after the mode had ended the game.
    engine::Transform* rows = gc->completePanel->transform()->Find("Frame/Racks/Content");
    ASSERT_EQ(rows->childCount(), 1);
    EXPECT_EQ(rows->GetChild(0)->GetComponent<swish::RackStatItem>()->goalNum->text, "2");
}

TEST_F(ThreePoint, ALayoutWithoutSitesOrWithAnEmptySiteServesNothingAndTheClockStillEndsTheGame) {
    for (const char* layout : {R"({"positions": []})", R"({"positions": [{"pos": [1, 2], "balls": []}]})", "not json"}) {
        SCOPED_TRACE(layout);
        UseLayout(layout);
        Load();
        EXPECT_TRUE(gc->ballHolders.empty());
        world->Seconds(1);
        // The hand is read directly here rather than through Served, since no ball is expected to
        // arrive.
        EXPECT_EQ(gc->player->ballInHand.get(), nullptr);
        EXPECT_EQ(gc->gameState, State::InGame);
        mode->currentTimeCd = 0.01f;
        world->Frame();
        EXPECT_EQ(gc->gameState, State::Complete);
        // The provider is removed at the end of each pass because the next pass registers another
        // one under the same name.
        engine::Resources::RemoveProvider("layout-test");
    }
}

TEST_F(ThreePoint, AGrabWithTheRackEmptyIsLoggedAndIgnored) {
    UseLayout(R"({"positions": [{"pos": [1, -6], "balls": [{"id": 1}]}]})");
    Load();
    ASSERT_NE(Served(), nullptr);
    swish::GenericDictionary bag;
    // Load has already let the figure take the rack's single ball, so this grab meets an empty
    // rack. It must leave the running game untouched instead of reading a ball that is not there.
    mode->OnPickBallGrab(bag);  // a second grab: the rack has nothing left
    EXPECT_TRUE(world->log().Contains("the rack of site 0 is empty; ignored"));
    EXPECT_EQ(gc->gameState, State::InGame);
}

TEST_F(ThreePoint, TheCountdownShowsMinutesFromSixtySecondsAndSixtiethsBelow) {
    Load();
    auto* clock = mode->timeCdBlock->GetComponent<swish::TimeCdBlock>();
    ASSERT_NE(clock, nullptr);
    struct Case {
        float seconds;
        const char *first, *second;
        bool comma;
    };
    // From 60 s up the fields are minutes and seconds, with 60 itself already "01" and "00". Below
    // that they are seconds and sixtieths: 59.5 gives 59 and 0.5 x 60 = 30, and 9.25 gives 9 and
    // 0.25 x 60 = 15. A negative time is shown as zero.
    for (const Case& c : {Case{71, "01", "11", true}, Case{60, "01", "00", true}, Case{59.5f, "59", "30", false},
                          Case{9.25f, "09", "15", false}, Case{-2, "00", "00", false}}) {
        clock->SetSecond(c.seconds);
        EXPECT_EQ(clock->textMinute->text, c.first) << c.seconds;
        EXPECT_EQ(clock->textSecond->text, c.second) << c.seconds;
        EXPECT_EQ(clock->nodeComma->activeSelf(), c.comma) << c.seconds;
        EXPECT_EQ(clock->nodeDot->activeSelf(), !c.comma) << c.seconds;
    }
    // The last case passed -2, so this shows that the block stores the time held at zero and does
    // not merely display it that way.
    EXPECT_EQ(mode->timeCdBlock->GetComponent<swish::TimeCdBlock>()->remainTime, 0);
}

TEST_F(ThreePoint, AQuitFromThePauseEndsWithStarZeroOnce) {
    Load();
    ASSERT_NE(Served(), nullptr);
    gc->gameObject()->SendMessage("GameEndEarly");
    EXPECT_EQ(gc->gameState, State::Complete);
    // The second request to end must stop inside the mode. If it went on to the scene controller,
    // that one's "complete already" message would appear in the log, which the last check rules
    // out.
    mode->GameOver();
    EXPECT_TRUE(world->log().Contains("GameController.Complete 0"));
    EXPECT_FALSE(world->log().Contains("the game is complete already"));
}

// ---- the all-star variant --------------------------------------------------------------------------

class AllStarThreePoint : public ThreePoint {
protected:
    // The league's service is created before any Load and kept across it, because the variant
    // takes its group, season and league level from there while the scene starts. The pole is
    // added to the configuration at the same early point, so that it can be found when the scene's
    // pole is replaced.
    void SetUp() override {
        ThreePoint::SetUp();
        config->polePrefabs.push_back(engine::Resources::Load<engine::Template>("Templates/Poles/pole_4"));
        GameObject* svc = GameObject::Create("AllStarController");
        league = svc->AddComponent<swish::AllStarController>();
        league->playGroupItemId = 77;
        league->playGroupId = 700;
        league->playMode = swish::AllStarMode::PTR3;
        league->playSeason = 20240506;
        league->playLeagueLevel = 2;
        engine::KeepAcrossLoads(svc);
    }
    // The result holds the column's value from every row of the table in id order, not the columns
    // of one row. Comparing it with a list of one element therefore checks the value and also that
    // exactly one row exists.
    std::vector<std::string> Row(const std::string& column) {
        return Column("SELECT " + column + " FROM t_allstar ORDER BY id", column);
    }
    swish::AllStarController* league = nullptr;
};

TEST_F(AllStarThreePoint, TheRowExistsFromCreationTheCourtFollowsTheLeagueAndThePoleIsFour) {
    // The help stays visible so that the game has not begun when the row is read, which ties the
    // row to the scene's start and not to StartPlay.
    Load("allstarPtr3", /*hideHelp=*/false);
    auto* star = gc->GetComponent<AllStarController3Ptr>();
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(Row("stage"), std::vector<std::string>{"1"});
    EXPECT_EQ(Row("group_item_id"), std::vector<std::string>{"77"});
    EXPECT_EQ(Row("level"), std::vector<std::string>{"9601"});
    EXPECT_GT(star->_id, 0);
    EXPECT_EQ(gc->pole->name(), "pole_4");
    // The courts of 9601 rise by league; the last with league <= 2 is the chosen one.
    const auto* envs = config->GetLevelEnvsCfgByLevel(9601);
    ASSERT_NE(envs, nullptr);
    int32_t expected = -1;
    // The loop overwrites its pick on each match, so the last court within league 2 wins. That is
    // the highest one only while the rows are sorted by league, which the loop further down
    // confirms.
    for (const auto& e : *envs)
        if (e.leagueLevel <= 2) expected = e.id;
    EXPECT_TRUE(world->log().Contains("GameController.ReplaceEnv " + std::to_string(expected)));
    for (std::size_t i = 1; i < envs->size(); ++i) EXPECT_LE((*envs)[i - 1].leagueLevel, (*envs)[i].leagueLevel);
    EXPECT_TRUE(star->startPanel->activeSelf());
    gc->StartPlay();
    ASSERT_EQ(gc->ballHolders.size(), 5u) << "the racks stand at the replaced pole's ring";
}

TEST_F(AllStarThreePoint, ALeagueBelowEveryCourtLeavesTheCourtAsItIs) {
    league->playLeagueLevel = 0;
    Load("allstarPtr3");
    EXPECT_FALSE(world->log().Contains("GameController.ReplaceEnv")) << "no court's league is reached";
    EXPECT_EQ(gc->pole->name(), "pole_4") << "the pole is 4 whatever the league";
}

TEST_F(AllStarThreePoint, TheEndWritesStageOneTheScoreAndBonusZeroAndShowsTheLeagueBoardOnce) {
    Load("allstarPtr3");
    Shoot(true);
    // After 0.7 s the next ball is in the hand and none is in the air, so the clock alone can end
    // the round. One plain goal then gives a score of 1 and 2 experience.
    world->Seconds(0.7);
    auto* star = gc->GetComponent<AllStarController3Ptr>();
    star->currentTimeCd = 0.01f;
    world->Frames(2);
    EXPECT_EQ(gc->gameState, State::Complete);
    EXPECT_EQ(Row("score"), std::vector<std::string>{"1"});
    EXPECT_EQ(Row("score_bonus"), std::vector<std::string>{"0"});
    EXPECT_EQ(Row("stage"), std::vector<std::string>{"1"});
    EXPECT_EQ(gc->expAdd, 2);
    EXPECT_TRUE(gc->completePanel->activeSelf());
    auto* board = gc->completePanel->GetComponent<swish::PanelComplete>()->rankPanel->GetComponent<swish::AllStarRankInfoNode>();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->groupId, 700);
    EXPECT_EQ(board->leagueLevel, 2);
    EXPECT_EQ(board->season, 20240506);
    EXPECT_EQ(Completions(), 1);
    EXPECT_EQ(world->log().Count("PanelComplete.Show"), 1) << "the scene controller shows no second panel for 9601";
}

TEST_F(AllStarThreePoint, AnEarlyQuitStillRecordsAndReportsTheAttemptOnce) {
    Load("allstarPtr3");
    Shoot(true);
    gc->gameObject()->SendMessage("GameEndEarly");
    // The repeated message must not write again: the creation leaves the sequence at 1 and the
    // quit makes it 2, so a second update would show as 3. The goal scored before the quit stays
    // in the row.
    gc->gameObject()->SendMessage("GameEndEarly");
    EXPECT_TRUE(world->log().Contains("GameController.Complete 0"));
    EXPECT_EQ(Row("score"), std::vector<std::string>{"1"});
    EXPECT_EQ(Row("seq_local"), std::vector<std::string>{"2"}) << "one update after the creation";
}

}  // namespace
}  // namespace modes_test
