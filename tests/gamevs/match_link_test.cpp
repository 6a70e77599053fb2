// The match scene controller on the live servers: the link watch and its resync, the match
// clock, the states, and the match's end: one completion, the opponent's quit, a result that
// does not come, the interstitial gate.
#include "tests/gamevs/vs_live_fixture.h"

#include "src/common/dialogs.h"
#include "src/common/event_controller.h"
#include "src/common/generic_dictionary.h"
#include "src/common/notification_center.h"
#include "src/common/sound_controller.h"
#include "src/common/time_manager.h"
#include "src/data/data_player.h"
#include "src/data/data_pole_dress.h"
#include "src/game/basketball_pole.h"
#include "src/gamevs/vs_panels.h"
#include "src/shop/ad_controller.h"

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_source.h"
#include "engine/platform/ads.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/wall_clock.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

#include <algorithm>
#include <optional>

namespace gamevs_test {

namespace {
// These tests play a versus match against live test servers and disturb it by withholding or
// refusing chosen replies, then pump frames until the controller reacts. Two links are kept apart:
// the client's own clock sync, and the match's sync, which returns after an answered resync
// request. The fixture enters a match with one opponent before each test, so the tests begin in
// play. The knob set here leaves the given number of requests unanswered, and -1 is used for
// silence without end. The later tests call the controller directly to check the result, the shop,
// the poles and the advertisement gate.
devserver::GameKnob Withhold(int times) {
    devserver::GameKnob k;
    k.withhold = true;
    k.times = times;
    return k;
}
}  // namespace

class VsLink : public VsLive {
protected:
    // The base setup has to come first, since Enter uses the server and the world it prepares. The
    // opponent's uid 900001 is used again later to address that player's pole.
    void SetUp() override {
        VsLive::SetUp();
        Enter({Opponent(900001, 300)});
    }
    // A clock request that is never answered: the session falls out of sync 2 s later and
    // back in with the next answered one.
    void DropOnce() { server.SetGameKnob("Login.Time", Withhold(1)); }
    // The argument is the running total of falls, not a number of new ones. Asking for the total
    // as well as the lost sync keeps an earlier fall from satisfying the wait.
    bool WaitFall(int drops) { return Pump([&] { return match->unSyncIdx >= drops && !match->isSync; }, 900); }
    bool WaitSynced() { return Pump([&] { return match->isSync; }, 1200); }
};

TEST_F(VsLink, EveryDropFreezesTheMatchAndItsReturnSendsOneResync) {
    DropOnce();
    ASSERT_TRUE(WaitFall(1)) << Seen();
    EXPECT_EQ(engine::Time::timeScale(), 0);
    EXPECT_TRUE(match->connPanel->activeSelf());
    EXPECT_FALSE(match->IsConnected());
    const double clock = match->GameTime();
    Frames(20);
    // Makes sure the link is still down after the 20 frames. If it had already returned, the
    // comparison of the two clock readings would prove nothing.
    ASSERT_FALSE(match->isSync);
    EXPECT_EQ(match->GameTime(), clock);  // the match clock stands still while out of sync
    ASSERT_TRUE(WaitSynced()) << Seen();
    Frames(1);
    EXPECT_EQ(server.Count("VsBattle.Sync"), 1);
    EXPECT_EQ(engine::Time::timeScale(), 1);
    EXPECT_FALSE(match->connPanel->activeSelf());
    VsBattle::SyncReq sync;
    // Keeps the last resync request, since each match overwrites the one parsed before.
    for (auto& r : server.Requests())
        if (r.name == "VsBattle.Sync") sync.ParseFromString(r.body);
    EXPECT_EQ(sync.battle(), 0u);
    // At 60 frames a second this is 4 s of normal play, enough to show a resync repeated by a
    // timer or sent on each frame.
    Frames(240);  // a healthy link sends nothing more
    EXPECT_EQ(server.Count("VsBattle.Sync"), 1);
    DropOnce();
    ASSERT_TRUE(WaitFall(2)) << Seen();
    ASSERT_TRUE(WaitSynced()) << Seen();
    // The total rises from 1 to 2, so a second drop brings one request of its own and nothing left
    // over from the first.
    EXPECT_EQ(server.Count("VsBattle.Sync"), 2);
}

TEST_F(VsLink, ADropWhileTheResyncIsAwaitedCountsFreezesAndAsksAgain) {
    server.SetGameKnob("VsBattle.Sync", Withhold(1));
    DropOnce();
    ASSERT_TRUE(WaitFall(1)) << Seen();
    // Waits for the point where the client's link is back and the resync has been sent but not
    // answered. The match must still count as out of sync here.
    ASSERT_TRUE(Pump([&] { return server.Count("VsBattle.Sync") == 1 && net->isSynced(); }, 1200)) << Seen();
    EXPECT_FALSE(match->isSync);  // the resync is not answered
    DropOnce();
    ASSERT_TRUE(Pump([&] { return match->unSyncIdx == 2; }, 900)) << Seen();
    EXPECT_EQ(engine::Time::timeScale(), 0);
    ASSERT_TRUE(WaitSynced()) << Seen();
    EXPECT_EQ(server.Count("VsBattle.Sync"), 2);
    // The number of the request follows the number of drops. The second drop makes it 2, so the
    // answer that restores the match belongs to the latest drop and not to the withheld request.
    EXPECT_EQ(match->SyncIdxReq, 2);
}

TEST_F(VsLink, ADropAfterTheEndNeitherFreezesNorCoversTheResult) {
    // The match is ended before the link drops. The fall is still counted, but the clock must keep
    // running and the panel stay hidden so that the result can be seen.
    match->GameOver(true);
    DropOnce();
    ASSERT_TRUE(WaitFall(1)) << Seen();
    EXPECT_EQ(engine::Time::timeScale(), 1);
    EXPECT_FALSE(match->connPanel->activeSelf());
    ASSERT_TRUE(WaitSynced()) << Seen();
    EXPECT_EQ(server.Count("VsBattle.Sync"), 1);  // the resync still goes out
}

TEST_F(VsLink, TheConnectionPanelOffersItsQuitTenSecondsAfterTheMatchLostItsSync) {
    server.SetGameKnob("VsBattle.Sync", Withhold(-1));  // the resync never answers
    DropOnce();
    ASSERT_TRUE(WaitFall(1)) << Seen();
    auto* panel = match->connPanel->GetComponent<ConnErrPanel>();
    // 9.9 s and 10.05 s bracket the limit of 10 s. The time is measured from the match's own loss
    // of sync and goes on counting while game time is frozen.
    ASSERT_TRUE(Pump([&] { return match->getUnsyncSeconds() >= 9.9; }, 1200));
    EXPECT_FALSE(panel->quitButton->activeSelf());
    EXPECT_TRUE(net->isSynced());  // the client's own link is back: its down time reads 0
    ASSERT_TRUE(Pump([&] { return match->getUnsyncSeconds() > 10.05; }, 60));
    Frames(1);
    EXPECT_TRUE(panel->quitButton->activeSelf());
    EXPECT_TRUE(panel->connErr->activeSelf());
}

TEST_F(VsLink, ARefusedResyncGivesTheMatchUp) {
    devserver::GameKnob refuse;
    // A refusal is an answer with a non-zero code, unlike the silence in the tests above. The
    // controller gives up on it, and the panel shows the lost connection in place of the
    // reconnecting notice.
    refuse.ret = 3;
    refuse.times = 1;
    server.SetGameKnob("VsBattle.Sync", refuse);
    DropOnce();
    ASSERT_TRUE(Pump([&] { return match->gameState == GameVsController::State::ForceQuit; }, 1200)) << Seen();
    auto* panel = match->connPanel->GetComponent<ConnErrPanel>();
    EXPECT_TRUE(panel->lostCon->activeSelf());
    EXPECT_TRUE(panel->quitButton->activeSelf());
    EXPECT_FALSE(panel->connErr->activeSelf());
}

TEST_F(VsLink, ThrowsAreAllowedOutsidePauseAndCompletion) {
    using S = GameVsController::State;
    struct Case { S state; bool can; };
    // Paused and Complete are the states that forbid a throw. The shop, the start and a forced
    // quit allow it, so a new state should be added to this table with its own answer.
    for (Case c : {Case{S::InGame, true}, Case{S::Store, true}, Case{S::StartUp, true}, Case{S::ForceQuit, true},
                   Case{S::Paused, false}, Case{S::Complete, false}}) {
        match->gameState = c.state;
        EXPECT_EQ(match->canShoot(), c.can) << static_cast<int>(c.state);
        EXPECT_EQ(LocalShooter()->canShoot(), c.can);  // the thrower asks through the link
    }
    // Puts the state back so that the rest of the fixture's run does not see a match marked as
    // complete.
    match->gameState = S::InGame;
}

TEST_F(VsLink, TheMatchClockSnapsToTheServerClockOnlyBeyondOneSecond) {
    TimeManager* tm = TimeManager::instance.get();
    double seen = -1;
    match->OnSimulateTimeSpan.Add(this, "probe", [&](double s) { seen = s; });
    struct Case { double ahead; bool snaps; bool simulates; };
    // A gap of 0.8 s is left alone, while 1.2 s in either direction makes the match clock jump.
    // The 10.5 s case also reports the skipped span for simulation; the 1.2 s jumps do not.
    for (Case c : {Case{10.5, true, true}, Case{0.8, false, false}, Case{1.2, true, false}, Case{-1.2, true, false}}) {
        seen = -1;
        Frames(1);
        const double before = match->GameTime();
        // The extra frame cancels out the one that Update adds to the match clock. With 0.8 the
        // two then differ by exactly 0.8 at the comparison, so the case tests the intended gap.
        tm->SetTimestamp(before + c.ahead + 1.0 / 60);  // the next frame adds 1/60 s to both
        match->Update();
        if (c.snaps) EXPECT_NEAR(match->GameTime(), tm->Timestamp(), 1e-6) << c.ahead;
        else EXPECT_NEAR(match->GameTime(), before + 1.0 / 60, 1e-3) << c.ahead;
        if (c.simulates) EXPECT_NEAR(seen, 10.5, 0.02);
        else EXPECT_EQ(seen, -1) << c.ahead;
        // Brings the two clocks together again so that the next case starts without a gap.
        tm->SetTimestamp(match->GameTime());
    }
    // The probe writes to a local variable, so it has to be removed before the test returns.
    match->OnSimulateTimeSpan.Remove(this, std::string("probe"));
}

TEST_F(VsLink, ASecondPoleForAUidKeepsThePlaceAndTakesTheThrower) {
    engine::GameObject* first = match->getPole(0);
    const engine::Vector3 at = first->transform()->localPosition();
    // The first argument is the uid, and 0 stands for the local player. The old pole gives its
    // place to the new one, and the thrower's ring and net must be pointed at the new pole, or
    // throws would be judged against the old one.
    match->ReplacePole(0, 1, 40, 0, 40, 2);
    Frames(1);
    engine::GameObject* second = match->getPole(0);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->transform()->localPosition(), at);
    EXPECT_EQ(LocalShooter()->Ring(), second->GetComponent<BasketballPole>()->getRing());
    EXPECT_EQ(LocalShooter()->net.get(), second->GetComponent<BasketballPole>()->getNetCloth());
}

