// The mode panels and widgets: the start panel's thresholds and its help form, the guide hand,
// the revive panel's chances and tip, the result panel (racks, cells, experience bar, doubling
// advertisement) and the site panel.
#include "tests/modes/modes_fixture.h"

#include "src/main/status_widgets.h"
#include "src/modes/panel_complete.h"
#include "src/modes/panel_start.h"
#include "src/modes/rack_stat_node.h"
#include "src/modes/revive_panel_single.h"
#include "src/modes/site_info.h"

#include "engine/anim/animator.h"
#include "engine/time/time.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace modes_test {
namespace {

// ---- start panel ---------------------------------------------------------------------------------

class StartPanel : public ModesTest {
protected:
    // The arcade's start panel with thresholds 100, 200, 400, 800 and this stored best.
    PanelStart* Open(int best) {
        // The best is stored before the scene loads, so that the panel finds it when it opens; the
        // help must not be hidden, or play would start without this panel.
        DataBestScore::getInstance().Update(9901, best);
        LoadMode("gameArcade", /*hideHelp=*/false);
        world->Frame();  // the panel's first frame
        return gc->startPanel->GetComponent<PanelStart>();
    }
    static std::vector<float> Marks(PanelStart* p) {
        std::vector<float> out;
        engine::Transform* track = p->starScoreMark0->transform()->parent();
        // Marks are measured as a share of the track between the 0 and 1 markers, so the result
        // does not depend on the layout: with markers at x 0 and 400, a mark at x 50 gives 0.125.
        const float a = p->starScoreMark0->transform()->localPosition().x, b = p->starScoreMark1->transform()->localPosition().x;
        for (engine::Transform* t : track->children())
            if (t->gameObject()->name().rfind("ThresholdMark", 0) == 0) out.push_back((t->localPosition().x - a) / (b - a));
        return out;
    }
    static std::vector<bool> Stars(PanelStart* p) {
        std::vector<bool> out;
        for (auto& s : p->starGroup) out.push_back(s->star->enabled());
        return out;
    }
};

// The fixture gives the arcade the thresholds 100, 200, 400 and 800. The first three belong to the
// stars and the last is the slider's full length. A best of 250 lights the stars at 100 and 200,
// leaves one mark at 400 / 800 = 0.5 and fills 250 / 800 = 0.3125; a best of 900 would give 1.125,
// and the slider stops at 1.
TEST_F(StartPanel, TheBestScoreLightsStarsMarksTheThresholdsAheadAndFillsTheSlider) {
    struct Case {
        int best;
        std::vector<bool> stars;
        std::vector<float> marks;
        float slider;
    };
    // Ascending: a stored best only ever rises.
    for (const Case& k : {Case{0, {false, false, false}, {0.125f, 0.25f, 0.5f}, 0}, Case{250, {true, true, false}, {0.5f}, 0.3125f},
                          Case{900, {true, true, true}, {}, 1}}) {
        PanelStart* p = Open(k.best);
        EXPECT_EQ(Stars(p), k.stars) << k.best;
        std::vector<float> marks = Marks(p);
        ASSERT_EQ(marks.size(), k.marks.size()) << k.best;
        for (std::size_t i = 0; i < marks.size(); ++i) EXPECT_NEAR(marks[i], k.marks[i], 1e-4) << k.best;
        EXPECT_FLOAT_EQ(p->scoreSlider->value(), k.slider) << k.best;
        EXPECT_EQ(p->scoreText->text, std::to_string(k.best));
    }
}

// Each share is a division by the top threshold, so a top of 0 has none to give: no mark is made
// and the slider keeps 0. The stars compare only with their own thresholds, and a best of 5 passes
// 0 three times.
TEST_F(StartPanel, ATopThresholdOfZeroLeavesMarksAndSliderAlone) {
    config->singleScores = {{9901, {0, 0, 0, 0}}};
    PanelStart* p = Open(5);
    EXPECT_TRUE(Marks(p).empty());
    EXPECT_FLOAT_EQ(p->scoreSlider->value(), 0);
    EXPECT_EQ(Stars(p), (std::vector<bool>{true, true, true}));
}

TEST_F(StartPanel, TheSwitchTogglesRulesAndBonusAndTheHelpFormHoldsFromThePausePanel) {
    PanelStart* p = Open(0);
    // The button names the side that a press would show, so BONUS stands there while the rules are
    // visible.
    EXPECT_EQ(p->textButtonSwitch->text, "BONUS");
    p->TouchSwitch();
    EXPECT_EQ(p->textButtonSwitch->text, "RULES");
    EXPECT_FALSE(p->textTutorial->gameObject()->activeSelf());
    EXPECT_TRUE(p->textBonus->gameObject()->activeSelf());
    p->TouchSwitch();
    EXPECT_EQ(p->textButtonSwitch->text, "BONUS");
    EXPECT_TRUE(p->textTutorial->gameObject()->activeSelf());
    // The don't-show-again toggle flips the arcade's key.
    p->toggleNode->GetComponentInChildren<engine::Toggle>()->SetIsOn(true);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("arcadeHideHelp"), 1);
    // With the help hidden the panel never opened; asked as help from the pause panel it keeps
    // the help form through its first frame.
    LoadMode("gameArcade", /*hideHelp=*/true);
    // Help is asked for from the pause panel, so the game is paused first; ShowHelp then swaps
    // that panel for the start panel in its help form, with resume in place of start and without
    // the toggle.
    gc->togglePause();
    gc->ShowHelp();
    world->Frame();
    // Fetched anew: the p from before belongs to the scene that LoadMode replaced.
    p = gc->startPanel->GetComponent<PanelStart>();
    EXPECT_TRUE(gc->startPanel->activeSelf());
    EXPECT_FALSE(gc->pausePanel->activeSelf());
    EXPECT_FALSE(p->startBtn->activeSelf());
    EXPECT_TRUE(p->resumeBtn->activeSelf());
    EXPECT_FALSE(p->toggleNode->activeSelf());
    p->Resume();
    EXPECT_FALSE(gc->startPanel->activeSelf());
    EXPECT_EQ(gc->gameState, State::InGame);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
}

