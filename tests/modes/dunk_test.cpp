// The dunk contest in its scene: the day's dunks from the pre-dunk panel through the score,
// the three replays and the next dunk, the unlock panel, revives, the end of the day, the run
// resumed on the same server day, the music lowered for the aim window and the chooser.
//
// The dunk mechanic is the real Dunker with its animation left out: once a dunk (or a replay) is
// under way the fixture stops the dunker's routines and announces the result the way its end
// routine does (phase FINISH, then _OnDunkFinish), so every dunk ends exactly when a test says.
#include "tests/modes/modes_fixture.h"

#include "src/common/dialogs.h"
#include "src/common/generic_dictionary.h"
#include "src/common/notification_center.h"
#include "src/common/time_manager.h"
#include "src/data/data_levels.h"
#include "src/data/data_mini_game.h"
#include "src/game/dunker.h"
#include "src/modes/controller_dunk.h"
#include "src/modes/dunk_chooser.h"
#include "src/modes/revive_panel_single.h"

#include "engine/audio/audio_source.h"
#include "engine/ui/graphic.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace modes_test {
namespace {

using Cam = AdaptiveCamera::CamType;
using Phase = Dunker::DunkActionState;

std::vector<std::string> Strings(std::initializer_list<const char*> v) { return {v.begin(), v.end()}; }

// Drives the contest by hand: Dunk starts a dunk and announces its result, and Replay ends one
// replay at a time. mode and d are plain pointers into the loaded scene, so Bind has to follow
// each new load before they are used again.
class DunkRun : public ModesTest {
protected:
    void SetUp() override {
        ModesTest::SetUp();
        TimeManager::SetServerTime(DateTime::FromYmdHms(2024, 5, 6, 10, 0, 0));
    }
    void TearDown() override {
        // These events are static and outlive the scene, so a handler still subscribed would be
        // called in a later test. They are cleared before the base teardown runs.
        for (auto* e : std::initializer_list<engine::EventBase*>{
                 &Dunker::OnAddBall, &Dunker::_OnPreAim, &Dunker::_OnStartAim, &Dunker::_OnTouching,
                 &Dunker::_OnEndAim, &Dunker::_OnFailAim, &Dunker::_OnDunkFinish})
            e->Clear();
        ModesTest::TearDown();
    }
    // Day levels 1..passed passed; the help hidden, so the first dunk is offered at once.
    void Open(int passed, std::vector<int32_t> stages = {0, 5, 10, 15, 20}) {
        for (int l = 1; l <= passed; ++l) ASSERT_TRUE(DataLevels::getInstance().Pass(l, 100, 3));
        // Levels, stages and the preference are set before LoadMode, because the mode counts the
        // open dunks and makes its first offer while the scene comes up.
        config->dunkStages = std::move(stages);
        engine::PlayerPrefs::SetInt("dunkHideHelp", 1);
        LoadMode("gameDunk");
        Bind();
    }
    void Bind() {
        mode = gc->GetComponent<ControllerDunk>();
        ASSERT_NE(mode, nullptr);
        d = mode->dunker.get();
        ASSERT_NE(d, nullptr);
    }
    // The dunker's result once its ball is in the figure's hand.
    void Announce(bool goal, std::vector<float> errors = {}) {
        // The result has to wait until a ball has been handed over. A failed wait ends this helper
        // but not the test that called it.
        ASSERT_TRUE(world->RunUntil([&] { return d->currentBall && !d->needBall; }, 30));
        // Stopped first, so that the dunker's own end routine can't announce a second result
        // later.
        d->StopAllRoutines();
        // A replay shows a dunk already judged, so its finish leaves the errors and the goal and
        // fail flags of that dunk alone; both arguments are ignored then.
        if (!d->IsRecap()) {
            d->aimErrors = std::move(errors);
            d->_goal = goal;
            d->_fail = !goal;
        }
        // The phase is set first, because handlers run inside Raise and find it there. That is
        // also why tests can check panels and scores right after Dunk.
        d->actionState = Phase::FINISH;
        Dunker::_OnDunkFinish.Raise();
    }
    void Dunk(bool goal, std::vector<float> errors = {}) {
        mode->StartDunk();
        Announce(goal, std::move(errors));
    }
    // Waits for the next replay to begin and ends it; the game seconds it waited.
    double Replay() {
        // recapTypes gains an entry as a replay begins, so growth beyond the size taken here marks
        // the next one. The wait is read before Announce, which may run the world further.
        const size_t before = mode->recapTypes.size();
        const double t0 = engine::Time::time();
        EXPECT_TRUE(world->RunUntil([&] { return mode->recapTypes.size() > before; }, 400));
        const double waited = engine::Time::time() - t0;
        Announce(true);
        return waited;
    }
    // The three replays and the step to what follows them.
    void Replays() {
        for (int r = 0; r < 3; ++r) Replay();
        // The recap state has to be left first; one more frame then gives the mode room for what
        // comes next: another offer, the unlock panel or the end of the day.
        EXPECT_TRUE(world->RunUntil([&] { return d->State() != Dunker::DunkState::RECAP; }, 200));
        world->Frame();
    }
    std::string Journal(const char* column) {
        auto rows = Column("SELECT " + std::string(column) + " FROM t_mini_game ORDER BY id", column);
        return rows.empty() ? "<none>" : rows.back();
    }
    // The gem amounts booked for the contest: -20 for each gem revive and a single 0 when the day
    // ends.
    std::vector<std::string> DunkRows() { return Column("SELECT delta FROM t_booking WHERE event = 65", "delta"); }
    std::vector<DunkOption*> Entries() {
        std::vector<DunkOption*> out;
        for (auto* o : engine::FindObjectsOfType<DunkOption>(true)) out.push_back(o);
        return out;
    }
    DunkOption* Entry(int32_t id) {
        for (DunkOption* o : Entries())
            if (o->_dunkId == id) return o;
        return nullptr;
    }
    // Sends a choice without going through an entry of the chooser, so a test can name a type that
    // has none, such as 999. Effect 1 asks for the type to be chosen.
    static void Post(int32_t id, int32_t effect) {
        GenericDictionary bag;
        bag.Add("id", id);
        bag.Add("effect", effect);
        NotificationCenter::getInstance().Notify(NotificationCenter::DUNK_CHOOSE, bag);
    }
    int Selected() {
        int n = 0;
        for (DunkOption* o : Entries()) n += o->selectedFrame->activeSelf();
        return n;
    }