TEST_F(VsLink, TheLocalGoalsSpeakYeahCoolGreatAndAMissAfterACombo) {
    // Keeps the four voice clips in the order they were played and drops other sounds, so
    // unrelated effects cannot disturb the comparison.
    auto clips = [] {
        std::vector<std::string> out;
        for (const auto& c : engine::NullAudioBackend::Calls())
            if (c.op == "Play" && (c.clip == "yeah" || c.clip == "cool" || c.clip == "great" || c.clip == "loss"))
                out.push_back(c.clip);
        return out;
    };
    match->comboGoals = 0;
    engine::NullAudioBackend::ClearCalls();
    BallResultData r;
    r.distance = 8;
    // Three goals in a row step through yeah, cool and great. The miss that follows ends a combo,
    // so it plays the loss clip and sets the count back to 0.
    for (int i = 0; i < 3; ++i) match->GoalSelf(r);
    match->FailSelf(r);
    Frames(2);
    EXPECT_EQ(clips(), (std::vector<std::string>{"yeah", "cool", "great", "loss"}));
    EXPECT_EQ(match->comboGoals, 0);
    engine::NullAudioBackend::ClearCalls();
    match->GoalSelf(r);
    match->FailSelf(r);  // a single goal: no loss
    Frames(2);
    EXPECT_EQ(clips(), std::vector<std::string>{"yeah"});
}