TEST_F(ModesTest, TheGuideHandRunsAtRealTimeSpeedInSlowMotion) {
    LoadMode("gameArcade");  // no best yet: the hand shows for every new ball
    ASSERT_NE(BallInHand(), nullptr);
    auto* anim = gc->guideHand->GetComponent<engine::Animator>();
    EXPECT_TRUE(anim->GetBool("shoot"));
    engine::Time::SetTimeScale(0.3f);
    world->Frame();
    // The animator runs on scaled time, so its speed is the inverse of the scale: 1 / 0.3 = 3.33,
    // and 3.33 x 0.3 gives back real-time speed.
    EXPECT_NEAR(anim->speed, 1 / 0.3f, 1e-4);
    engine::Time::SetTimeScale(0);
    world->Frame();
    // At a scale of 0 there is no inverse, so the speed falls back to 1.
    EXPECT_FLOAT_EQ(anim->speed, 1);
    engine::Time::SetTimeScale(1);
    gc->StopShowGuide();
    EXPECT_FALSE(anim->GetBool("shoot"));
    EXPECT_FALSE(anim->GetBool("dunk"));
}

// ---- revive panel ---------------------------------------------------------------------------------

TEST_F(ModesTest, TheRevivePanelSaysTheChancesLeftAndItsTipRunsOnScaledTimeOnlyWhileShown) {
    LoadMode("gameFree");
    GameObject* panel = GameObject::Find("Canvas")->transform()->Find("RevivePanel")->gameObject();
    panel->SetActive(true);
    auto* revive = panel->GetComponentInChildren<RevivePanelSingle>(true);
    struct Case {
        int num;
        const char* text;
    };
    for (const Case& k : {Case{0, "0 chance left"}, Case{1, "1 chance left"}, Case{2, "2 chances left"}, Case{3, "3 chances left"}}) {
        revive->SetNumLeft(k.num);
        EXPECT_TRUE(revive->textNumLeft->gameObject()->activeSelf());
        EXPECT_EQ(revive->textNumLeft->text, k.text);
    }
    // A negative number stands for revives without a limit, so the count is hidden instead of
    // shown.
    revive->SetNumLeft(-1);
    EXPECT_FALSE(revive->textNumLeft->gameObject()->activeSelf());
    world->Frame();
    revive->showTipAdLoading();
    world->Seconds(2);
    revive->showTipAdLoading();  // a second press restarts the 3000 ms
    // Whole milliseconds of each 1/60 s frame (16): 3000 ms last 188 frames.
    world->Seconds(3.1);
    // 3.1 s are 186 frames, and 186 x 16 = 2976 ms is just short of 3000; the 6 frames after it
    // bring 3072. Counted from the first press, the tip would have been gone long before.
    EXPECT_TRUE(revive->tipAdLoading->activeSelf());
    world->Seconds(0.1);
    EXPECT_FALSE(revive->tipAdLoading->activeSelf());
    // At a time scale of 0 it stays; hidden, it waits.
    revive->showTipAdLoading();
    engine::Time::SetTimeScale(0);
    world->Seconds(5);
    EXPECT_TRUE(revive->tipAdLoading->activeSelf());
    engine::Time::SetTimeScale(1);
    world->Seconds(1);
    panel->SetActive(false);
    world->Seconds(5);
    panel->SetActive(true);
    // One second ran off before the panel was hidden, 60 x 16 = 960 ms, which leaves 2040; the
    // five hidden seconds took nothing. The next 126 frames use 2016 of them, so the tip is still
    // up, and 6 more end it.
    EXPECT_EQ(revive->tipAdLoadingCdMs, 3000 - 60 * 16);
    world->Seconds(2.1);
    EXPECT_TRUE(revive->tipAdLoading->activeSelf());
    world->Seconds(0.1);
    EXPECT_FALSE(revive->tipAdLoading->activeSelf());
}