    ControllerDunk* mode = nullptr;
    Dunker* d = nullptr;
};

TEST_F(DunkRun, ThreeOpenDunksAreScoredAndReplayedThenTheUnlockPanelEndsTheDay) {
    Open(10);  // day level 11 open: dunks 1 to 3 (stages 0, 5, 10) and types 201, 202, 203
    EXPECT_EQ(mode->numUnlockedDunk, 3);
    ASSERT_TRUE(mode->prePanel->activeSelf());
    EXPECT_EQ(mode->idxTxt->text, "1");
    EXPECT_EQ(mode->_dunkId, 201) << "the first open type in table order";

    const double dunkAt = engine::Time::time();
    Dunk(true, {0.05f, 0.12f});  // difficulty 1: 100 x 0.8 x 0.88
    EXPECT_EQ(mode->dunkScoreText->text, "70");
    EXPECT_TRUE(mode->scorePanel->activeSelf());
    EXPECT_EQ(mode->totalScoreTxt->text, "70");
    EXPECT_EQ(Journal("note"), R"({"dunks":[201,0,0,0,0],"scores":[70,0,0,0,0],"revives":[0,0,0,0,0]})");
    // upload is 2 once a dunk is scored; the start of an aim sets it to 1, as the next test shows.
    EXPECT_EQ(Journal("upload"), "2");
    // The score for 3 s, then the replays 1 s apart, under the side, behind and under-board cameras.
    const Cam cams[] = {Cam::DUNK_SIDE, Cam::DUNK_BEHIND, Cam::DUNK_UNDER_BOARD};
    for (int r = 0; r < 3; ++r) {
        // The first wait counts from before the dunk, so the comma runs Replay and then reads the
        // clock. The later waits are Replay's own, from the end of one replay to the start of the
        // next.
        const double waited = r == 0 ? (Replay(), engine::Time::time() - dunkAt) : Replay();
        EXPECT_NEAR(waited, r == 0 ? 3.0 : 1.0, 0.05) << r;
        EXPECT_EQ(d->RecapCam(), cams[r]) << r;
        EXPECT_TRUE(mode->skipRecapPanel->activeSelf()) << r;
        if (r == 0) EXPECT_FALSE(mode->scorePanel->activeSelf());
    }
    ASSERT_TRUE(world->RunUntil([&] { return mode->DunkIdx() == 1; }, 200));
    EXPECT_FALSE(mode->skipRecapPanel->activeSelf());
    EXPECT_EQ(mode->idxTxt->text, "2");
    EXPECT_EQ(mode->_dunkId, 202) << "the used type is skipped";
    // A touch on the used type posts effect 0 and changes nothing.
    Entry(201)->OnTouch();
    EXPECT_EQ(mode->_dunkId, 202);
    EXPECT_TRUE(Entry(201)->frameUsed->activeSelf());

    Dunk(false);
    ASSERT_TRUE(mode->revivePanel->activeSelf());
    EXPECT_EQ(mode->revivePanel->GetComponentInChildren<RevivePanelSingle>(true)->textNumLeft->text, "2 chances left");
    mode->PressGiveupButton();  // the miss is scored: 60 x 0.85
    EXPECT_EQ(mode->day.scores[1], 51);
    Replays();

    ASSERT_EQ(mode->DunkIdx(), 2);
    Entry(203)->OnTouch();
    EXPECT_EQ(mode->_dunkId, 203);
    Dunk(true);
    EXPECT_EQ(mode->day.scores[2], 85);
    Replays();
    // The fourth dunk needs a level above 15 and 11 is the open one, so the run halts: the index
    // stays at 2 and the day is not complete, hence no 0 row yet.
    EXPECT_TRUE(mode->unlockPanel->activeSelf());
    EXPECT_FALSE(mode->prePanel->activeSelf());
    EXPECT_EQ(mode->DunkIdx(), 2);
    auto* locked = mode->unlockPanel->GetComponent<DunkPanelLocked>();
    EXPECT_EQ(locked->textDunkIdx->text, "4");
    EXPECT_NE(locked->textUnlock->text.find("15"), std::string::npos) << locked->textUnlock->text;
    EXPECT_NE(gc->gameState, State::Complete);
    EXPECT_TRUE(DunkRows().empty());
    EXPECT_EQ(Journal("stage"), "3");
    EXPECT_EQ(Journal("score"), "206");
    EXPECT_EQ(Journal("upload"), "2");
    EXPECT_EQ(gc->Score(), 206);
}

TEST_F(DunkRun, TheAimStartWritesTheStageAndTheMusicIsLoweredOnlyInTheWindow) {
    Open(10);
    SoundController* snd = SoundController::instance.get();
    if (!snd->bgAudioSource)
        snd->bgAudioSource = GameObject::Create("Music", snd->transform())->AddComponent<engine::AudioSource>();
    // The source and the stored setting start at the same 0.8, so a change to either shows by
    // itself: in the window the source plays at 0.8 x 0.3 = 0.24 while the setting stays.
    snd->bgAudioSource->SetVolume(0.8f);
    engine::PlayerPrefs::SetFloat("music_vol", 0.8f);
    mode->StartDunk();
    Dunker::_OnPreAim.Raise(3);
    EXPECT_FLOAT_EQ(snd->bgAudioSource->volume(), 0.8f * 0.3f);
    EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat("music_vol", 0), 0.8f) << "the setting is never lowered";
    Dunker::_OnStartAim.Raise(d->dunkDire);
    EXPECT_FLOAT_EQ(snd->bgAudioSource->volume(), 0.8f);
    // The stage is stored when the aim starts, before there is a score, so a dunk left at this
    // point still counts as begun.
    EXPECT_EQ(Journal("stage"), "1");
    EXPECT_EQ(Journal("upload"), "1");
    // Leaving inside the window gives the music back.
    Dunker::_OnPreAim.Raise(3);
    // The volume is at 0.24 when the scene changes and no aim start follows to restore it, so
    // leaving the mode has to do it.
    ASSERT_TRUE(world->LoadScene("gameFree"));
    EXPECT_FLOAT_EQ(snd->bgAudioSource->volume(), 0.8f);
    EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat("music_vol", 0), 0.8f);
}