// ---------------------------------------------------------------------------------------------
// The end

TEST_F(VsLink, TheCompletionRunsOnceWhateverBringsTheResult) {
    match->GameOver(true);
    match->Complete(1, 1);
    match->OnPushResult(0, 1, 1);
    match->OnResultRespReceive(1, 1);
    match->OnPushResult(1, 1, 1);
    // Two of the later calls reach Complete and are turned away there: the push of type 0 and the
    // reply. The push of type 1 is stopped earlier, with its own log line.
    const int ignored = world.log().Count("GameVsController.Complete already completed");
    EXPECT_EQ(ignored, 2);
    // The log is searched by substring, so lines about ignored completions also match the shorter
    // text. They are subtracted to leave the one that really ran.
    EXPECT_EQ(world.log().Count("GameVsController.Complete") - ignored, 1);
    EXPECT_TRUE(world.log().Contains("GameVsController.OnPushResult already completed: type 1 ignored"));
}

TEST_F(VsLink, TheServersResultPushAndReplyTogetherCompleteOnce) {
    // Makes the server send its result twice, as the reply and as a push. One must complete the
    // match and the other be ignored, hence the single ignored line.
    devserver::VsSettings(server).resultPushWithReply = true;
    match->ConfirmQuitEarly();
    ASSERT_TRUE(Pump([&] { return server.Count("VsBattle.Result") == 1 && match->completed(); }, 600)) << Seen();
    Frames(30);  // the push after the reply
    const int ignored = world.log().Count("GameVsController.Complete already completed");
    EXPECT_EQ(ignored, 1);
    EXPECT_EQ(world.log().Count("GameVsController.Complete") - ignored, 1);
}