// ---- result panel ---------------------------------------------------------------------------------

class ResultPanel : public ModesTest {
protected:
    // Loads the arcade with its help hidden, so throws can start at once. A test that loads the
    // mode again must also fetch panel again, since it points into the scene.
    void SetUp() override {
        ModesTest::SetUp();
        LoadMode("gameArcade");
        panel = gc->completePanel->GetComponent<PanelComplete>();
    }
    std::string Cell(const char* name) const {
        return gc->completePanel->transform()->Find(std::string("Frame/Stats/") + name + "/Value")->gameObject()->GetComponent<engine::Text>()->text;
    }
    PanelComplete* panel = nullptr;
};

TEST_F(ResultPanel, TheCellsShowShotsAccuracyTimeStreakAndCleanGoals) {
    struct Case {
        int shoot, goal;
        const char* shot;
        const char* percent;
    };
    // 2 / 3 is 66.66 percent and more, rounded to one decimal. Without a shot there is nothing to
    // divide by, and both cells say None.
    for (const Case& k : {Case{3, 2, "2/3", "66.7%"}, Case{0, 0, "None", "None"}, Case{8, 8, "8/8", "100.0%"}}) {
        EXPECT_EQ(ResultStatItem::TextFor(ResultStatItem::ResultStatType::Shot, k.shoot, k.goal, 0, 0, 0), k.shot);
        EXPECT_EQ(ResultStatItem::TextFor(ResultStatItem::ResultStatType::Percent, k.shoot, k.goal, 0, 0, 0), k.percent);
    }
    // The cell keeps minutes and seconds only: 3907 s are 1:05:07, and the hour is dropped.
    const int64_t hour5m7s = (3600 + 5 * 60 + 7) * 1000;
    EXPECT_EQ(ResultStatItem::TextFor(ResultStatItem::ResultStatType::Time, 0, 0, 0, 0, hour5m7s), "05:07");
    // In the scene, from the game: two goals of three, one clean, a streak of two.
    Throw({.clear = true});
    Throw({});
    Throw({.goal = false});
    // Moves the start back 65 s on the manually set device clock, right before completion, so the
    // time cell reads 01:05.
    gc->beginTime = DateTime{DateTime::NowLocal().ms - 65000};
    gc->Complete(1);
    world->Frame();
    EXPECT_EQ(Cell("Shot"), "2/3");
    EXPECT_EQ(Cell("Percent"), "66.7%");
    EXPECT_EQ(Cell("Time"), "01:05");
    EXPECT_EQ(Cell("Streak"), "2");
    EXPECT_EQ(Cell("Clear"), "1");
}