TEST_F(DunkRun, ADunkRevivesTwiceAndTheThirdMissIsScoredWithoutAPanel) {
    Open(16);  // 204 (difficulty 3) open
    Post(204, 1);
    ASSERT_EQ(mode->_dunkId, 204);
    // Exactly enough for two revives at 20 gems each.
    ASSERT_TRUE(DataPlayer::getInstance().AddGem(40, 0, "test"));
    Dunk(false);
    // Each round checks the panel of the previous miss, revives and misses again. The miss in the
    // second round is the third in all; with both revives used it is scored at once, 60 x 0.9 =
    // 54.
    for (const char* left : {"2 chances left", "1 chance left"}) {
        ASSERT_TRUE(mode->revivePanel->activeSelf()) << left;
        EXPECT_EQ(mode->revivePanel->GetComponentInChildren<RevivePanelSingle>(true)->textNumLeft->text, left);
        mode->PressReviveButtonGem();  // the same dunk again at once
        EXPECT_FALSE(mode->revivePanel->activeSelf());
        Announce(false);
    }
    EXPECT_FALSE(mode->revivePanel->activeSelf());
    EXPECT_EQ(mode->day.scores[0], 54);
    EXPECT_EQ(mode->day.dunkIds[0], 204);
    EXPECT_EQ(DunkRows(), Strings({"-20", "-20"}));
    EXPECT_EQ(Column("SELECT note FROM t_booking WHERE event = 65", "note"), Strings({"9805_1", "9805_2"}));
    EXPECT_EQ(Journal("note"), R"({"dunks":[204,0,0,0,0],"scores":[54,0,0,0,0],"revives":[2,0,0,0,0]})");
}