TEST_F(VsLink, AnOpponentsQuitShowsTheTipAndCompletesTwoSecondsLater) {
    match->OnPushResult(1, 1, 1);
    EXPECT_TRUE(match->isGameOver());
    EXPECT_TRUE(match->tipQuitedGame->gameObject()->activeSelf());
    EXPECT_EQ(match->tipQuitedGame->text, "Rival Has Quited Game");
    EXPECT_EQ(world.log().Count("GameVsController.Complete"), 0);
    // 110 frames are about 1.83 s and the next 15 bring it to about 2.08 s, so the 2 s delay is
    // closed in on from both sides.
    Frames(110);
    EXPECT_EQ(world.log().Count("GameVsController.Complete"), 0);
    Frames(15);
    EXPECT_EQ(world.log().Count("GameVsController.Complete"), 1);
    EXPECT_FALSE(match->isPlaying);
    EXPECT_FALSE(match->tipQuitedGame->gameObject()->activeSelf());
}

TEST_F(VsLink, ASurrenderInRoundThreeReportsTheRoundsLeftAndLoses) {
    ASSERT_TRUE(Pump([&] { return arcade->roundIdx == 3; }, 4000)) << Seen();
    match->togglePause();  // the pause panel's surrender button
    ASSERT_TRUE(match->pausePanel->activeSelf());
    match->quitEarly();  // the confirmation dialog; its confirm surrenders
    auto* confirm = engine::FindObjectOfType<PanelConfirm>();
    ASSERT_NE(confirm, nullptr);
    match->ConfirmQuitEarly();
    EXPECT_TRUE(match->isGameOver());
    ASSERT_TRUE(Pump([&] { return match->completed(); }, 600)) << Seen();
    // Reads the request the server received and then what it recorded for the player, so both the
    // rounds left and the loss are checked beyond the client's own state.
    EXPECT_EQ(LastResult().roundsremain(), 8u);
    EXPECT_EQ(devserver::VsPlayer(server, uid).lastWin, -1);
    // The pause panel's buttons no longer answer; its quit shows 10 s later.
    auto* pause = match->pausePanel->GetComponent<PauseVsPanel>();
    for (auto& b : pause->buttonsFrezze) EXPECT_FALSE(b->interactable());
}