TEST_F(ResultPanel, RacksShowAnIconPerBallCentredAndTheLastBallsGoalWithItsOwnIcon) {
    // Five throws fill one rack of three and leave two in a second, hence two rows. Only throw 1
    // misses, so the first rack has goals 0 and 2.
    for (int i = 0; i < 5; ++i) Throw({.goal = i != 1});
    gc->Complete(1);
    auto* node = gc->completePanel->transform()->Find("Frame/Racks/Content");
    ASSERT_EQ(node->childCount(), 2);
    auto* row = node->GetChild(0)->gameObject()->GetComponent<RackStatItem>();
    EXPECT_EQ(row->title->text, "Rack 1");
    EXPECT_EQ(row->goalNum->text, "2");
    engine::Transform* icons = row->ballsRoot->transform();
    std::vector<std::string> names;
    for (engine::Transform* t : icons->children())
        if (t->gameObject()->name().rfind("RackIcon", 0) == 0) names.push_back(t->gameObject()->name());
    EXPECT_EQ(names, (std::vector<std::string>{"RackIconGoal", "RackIconMiss", "RackIconGoalLast"}));
    // Centred between the markers, at most `offset` apart.
    std::vector<float> xs;
    for (engine::Transform* t : icons->children())
        if (t->gameObject()->name().rfind("RackIcon", 0) == 0) xs.push_back(t->localPosition().x);
    // The first and last icon have the same midpoint as the two markers, which is what centring
    // means here, whatever the gap between icons.
    EXPECT_NEAR(xs[0] + xs[2], row->ballTrans0->transform()->localPosition().x + row->ballTrans1->transform()->localPosition().x, 1e-3);
    EXPECT_NEAR(xs[1] - xs[0], std::min(row->offset, 150.f), 1e-3);
    // A rack with a single ball per rack keeps its centre; more balls than the rack continue the line.
    RackStatData five;
    for (int i = 0; i < 5; ++i) five.Add({Vector3(), true, false});
    // Puts both markers on one point, so the span is 0, as is the number of gaps in a rack of one;
    // a plain division would give a value that is not finite.
    row->ballTrans1->transform()->SetLocalPosition(row->ballTrans0->transform()->localPosition());
    row->InitWith(3, 1, five);
    EXPECT_EQ(row->goalNum->text, "5");
    for (engine::Transform* t : icons->children())
        EXPECT_TRUE(std::isfinite(t->localPosition().x)) << "one ball a rack has no span to divide";
    row->InitWith(4, 3, five);
    EXPECT_EQ(row->title->text, "Rack 4");
}

TEST_F(ResultPanel, TheExperienceBarCountsThroughEachLevelInASecondAndStopsAtThePlayersExperience) {
    // From level 1 into level 3: 0 -> 450 experience.
    gc->expAdd = 450;
    gc->Complete(1);
    auto* bar = gc->completePanel->transform()->Find("Frame/Exp")->gameObject()->GetComponent<ResultExp>();
    world->Frame();  // the bar's first frame
    EXPECT_EQ(bar->expText->text, "0/99");
    std::vector<std::string> spans;
    world->RunUntil([&] {
        const std::string t = bar->expText->text;
        const std::string span = t.substr(t.find('/'));
        // A span is noted only when it differs from the last one, so each level's total appears
        // once, however many frames it stays on show.
        if (spans.empty() || spans.back() != span) spans.push_back(span);
        // counting is also false before the count begins, so the end is told by displayExp having
        // left 0.
        return !bar->counting && bar->displayExp > 0;
    }, 600);
    EXPECT_EQ(spans, (std::vector<std::string>{"/99", "/300", "/500"}));
    EXPECT_GE(bar->displayExp, 450);
    EXPECT_LT(bar->displayExp, 470);
    EXPECT_FALSE(bar->counting);
}