TEST_F(DunkRun, TheFifthDunkEndsTheDayWithAZeroGemRowAndTheCompletePanel) {
    // Level 25 is open, above the last stage of 20. Type 206 needs level 32, so five of the six
    // types are open, one for each dunk.
    Open(24);  // five dunks, five types
    for (int k = 0; k < 5; ++k) {
        ASSERT_EQ(mode->DunkIdx(), k);
        Dunk(true);
        Replays();
    }
    EXPECT_TRUE(mode->completePanel->activeSelf());
    EXPECT_EQ(gc->gameState, State::Complete);
    EXPECT_EQ(DunkRows(), Strings({"0"}));
    EXPECT_EQ(Journal("stage"), "5");
    EXPECT_EQ(Journal("upload"), "2");
    const auto replay = nlohmann::json::parse(Journal("replay"));
    EXPECT_EQ(replay.size(), 20u) << "one record per finish: five dunks and their fifteen replays";
    // nlohmann::json sorts its keys, so begin() gives the alphabetically first key, whatever order
    // was stored.
    EXPECT_EQ(replay[0].begin().key(), "angle");
    EXPECT_NEAR(static_cast<double>(DataPlayer::getInstance().getMiniGameTime(MiniGameMode::DUNK).ms),
                static_cast<double>(TimeManager::getDateTime().ms), 1000.0);
}

TEST_F(DunkRun, TheSameServerDayResumesAfterTheLastDunkBegunAndTheNextDayStartsAfresh) {
    for (int l = 1; l <= 24; ++l) ASSERT_TRUE(DataLevels::getInstance().Pass(l, 100, 3));
    // A row written by hand as an earlier visit on the same day would leave it: two dunks begun,
    // 70 + 69 = 139 points.
    const int64_t row = DataMiniGame::getInstance().Add(9805, 1);
    ASSERT_TRUE(DataMiniGame::getInstance().Update(
        row, 2, 139, R"({"dunks":[201,202,0,0,0],"scores":[70,69,0,0,0],"revives":[0,1,0,0,0]})", std::nullopt, 2));
    config->dunkStages = {0, 5, 10, 15, 20};
    engine::PlayerPrefs::SetInt("dunkHideHelp", 0);  // the start panel holds the day at dunk 2
    LoadMode("gameDunk");
    Bind();
    EXPECT_EQ(mode->_id, row);
    // Stage 2 comes back as index 1, shown as dunk 2; StartPlay below then moves on to index 2.
    EXPECT_EQ(mode->idxTxt->text, "2");
    EXPECT_EQ(mode->totalScoreTxt->text, "139");
    gc->StartPlay();
    ASSERT_EQ(mode->DunkIdx(), 2) << "the next dunk is number 3";
    EXPECT_EQ(mode->_dunkId, 203);
    world->Frame();
    for (auto [id, score] : {std::pair{201, "70"}, {202, "69"}}) {
        EXPECT_TRUE(Entry(id)->frameUsed->activeSelf()) << id;
        EXPECT_EQ(Entry(id)->textScore->text, score);
    }
    EXPECT_EQ(Column("SELECT COUNT(*) AS n FROM t_mini_game", "n").back(), "1");

    // The same hour on the following day. The help is still not hidden, so the new day waits at
    // index -1, with a row of its own.
    TimeManager::SetServerTime(DateTime::FromYmdHms(2024, 5, 7, 10, 0, 0));
    LoadMode("gameDunk");
    Bind();
    EXPECT_NE(mode->_id, row);
    EXPECT_EQ(mode->DunkIdx(), -1);
    EXPECT_EQ(Column("SELECT COUNT(*) AS n FROM t_mini_game", "n").back(), "2");
}