TEST_F(VsLink, AResultThatDoesNotComeOffersTheWayOut) {
    server.SetGameKnob("VsBattle.Result", Withhold(-1));
    match->ConfirmQuitEarly();
    // 14 s pass without a dialog and 2 more must bring it, so the wait for a result ends between
    // 14 s and 16 s.
    Frames(60 * 14);
    EXPECT_EQ(engine::FindObjectOfType<MessageDialog>(), nullptr);
    Frames(60 * 2);
    auto* dlg = engine::FindObjectOfType<MessageDialog>();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->message->text, GameVsController::RESULT_NOT_RECEIVED);
    // Closing the dialog is what leads back to the menu. The frames after it let the scene change
    // take place.
    dlg->Close();
    Frames(3);
    EXPECT_EQ(engine::SceneManager::activeSceneName(), "Menu");
}

TEST_F(VsLink, ARefusedResultOffersTheWayOutAtOnce) {
    devserver::GameKnob refuse;
    refuse.ret = 4;
    server.SetGameKnob("VsBattle.Result", refuse);
    match->ConfirmQuitEarly();
    // The wait ends after 300 frames, or 5 s, well short of the time allowed for a silent server.
    // A refusal must not make the match count as completed.
    ASSERT_TRUE(Pump([&] { return engine::FindObjectOfType<MessageDialog>() != nullptr; }, 300)) << Seen();
    EXPECT_FALSE(match->completed());
}

TEST_F(VsLink, TheInterstitialGateAnswersWhyNot) {
    DataPlayer::getInstance().isRmAd = true;
    // The answers are numbers, and the order of the checks matters. Bought removal of
    // advertisements gives 99 even though the service is missing too; once that flag is cleared
    // the missing service gives 8.
    EXPECT_EQ(match->CheckInterstitial(10), 99);
    DataPlayer::getInstance().isRmAd = false;
    EXPECT_EQ(match->CheckInterstitial(10), 8);  // no advertisement service
    engine::GameObject::Create("EventController")->AddComponent<EventController>();
    engine::GameObject::Create("AdController")->AddComponent<AdController>();
    Frames(3);  // the interstitial loads
    match->beginTime = TimeManager::DateTimeLocal();
    // The wall clock is switched to manual once the start time is taken, so the real running time
    // of the test does not count as match time.
    engine::WallClock::SetManual(engine::WallClock::NowUtcMs());
    Frames(60 * 9);
    // The argument is the shortest match, in seconds, that may show an advertisement. After 9 s
    // the answer is 4, too short; 70 more frames bring it to about 10.2 s and the answer becomes
    // 1.
    EXPECT_EQ(match->CheckInterstitial(10), 4);
    EXPECT_FALSE(world.log().Contains("ad_inter_level_end"));
    Frames(70);
    EXPECT_EQ(match->CheckInterstitial(10), 1);
    EXPECT_TRUE(AdController::instance->isInterstitialLoaded());  // only checked: still there
    EXPECT_TRUE(world.log().Contains("ad_inter_level_end"));
}

TEST_F(VsLink, TheEndOfMatchInterstitialWaitsItsDelayInGameTime) {
    engine::GameObject::Create("EventController")->AddComponent<EventController>();
    engine::GameObject::Create("AdController")->AddComponent<AdController>();
    Frames(3);
    // The start is moved back by 60000 ms so that the match is long enough for the gate and the
    // delay alone decides when the advertisement comes.
    match->beginTime = DateTime::FromMs(TimeManager::DateTimeLocal().ms - 60000);  // a minute of match
    ASSERT_EQ(match->showAdDelayMs, 1500);
    match->GameOver(true);
    match->Complete(1, 1);
    // 1500 ms are 90 frames. 84 frames stop just short of that and 12 more pass it, at 1.6 s.
    Frames(84);  // 1.4 s
    EXPECT_FALSE(world.log().Contains("ad_inter_level_end"));
    Frames(12);
    EXPECT_TRUE(world.log().Contains("ad_inter_level_end"));
}

// ---------------------------------------------------------------------------------------------
// The in-match shop