TEST_F(ResultPanel, TheTopLevelStopsTheCount) {
    DataPlayer::getInstance().AddExp(static_cast<int32_t>(OrvoGameConfig::level2Exp(999) + 500));
    gc->expAdd = 0;
    gc->Complete(1);
    auto* bar = gc->completePanel->transform()->Find("Frame/Exp")->gameObject()->GetComponent<ResultExp>();
    world->Frame();
    bar->StartCount();
    world->Frames(5);
    EXPECT_FALSE(bar->counting);
    EXPECT_EQ(bar->displayLevel, 999);
}

TEST_F(ResultPanel, TheDoublingAdvertisementPaysTheGameGemsAtLeastOneOncePerEarnedShowing) {
    struct Case {
        int coinAdd, paid;
    };
    for (const Case& k : {Case{0, 1}, Case{1, 1}, Case{7, 7}}) {
        // The scene is loaded afresh for each case because an earned showing disables the claim
        // button.
        LoadMode("gameArcade");
        panel = gc->completePanel->GetComponent<PanelComplete>();
        // Experience drives the game's gems at 100 for one: 700 gives 7. At 0 the game itself
        // earns none, and the advertisement still pays 1.
        gc->expAdd = k.coinAdd * 100;
        gc->Complete(1);
        world->Frames(3);
        ASSERT_TRUE(AdController::instance->isRewardedAdLoaded());
        // Read after Complete, so that gems already paid for the game itself stay out of the
        // difference.
        const int64_t gems = DataPlayer::getInstance().NumGem();
        engine::AdsSdk::QueueShow(engine::AdShowOutcome::Earn);
        panel->TouchClaimAd();
        world->Frames(20);
        EXPECT_EQ(DataPlayer::getInstance().NumGem() - gems, k.paid) << k.coinAdd;
        EXPECT_FALSE(panel->buttonClaim->GetComponent<engine::Button>()->enabled());
    }
    // Closed without the reward: nothing.
    world->Frames(3);
    const int64_t gems = DataPlayer::getInstance().NumGem();
    engine::AdsSdk::QueueShow(engine::AdShowOutcome::Close);
    panel->TouchClaimAd();
    world->Frames(20);
    EXPECT_EQ(DataPlayer::getInstance().NumGem(), gems);
    // The touch that paid nothing is still counted, which makes the four: three in the loop and
    // the last one.
    EXPECT_EQ(engine::Analytics::Count("reward_ad_touch"), 4);
}

TEST_F(ResultPanel, TheScoreBesideTheStoredBestAndTheNewRecordMark) {
    DataBestScore::getInstance().Update(9901, 20);
    LoadMode("gameArcade");
    panel = gc->completePanel->GetComponent<PanelComplete>();
    auto* mode = gc->GetComponent<ControllerArcade>();
    mode->AddScore(30);
    gc->Complete(1);
    auto* score = gc->completePanel->transform()->Find("Frame/Score")->gameObject()->GetComponent<ResultScoreNode>();
    EXPECT_EQ(score->textScore->text, "30");
    // The new best is stored before the panel is filled, so it shows 30, not the earlier 20.
    EXPECT_EQ(score->textHighScore->text, "30");
    EXPECT_TRUE(panel->newRecordNode->activeSelf());
    EXPECT_EQ(SoundCount("completeNewRecord"), 1);
}

// ---- site panel ---------------------------------------------------------------------------------