TEST_F(DunkRun, ADunkLeftInItsAimWindowCountsAsPlayedWithScoreZero) {
    Open(10);
    Dunk(true);
    Replays();
    mode->StartDunk();  // dunk 2: the aim starts, then the player leaves
    // No result is announced: the aim start stores stage 2 while the note still ends at dunk 1.
    // After the reload the index goes from 1 to 2, and the slots of dunk 2 stay 0.
    Dunker::_OnStartAim.Raise(d->dunkDire);
    LoadMode("gameDunk");
    Bind();
    ASSERT_EQ(mode->DunkIdx(), 2) << "the next dunk is number 3";
    EXPECT_EQ(mode->idxTxt->text, "3");
    EXPECT_EQ(mode->day.dunkIds[1], 0);
    EXPECT_EQ(mode->day.scores[1], 0);
    EXPECT_EQ(mode->_dunkId, 202) << "dunk 2 never took its type";
}

TEST_F(DunkRun, ADayAtStageFiveGoesStraightToTheEnd) {
    for (int l = 1; l <= 24; ++l) ASSERT_TRUE(DataLevels::getInstance().Pass(l, 100, 3));
    const int64_t row = DataMiniGame::getInstance().Add(9805, 1);
    // Stage 5 with an empty note: the stage alone decides that the day is over.
    ASSERT_TRUE(DataMiniGame::getInstance().Update(row, 5, 300, "{}", std::nullopt, 2));
    config->dunkStages = {0, 5, 10, 15, 20};
    engine::PlayerPrefs::SetInt("dunkHideHelp", 1);
    LoadMode("gameDunk");
    Bind();
    EXPECT_TRUE(mode->completePanel->activeSelf());
    EXPECT_EQ(gc->gameState, State::Complete);
    EXPECT_FALSE(mode->prePanel->activeSelf());
}

// Played as the contest (9913) the run keeps a row of its own: it never resumes the
// mini-game's row nor stamps the mini-game's play time.
TEST_F(DunkRun, TheContestResumesItsOwnRowNotTheMiniGames) {
    for (int l = 1; l <= 10; ++l) ASSERT_TRUE(DataLevels::getInstance().Pass(l, 100, 3));
    const int64_t mini = DataMiniGame::getInstance().Add(9805, 1);
    // Resuming this row would put the run at dunk 2 with 201 used, so index 0 and type 201 further
    // down prove a fresh start.
    ASSERT_TRUE(DataMiniGame::getInstance().Update(mini, 1, 70, R"({"dunks":[201,0,0,0,0]})", std::nullopt, 2));
    config->dunkStages = {0, 5, 10, 15, 20};
    engine::PlayerPrefs::SetInt("dunkHideHelp", 1);
    // The scene is read from its content file and built by hand, because levelCode has to be 9913
    // before the controller starts. This path skips LoadMode, so gc is fetched again before Bind
    // uses it.
    std::ifstream in(std::string(SWISH_ROOT_DIR) + "/content/scenes/gameDunk.scene");
    auto doc = nlohmann::ordered_json::parse(in);
    for (auto& obj : doc["objects"])
        if (obj["name"] == "GameController") obj["components"][0]["levelCode"] = 9913;
    engine::Runtime& rt = world->runtime();
    engine::Scene* scene = rt.CreateScene("gameDunk");
    ASSERT_EQ(engine::SceneLoader::Load(*scene, doc, "gameDunk", [&] { rt.SwitchToScene(scene); }), 0);
    world->Frames(2);
    gc = GameController::instance.get();
    Bind();
    EXPECT_NE(mode->_id, mini);
    EXPECT_EQ(mode->DunkIdx(), 0);
    EXPECT_EQ(mode->_dunkId, 201);
    EXPECT_EQ(Column("SELECT level FROM t_mini_game ORDER BY id", "level"), Strings({"9805", "9913"}));
    mode->GameEnd();
    // Max is the value read as long as no play time has been stamped.
    EXPECT_EQ(DataPlayer::getInstance().getMiniGameTime(MiniGameMode::DUNK).ms, DateTime::Max().ms)
        << "the contest leaves the mini-game's play time alone";
}