TEST_F(VsLink, TheShopOpensOnlyFromPlayAndPausesTheMusicWhileTheMatchGoesOn) {
    using S = GameVsController::State;
    auto ops = [] {
        std::vector<std::string> out;
        for (const auto& c : engine::NullAudioBackend::Calls())
            if (c.op == "Pause" || c.op == "UnPause" || (c.op == "Play" && c.clip == "button")) out.push_back(c.op + " " + c.clip);
        return out;
    };
    // In these states the toggle must do nothing at all: no change of state, no panel, and no
    // click or pause sound either.
    for (S other : {S::Paused, S::StartUp, S::Complete}) {
        match->gameState = other;
        engine::NullAudioBackend::ClearCalls();
        match->toggleShop();
        EXPECT_EQ(match->gameState, other);
        EXPECT_FALSE(match->shopPanel->activeSelf());
        EXPECT_TRUE(ops().empty());
    }
    match->gameState = S::InGame;
    engine::AudioSource* music = SoundController::instance->bgAudioSource.get();
    ASSERT_NE(music, nullptr);
    // The goal clip stands in for the music so that its calls are easy to find in the log, as
    // "Pause goal" and "UnPause goal". It loops so that it cannot run out while the shop is open.
    music->clip = SoundController::instance->goal;
    music->SetLoop(true);
    music->Play();
    engine::NullAudioBackend::ClearCalls();
    match->toggleShop();
    EXPECT_FALSE(music->isPlaying());
    EXPECT_EQ(match->gameState, S::Store);
    EXPECT_TRUE(match->shopPanel->activeSelf());
    EXPECT_TRUE(match->canShoot());
    const double clock = match->GameTime();
    Frames(30);
    EXPECT_GT(match->GameTime(), clock);  // the match clock runs on behind the shop
    match->toggleShop();
    EXPECT_EQ(match->gameState, S::InGame);
    EXPECT_FALSE(match->shopPanel->activeSelf());
    EXPECT_TRUE(music->isPlaying());
    Frames(1);
    const auto seen = ops();
    // Two clicks, one for opening and one for closing, with a single pause and a single resume.
    // Resuming with UnPause continues the music where it stopped.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "Play button"), 2);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "Pause goal"), 1);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "UnPause goal"), 1);
    music->Stop();
}

TEST_F(VsLink, TheShopsPoleKeepsItsStoredColourAndOnlyColourDressesPaint) {
    // The change event carries the pole's number and no colour. The colour has to come from the
    // stored choice for pole 2, so the log line must show 5.
    ASSERT_TRUE(DataPoleDressUse::getInstance().UseColor(2, 5));
    GenericDictionary pole;
    pole.Add("pole", 2);
    NotificationCenter::getInstance().Notify("scene_change_pole", pole);
    EXPECT_TRUE(world.log().Contains("GameVsController.ReplacePole uid 0 pole 2 color 5"));

    GenericDictionary usePole;  // a pole arrives as "scene_change_pole", never as a use
    usePole.Add("type", static_cast<int32_t>(DressType::POLE));
    usePole.Add("id", 3);
    const auto ball = LocalShooter()->BallPrefab;
    NotificationCenter::getInstance().Notify("shop_use", usePole);
    // A use event with the pole type must not be taken for a ball. An unchanged ball prefab, and
    // no log line for pole 3, show that it was ignored.
    EXPECT_EQ(LocalShooter()->BallPrefab, ball);
    EXPECT_FALSE(world.log().Contains("pole 3"));

    // Posts one dress item and returns how many times that colour was painted. It compares the log
    // before and after, and each call uses a different id, so the cases do not count each other's
    // lines.
    auto paints = [&](std::optional<int64_t> uid, PoleDressType type, int32_t id) {
        const int before = world.log().Count("BasketballPole.ChangeColor " + std::to_string(id));
        GenericDictionary d;
        if (uid) d.Add("uid", *uid);
        d.Add("type", static_cast<int32_t>(type));
        d.Add("id", id);
        NotificationCenter::getInstance().Notify("pole_choose_dress_item", d);
        Frames(2);
        return world.log().Count("BasketballPole.ChangeColor " + std::to_string(id)) - before;
    };
    EXPECT_EQ(paints(std::nullopt, PoleDressType::COLOR, 7), 1);  // no uid: the local pole
    // This uid is the opponent entered in SetUp, so the colour goes to that player's pole.
    EXPECT_EQ(paints(int64_t{900001}, PoleDressType::COLOR, 8), 1);
    EXPECT_EQ(paints(int64_t{424242}, PoleDressType::COLOR, 9), 0);  // nobody's pole
    // A decal goes through the same event as a colour but must not reach the paint step.
    EXPECT_EQ(paints(std::nullopt, PoleDressType::DECAL, 6), 0);
}

}  // namespace gamevs_test