class SitePanel : public ModesTest {
protected:
    void SetUp() override {
        ModesTest::SetUp();
        LoadMode("gameFree");
        GameObject* root = engine::CreateUIObject("SiteInfo", GameObject::Find("Canvas")->transform());
        GameObject* marker = engine::CreateUIObject("Marker", root->transform());
        marker->transform()->SetLocalPosition(Vector3(5, 7, 0));
        GameObject* anchor = engine::CreateUIObject("Anchor", root->transform());
        GameObject* bg = engine::CreateUIObject("Bg", root->transform());
        site = root->AddComponent<SiteInfo>();
        site->siteIndicator = marker;
        site->ballPos0 = anchor;
        site->bg = bg->AddComponent<engine::Image>();
        site->slotTemplate = engine::Resources::Load<engine::Template>("UI/Modes/SiteSlot");
        // Run by hand after the references above are set, so that it works with the marker, anchor
        // and template in place.
        site->Awake();
    }
    int Shown() const {
        int n = 0;
        for (auto& b : site->balls) n += b->activeSelf();
        return n;
    }
    SiteInfo* site = nullptr;
};

TEST_F(SitePanel, ASiteLaysOutItsSlotsMarkerAndBackgroundAndARepeatedSiteDoesNothing) {
    site->TryNewSite(0, Vector3(8, 3, 0), {1, 1, 1, 1, 999});
    site->TryNewSite(0, Vector3(1, 3, 6.4f), {1});  // the same site while laying out: nothing
    world->Seconds(1.2);
    EXPECT_EQ(Shown(), 5);
    // The marker moves from its first place by 10 per unit, with the site's z going to x and its x
    // going down y: (8, 3, 0) gives (0, -80) and (1, 3, 6.4) gives (64, -10). The height 3 plays
    // no part.
    EXPECT_EQ(site->siteIndicator->transform()->localPosition(), Vector3(5, 7 - 80, 0));
    EXPECT_FLOAT_EQ(site->bg->rectTransform()->sizeDelta().x, 678);
    // A site of 3 after one of 5: three slots again, two hidden.
    site->TryNewSite(1, Vector3(1, 3, 6.4f), {1, 1, 999});
    world->Seconds(2);
    EXPECT_EQ(Shown(), 3);
    EXPECT_EQ(site->balls.size(), 5u);
    EXPECT_EQ(site->siteIndicator->transform()->localPosition(), Vector3(5 + 64, 7 - 10, 0));
    site->TryNewSite(2, Vector3(), {1, 1, 1, 1, 1, 1, 1});
    world->Seconds(3);
    EXPECT_FLOAT_EQ(site->bg->rectTransform()->sizeDelta().x, 688);
    EXPECT_EQ(site->Spacing(6), 95);
    EXPECT_EQ(site->Spacing(8), 65);
}

TEST_F(SitePanel, AJudgedBallIsMarkedOnlyWhenItBelongsToTheSiteShown) {
    site->TryNewSite(4, Vector3(), {1, 1, 1});
    world->Seconds(1);
    Ball* ball = BallInHand();
    ASSERT_NE(ball, nullptr);
    ball->siteIdx = 4;
    ball->idxInSite = 1;
    BallResultData r = ball->buildResultData(nullptr);
    site->ballComplete(r, true);
    auto* slot = site->balls[1]->GetComponent<BallToShoot>();
    EXPECT_TRUE(slot->check->activeSelf());
    EXPECT_FALSE(slot->miss->activeSelf());
    ball->siteIdx = 3;  // another site: ignored
    site->ballComplete(ball->buildResultData(nullptr), false);
    EXPECT_TRUE(slot->check->activeSelf());
    ball->siteIdx = 4;
    ball->idxInSite = 9;  // no such slot yet: nothing
    // With no slot at index 9 the call must return without touching the list; getting past this
    // line is the whole check.
    site->ballComplete(ball->buildResultData(nullptr), false);
}

}  // namespace
}  // namespace modes_test