TEST_F(DunkRun, StartDunkRefusesATypeUsedToday) {
    Open(5, {0, 1, 2});  // three dunks open, but only the two free types
    for (int k = 0; k < 2; ++k) {
        Dunk(true);
        Replays();
    }
    ASSERT_EQ(mode->DunkIdx(), 2);
    EXPECT_EQ(mode->_dunkId, 202) << "no type qualifies: the last choice stays";
    const int32_t balls = d->nextBallId;
    mode->StartDunk();
    // A few frames for a ball to be asked for, so that the unchanged id shows the refused start
    // never reached the dunker.
    world->Frames(3);
    EXPECT_EQ(d->nextBallId, balls) << "no ball for a used type";
    EXPECT_TRUE(world->log().Contains("ControllerDunk.StartDunk refused"));
    EXPECT_TRUE(mode->prePanel->activeSelf());
}

TEST_F(DunkRun, ASkipEndsTheReplaysAndALateReplayFinishStartsNoOther) {
    Open(10);
    Dunk(true);
    Replay();
    mode->SkipRecap();
    EXPECT_FALSE(mode->skipRecapPanel->activeSelf());
    Announce(true);  // the running replay still ends
    // Replays start 1 s apart, so 1.5 s is long enough for an unwanted one to show up in
    // recapTypes.
    world->Seconds(1.5);
    EXPECT_EQ(mode->recapTypes.size(), 0u) << "the next dunk's";
    EXPECT_EQ(mode->DunkIdx(), 1);
    EXPECT_TRUE(mode->prePanel->activeSelf());
    EXPECT_EQ(d->State(), Dunker::DunkState::INIT);
}

TEST_F(DunkRun, TheChooserListsEveryTypeWithItsStarsLockAndOneSelection) {
    Open(10);
    world->Frame();
    std::vector<int32_t> ids;
    for (DunkOption* o : Entries()) ids.push_back(o->_dunkId);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<int32_t>{201, 202, 203, 204, 205, 206}));
    // Type, stars, locked and the level shown. With level 11 open, 203 (level 8) is free and 204
    // (level 16) is locked.
    const std::vector<std::tuple<int32_t, int, bool, std::string>> cases{
        {201, 1, false, "0"}, {203, 2, false, "8"}, {204, 3, true, "16"}, {206, 5, true, "32"}};
    for (const auto& [id, stars, locked, level] : cases) {
        DunkOption* o = Entry(id);
        int shown = 0;
        for (auto& s : o->stars) shown += s->activeSelf();
        EXPECT_EQ(shown, stars) << id;
        EXPECT_EQ(o->nodeLock->activeSelf(), locked) << id;
        EXPECT_EQ(o->textMissionLock->text, level) << id;
    }
    EXPECT_EQ(Selected(), 1);
    EXPECT_TRUE(Entry(201)->selectedFrame->activeSelf());
    // A touch on a locked type chooses nothing and shows the lock message.
    Entry(204)->OnTouch();
    EXPECT_EQ(mode->_dunkId, 201);
    EXPECT_EQ(Selected(), 1);
    auto* dialog = engine::FindObjectOfType<MessageDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->message->text, "Finish Mission 16 to Unlock");
    Entry(203)->OnTouch();
    EXPECT_EQ(mode->_dunkId, 203);
    EXPECT_EQ(Selected(), 1);
    EXPECT_TRUE(Entry(203)->selectedFrame->activeSelf());
    // A type missing from the configuration is never chosen.
    Post(999, 1);
    EXPECT_EQ(mode->_dunkId, 203);
}

TEST_F(DunkRun, WithNoDunkOpenTheFirstNextDunkShowsTheUnlockPanel) {
    // No level is passed, so level 1 is open and even the first stage, 3, is out of reach. The
    // index stays at -1, and the panel names the dunk after it, number 1.
    Open(0, {3, 5, 10, 15, 20});
    EXPECT_EQ(mode->numUnlockedDunk, 0);
    EXPECT_TRUE(mode->unlockPanel->activeSelf());
    EXPECT_EQ(mode->DunkIdx(), -1);
    auto* locked = mode->unlockPanel->GetComponent<DunkPanelLocked>();
    EXPECT_EQ(locked->textDunkIdx->text, "1");
    EXPECT_NE(locked->textUnlock->text.find("3"), std::string::npos);
}

}  // namespace
}  // namespace modes_test
