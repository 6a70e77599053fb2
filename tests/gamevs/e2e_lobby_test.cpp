// The versus lobby played end to end by clicks: the live boot into "Menu" against the development
// servers, the home's VS entry opens the lobby (the scripts place it), stake 1's match button
// opens the match-making panel, its match button asks the server, the roulette spins and stops
// on the opponent's avatar, the stakes fly and the match scene follows. Then a long search
// cancelled, the records of a played match, the shop inside a match, the loading mask over a
// lobby opened while signed out, and the same clicks as an input script.
#include "tests/support/live_boot.h"

#include "src/common/dialogs.h"
#include "src/common/generic_dictionary.h"
#include "src/common/notification_center.h"
#include "src/common/time_manager.h"
#include "src/data/data_challenge.h"
#include "src/data/data_player.h"
#include "src/game/ball.h"
#include "src/game/shooter.h"
#include "src/gamevs/controller_vs_arcade.h"
#include "src/gamevs/game_vs_controller.h"
#include "src/gamevs/panel_match.h"
#include "src/gamevs/vs_controller.h"
#include "src/gamevs/vs_match_avatar_scroll.h"
#include "src/gamevs/vs_modes.h"
#include "src/gamevs/vs_pages.h"
#include "src/gamevs/vs_panel.h"
#include "src/gamevs/vs_player_data.h"
#include "src/gamevs/vs_records_panel.h"
#include "src/network/network_manager.h"
#include "src/progression/login_reward_panel.h"
#include "src/shop/store_layer_manager.h"
#include "src/startup/lua_manager.h"
#include "src/startup/util.h"
#include "tools/devserver/game_vs.h"

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/input/input_script.h"
#include "engine/scene/scene_manager.h"
#include "engine/script/lua_state.h"
#include "engine/testing/input_injector.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_pointer_source.h"

#include "proto/vsmatch.pb.h"

#include <gtest/gtest.h>

#include <string>

namespace gamevs_test {
namespace {

using namespace swish;
using MatchState = PanelMatch::PanelMatchState;
using ScrollState = VsMatchAvatarScroll::ScrollState;

const std::string kStake1Match = "/VsPanel/Frame/Pages/Content/VsDefPage/VsLevelPage_1/ButtonMatch";
const std::string kMatchButton = "/PanelMatch/Frame/MatchNode/ButtonMatch";
const std::string kCancelButton = "/PanelMatch/Frame/ButtonCancel";

bool InScene(const char* name) { return engine::SceneManager::activeSceneName() == name; }

int Count(const std::vector<devserver::RecordedRequest>& all, const std::string& name) {
    int n = 0;
    for (const auto& r : all) n += r.name == name;
    return n;
}

class VsLobby : public ::testing::Test {
protected:
    virtual void BeforeBoot() {}
    void SetUp() override {
        devserver::VsSettings(game.server()).matchDelaySeconds = 0.5;
        BeforeBoot();
        ASSERT_TRUE(game.Boot()) << game.Seen();
        ASSERT_TRUE(game.PumpUntil([] { return InScene("Menu"); }));
        ASSERT_TRUE(game.PumpUntil([] { return LoginRewardPanel::instance.get() != nullptr; }));
        ASSERT_TRUE(game.Click("/LoginRewardPanel/Frame/ButtonClaim"));
        ASSERT_TRUE(game.PumpUntil([&] { return Shown("/LoginRewardPanel/Frame/ButtonClose"); }));
        ASSERT_TRUE(game.Click("/LoginRewardPanel/Frame/ButtonClose"));
        ASSERT_TRUE(game.PumpSeconds(0.7));
    }

    bool Shown(const std::string& path) {
        engine::GameObject* go = game.ui().Find(path);
        return go && go->activeInHierarchy();
    }
    void Tap(const std::string& path, double settle = 0.2) {
        ASSERT_TRUE(game.Click(path)) << path;
        ASSERT_TRUE(game.PumpSeconds(settle));
    }
    engine::LuaState* Lua() {
        engine::GameObject* host = engine::GameObject::Find("GameManager");
        LuaManager* manager = host ? host->GetComponent<LuaManager>() : nullptr;
        return manager ? manager->luaState() : nullptr;
    }
    // Home -> VS -> the lobby; then stake 1's match button -> the match-making panel.
    void OpenPanel() {
        Tap("/MenuUI/MainUI/ButtonVersus", 1.3);
        ASSERT_TRUE(Shown("/VsPanel/Frame/Pages")) << game.Seen();
        Tap(kStake1Match);
        ASSERT_TRUE(PanelMatch::instance && PanelMatch::instance->gameObject()->activeInHierarchy());
        panel = PanelMatch::instance.get();
    }
    std::vector<ButtonVsMode*> Tabs() {
        std::vector<ButtonVsMode*> out;
        engine::Transform* bar = game.ui().Find("/VsPanel/Frame/Modes")->transform();
        for (int i = 0; i < bar->childCount(); ++i) out.push_back(bar->GetChild(i)->gameObject()->GetComponent<ButtonVsMode>());
        return out;
    }
    // The match, from the panel's match button to the first round of the arcade scene.
    void PlayToTheMatch() {
        Tap(kMatchButton, 0);
        ASSERT_EQ(panel->state, MatchState::Matching);
        ASSERT_TRUE(game.PumpUntil([&] { return InScene("gameVsArcade"); }, 1200)) << game.Seen();
        ASSERT_TRUE(game.PumpUntil([] {
            auto* a = ControllerVsArcade::instance.get();
            auto* m = GameVsController::instance.get();
            return a && m && a->roundIdx >= 1 && m->isStateInGame();
        }, 600));
    }

    // The message of the newest dialog ("" when none shows), and the dialogs closed.
    std::string TakeMessage() {
        std::string text;
        for (MessageDialog* d : engine::FindObjectsOfType<MessageDialog>()) {
            if (d->message) text = d->message->text;
            engine::DestroyImmediate(d->gameObject());
        }
        return text;
    }

    swish::testing::LiveBoot game;
    PanelMatch* panel = nullptr;
};

TEST_F(VsLobby, FromTheHomeThroughTheLobbyAndTheRouletteIntoTheMatch) {
    // A daily challenge of one versus play, to see the match counted.
    DataChallenge& challenges = DataChallenge::getInstance();
    ASSERT_EQ(challenges.Insert(ChallengeType::VS, 0, 1, 20), 1);
    int64_t vsChallenge = 0;
    for (const auto& [id, item] : challenges.items)
        if (item.type == ChallengeType::VS) vsChallenge = id;
    ASSERT_NE(vsChallenge, 0);
    OpenPanel();
    // The lobby opened on the arcade tab (nothing stored), the only selected one; stake 1 focused.
    auto tabs = Tabs();
    ASSERT_EQ(tabs.size(), 3u);
    EXPECT_TRUE(tabs[0]->isSelected);
    EXPECT_FALSE(tabs[1]->isSelected);
    EXPECT_FALSE(tabs[2]->isSelected);
    EXPECT_EQ(panel->title->text, "ARCADE");
    EXPECT_EQ(panel->betTextMe->text, "100");
    EXPECT_EQ(panel->winCoinText->text, "200");

    devserver::VsSettings(game.server()).holdSearch = true;
    Tap(kMatchButton, 0);
    ASSERT_EQ(panel->state, MatchState::Matching);
    VsMatchAvatarScroll* roulette = panel->avatarScroll.get();
    ASSERT_TRUE(game.PumpUntil([&] { return roulette->state == ScrollState::Scroll; }, 300)) << game.Seen();
    ASSERT_TRUE(game.PumpSeconds(1.5));
    EXPECT_GT(roulette->scrollSpeed, 100) << "it spins while the server searches";
    ASSERT_TRUE(devserver::ReleaseVsSearch(game.server(), DataPlayer::getInstance().Uid()));
    ASSERT_TRUE(game.PumpUntil([&] { return panel->state == MatchState::Matched; }, 600)) << game.Seen();
    EXPECT_EQ(panel->nameOp->text, "Rival 1");
    const int32_t avatar = VsController::instance->OtherPlayers().front().avatarId;
    ASSERT_TRUE(game.PumpUntil([&] { return roulette->state == ScrollState::Stopped; }, 1200));
    EXPECT_EQ(roulette->endAvatarIdx, roulette->avatarIdxes.at(avatar));
    EXPECT_FLOAT_EQ(roulette->itemsNode->transform()->localPosition().y, -roulette->gridHeight * roulette->endAvatarIdx);

    // The coins fly half a second after the stop, the scene follows 2 s after them.
    ASSERT_TRUE(game.PumpUntil([&] { return Shown("/PanelMatch/Frame/Prize"); }, 120));
    const double flown = game.world().runtime().time().unscaledTime;
    EXPECT_EQ(game.world().log().Count("UIUtil.MoneyMoveAnim COIN 20"), 2);  // 20 coins from each side
    ASSERT_TRUE(game.PumpUntil([] { return InScene("gameVsArcade"); }, 600)) << game.Seen();
    EXPECT_NEAR(game.world().runtime().time().unscaledTime - flown, 2.0, 0.1);
    EXPECT_EQ(game.world().log().Count("PanelMatch.EnterMatch 9701 stake 1"), 1);
    EXPECT_EQ(challenges.getItem(vsChallenge)->progress, 1);
    EXPECT_EQ(Count(game.server().Requests(), "VsMatch.Match"), 1);
}

TEST_F(VsLobby, ALongSearchOffersItsCancelAfterSevenSecondsAndTheCancelReachesTheServer) {
    devserver::VsSettings(game.server()).holdSearch = true;  // a search of 9 s, ended below
    OpenPanel();
    Tap(kMatchButton, 0);
    ASSERT_TRUE(game.PumpUntil([&] { return panel->avatarScroll->state == ScrollState::Scroll; }, 300));
    ASSERT_TRUE(game.PumpSeconds(6.8));
    EXPECT_FALSE(Shown(kCancelButton));
    ASSERT_TRUE(game.PumpSeconds(0.3));
    ASSERT_TRUE(Shown(kCancelButton));

    Tap(kCancelButton, 0);
    EXPECT_EQ(panel->state, MatchState::Idle);
    EXPECT_TRUE(Shown(kMatchButton));
    ASSERT_TRUE(game.PumpUntil([&] { return Count(game.server().Requests(), "VsBattle.Cancel") == 1; }, 300));
    EXPECT_EQ(devserver::VsPlayer(game.server(), DataPlayer::getInstance().Uid()).cancels, 1);
    // The search ends at 9 s: no match comes, the roulette runs down on avatar 1.
    ASSERT_TRUE(game.PumpSeconds(2));
    EXPECT_TRUE(devserver::ReleaseVsSearch(game.server(), DataPlayer::getInstance().Uid()));
    ASSERT_TRUE(game.PumpSeconds(4));
    EXPECT_FALSE(game.world().log().Contains("VsCtrl.OnMatchedPush opponents"));
    EXPECT_EQ(panel->avatarScroll->state, ScrollState::Stopped);
    EXPECT_EQ(panel->avatarScroll->endAvatarIdx, panel->avatarScroll->avatarIdxes.at(1));
    EXPECT_TRUE(InScene("Menu"));

    // A match push that crossed the cancel on the way, with the panel already closed: dropped.
    Tap("/PanelMatch/Frame/ButtonBack", 0);
    VsMatch::MatchedPush crossed;
    crossed.add_opponents()->set_uid(900777);
    game.server().PushAfter(0, "VsMatch.MatchedPush", crossed.SerializeAsString(), DataPlayer::getInstance().Uid());
    ASSERT_TRUE(game.PumpUntil([&] { return game.world().log().Contains("VsCtrl.OnMatchedPush after a cancel"); }, 300));
    ASSERT_TRUE(game.PumpSeconds(1));
    EXPECT_TRUE(InScene("Menu"));
}

TEST_F(VsLobby, TheRecordsPanelShowsAPlayedMatch) {
    OpenPanel();
    PlayToTheMatch();
    GameVsController* match = GameVsController::instance.get();
    match->ConfirmQuitEarly();  // the surrender loses the stake
    ASSERT_TRUE(game.PumpUntil([&] { return match->completePanel->activeSelf(); }, 900)) << game.Seen();
    ASSERT_TRUE(game.PumpSeconds(1.5));
    ASSERT_TRUE(game.Click("/HUD/CompletePanel/Frame/Claim"));
    ASSERT_TRUE(game.PumpUntil([] { return InScene("Menu"); }, 600));
    ASSERT_TRUE(game.PumpUntil([&] { return LoginRewardPanel::instance.get() == nullptr; }, 60));
    ASSERT_TRUE(game.PumpSeconds(1.5));

    Tap("/MenuUI/MainUI/ButtonVersus", 1.3);
    Tap("/VsPanel/Frame/ButtonRecords", 0);
    VsRecordsPanel* records = VsRecordsPanel::instance.get();
    ASSERT_NE(records, nullptr);
    EXPECT_EQ(records->mode, 9701);
    EXPECT_TRUE(records->loadingNode->activeSelf());  // until the server's records are in
    ASSERT_TRUE(game.PumpUntil([&] { return !records->loadingNode->activeSelf(); }, 300)) << game.Seen();
    engine::Transform* rows = records->content->transform();
    ASSERT_EQ(rows->childCount(), 1);
    auto* row = rows->GetChild(0)->gameObject()->GetComponent<VsRecord>();
    auto* me = row->meNode->GetComponent<VsRecordItemPlayer>();
    auto* op = row->opNode->GetComponent<VsRecordItemPlayer>();
    EXPECT_EQ(me->nameText->text, DataPlayer::getInstance().Uname().empty()
                                      ? VsRecordItemPlayer::GeneratedName(0)
                                      : DataPlayer::getInstance().Uname());
    EXPECT_EQ(me->moneyText->text, "-100");
    EXPECT_EQ(op->nameText->text, "Rival 1");
    EXPECT_EQ(op->moneyText->text, "100");
    Tap("/VsRecordsPanel/Frame/ButtonClose", 0);
    EXPECT_FALSE(records->gameObject()->activeSelf());
}

TEST_F(VsLobby, TheShopButtonOpensTheStoreInTheMatchAndABallFromItReplacesTheUnthrownBall) {
    OpenPanel();
    PlayToTheMatch();
    GameVsController* match = GameVsController::instance.get();
    auto* store = match->shopPanel->GetComponent<StoreLayerManager>();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->level, match->levelCode);
    Shooter* shooter = match->localShooter.get();
    ASSERT_TRUE(game.PumpUntil([&] { return shooter->currentBall && !shooter->isBallThrown; }, 600));
    const engine::Ref<engine::GameObject> held = shooter->currentBall;

    Tap("/HUD/OpNode/ShopButton", 0);
    EXPECT_EQ(match->gameState, GameVsController::State::Store);
    EXPECT_TRUE(match->shopPanel->activeSelf());
    EXPECT_TRUE(game.world().log().Contains("StoreLayerManager.InitTypes 2"));  // balls and poles
    GenericDictionary use;
    use.Add("type", static_cast<int32_t>(DressType::BALL));
    use.Add("id", 999);
    NotificationCenter::getInstance().Notify("shop_use", use);
    EXPECT_FALSE(held && held->activeSelf()) << "the ball in hand went back to the pool";
    EXPECT_EQ(shooter->BallPrefab, Shooter::BallTemplateOf(999));
    ASSERT_TRUE(game.PumpUntil([&] { return shooter->currentBall && shooter->currentBall.get() != held.get(); }, 60));
    EXPECT_EQ(shooter->currentBall->name(), Shooter::BallTemplateOf(999)->name());

    Tap("/HUD/ShopPanel/Header/ButtonClose", 0);
    EXPECT_EQ(match->gameState, GameVsController::State::InGame);
    EXPECT_FALSE(match->shopPanel->activeSelf());

    // A ball in flight keeps its look; the next one is the new ball.
    Ball* ball = shooter->currentBall->GetComponent<Ball>();
    ASSERT_TRUE(game.PumpUntil([&] { return match->canShoot(); }, 300));
    engine::testing::InputInjector touch;
    touch.TouchDown(0, {540, 900});
    ASSERT_TRUE(game.PumpSeconds(0.35));
    touch.TouchUp(0, {540, 900});
    ASSERT_TRUE(game.PumpUntil([&] { return shooter->isBallThrown; }, 120));
    const engine::Ref<engine::GameObject> flying = shooter->currentBall;
    GenericDictionary back;
    back.Add("type", static_cast<int32_t>(DressType::BALL));
    back.Add("id", 1);
    NotificationCenter::getInstance().Notify("shop_use", back);
    ASSERT_TRUE(game.PumpSeconds(0.1));
    EXPECT_TRUE(flying && flying->activeSelf() && flying.get() == ball->gameObject());
    EXPECT_EQ(shooter->BallPrefab, Shooter::BallTemplateOf(1));
}

// A lobby opened while signed out gets the scripts' mask; the sign-in that follows takes it away.
TEST_F(VsLobby, TheLoadingMaskGoesWithTheSignInWhileTheLobbyIsOpen) {
    game.server().SetGameRefusing(true);
    game.server().DropConnections();
    NetworkManagerC* net = NetworkManagerC::instance.get();
    ASSERT_TRUE(game.PumpUntil([&] { return !net->IsLoggedin(); }, 300));
    ASSERT_TRUE(Util::CallMethod("VsCtrl", "ShowVsHomePanel"));
    VsPanel* lobby = VsPanel::instance.get();
    ASSERT_NE(lobby, nullptr);
    ASSERT_TRUE(lobby->loadingMask) << "the scripts' mask covers the lobby";
    const engine::Ref<engine::GameObject> mask = lobby->loadingMask;

    game.server().SetGameRefusing(false);
    ASSERT_TRUE(game.PumpUntil([&] { return net->IsLoggedin(); }, 3000)) << game.Seen();
    ASSERT_TRUE(game.PumpSeconds(0.1));
    EXPECT_FALSE(lobby->loadingMask);
    EXPECT_FALSE(mask) << "destroyed once signed in";

    // A mask maker that returns nothing leaves the lobby without a mask.
    game.server().SetGameRefusing(true);
    game.server().DropConnections();
    ASSERT_TRUE(game.PumpUntil([&] { return !net->IsLoggedin(); }, 300));
    ASSERT_TRUE(Lua()->DoString("LoadingCtrl.CreateMask = function() return nil end", "test").ok);
    lobby->gameObject()->SetActive(false);
    lobby->gameObject()->SetActive(true);
    EXPECT_FALSE(lobby->loadingMask);
    EXPECT_TRUE(game.world().log().Contains("VsPanel.RefreshLoadingMask showLoadingMask True"));
}

// The server's own refusals and odd matches, by its knobs, each from a fresh panel.
TEST_F(VsLobby, TheServersRefusalsAndOddMatchesLeaveThePanelAsThePlayerExpects) {
    OpenPanel();
    const int64_t uid = DataPlayer::getInstance().Uid();
    auto& vs = devserver::VsSettings(game.server());
    VsMatchAvatarScroll* roulette = panel->avatarScroll.get();

    // Coins short on the server (the local balance still reads 1000): "Coin not enough".
    devserver::SetVsCoins(game.server(), uid, 50);
    Tap(kMatchButton, 0);
    ASSERT_TRUE(game.PumpUntil([&] { return panel->state == MatchState::Idle; }, 300)) << game.Seen();
    EXPECT_EQ(TakeMessage(), "Coin not enough");
    devserver::SetVsCoins(game.server(), uid, 1000);

    // A match without opponents: no message, the roulette runs down on avatar 1.
    vs.opponents = {};
    Tap(kMatchButton, 0);
    ASSERT_TRUE(game.PumpUntil([&] { return game.world().log().Contains("VsCtrl.OnMatchedPush opponents 0"); }, 300));
    EXPECT_EQ(panel->state, MatchState::Idle);
    EXPECT_EQ(TakeMessage(), "");
    ASSERT_TRUE(game.PumpUntil([&] { return roulette->state == ScrollState::Stopped; }, 900));
    EXPECT_EQ(roulette->endAvatarIdx, roulette->avatarIdxes.at(1));
    EXPECT_TRUE(InScene("Menu"));

    // An opponent whose avatar the game does not know: the roulette rests at slot 0, the match goes on.
    vs.opponents = {devserver::VsOpponentSpec{}};
    vs.opponentAvatarId = 77;
    Tap(kMatchButton, 0);
    ASSERT_TRUE(game.PumpUntil([&] { return panel->state == MatchState::Matched; }, 300)) << game.Seen();
    ASSERT_TRUE(game.PumpUntil([&] { return roulette->state == ScrollState::Stopped; }, 1200));
    EXPECT_EQ(roulette->endAvatarIdx, 0);
    EXPECT_EQ(roulette->itemsNode->transform()->localPosition().y, 0);
    ASSERT_TRUE(game.PumpUntil([] { return InScene("gameVsArcade"); }, 600)) << game.Seen();
}

class VsLobbyBeforeTheOpening : public VsLobby {
protected:
    // The server opens tomorrow.
    void BeforeBoot() override {
        devserver::HttpKnob later;
        later.setKeys["time"] = "\"2099-01-01 00:00:00\"";
        game.server().SetHttpKnob("serveropentime", later);
    }
};

TEST_F(VsLobbyBeforeTheOpening, TheMatchButtonDoesNothingBeforeTheServerOpens) {
    ASSERT_TRUE(game.PumpUntil([] { return TimeManager::instance && TimeManager::instance->ServerOpenTime().Year() == 2099; }, 300));
    OpenPanel();
    Tap(kMatchButton, 0.5);
    EXPECT_EQ(panel->state, MatchState::Idle);
    EXPECT_EQ(TakeMessage(), "");
    EXPECT_EQ(Count(game.server().Requests(), "VsMatch.Match"), 0);
}

// The same clicks from an input script of real-time entries, as ./run --headless --input plays
// them (counted from the moment the login reward showed, less 3.5 s, as the home tour is).
TEST(VsLobbyScript, TheLobbyInputScriptReachesTheMatch) {
    swish::testing::LiveBoot game;
    devserver::VsSettings(game.server()).matchDelaySeconds = 2;
    ASSERT_TRUE(game.Boot());
    ASSERT_TRUE(game.PumpUntil([] { return LoginRewardPanel::instance.get() != nullptr; }));
    game.world().runtime().Service<engine::ui::EventRouter>().SetSource(std::make_shared<engine::ui::InputPointerSource>());
    engine::InputScript script = engine::LoadInputScript(SWISH_ROOT_DIR "/tests/gamevs/vs_lobby.input");
    const double start = game.world().runtime().time().unscaledTime - 3.5;
    for (auto& entry : script.entries) entry.seconds += start;
    auto player = engine::InstallInputScript(std::move(script));
    ASSERT_TRUE(game.PumpUntil([&] { return player->finished(); }, 2400));
    ASSERT_TRUE(game.PumpUntil([] { return InScene("gameVsArcade"); }, 900)) << game.Seen();
    EXPECT_EQ(game.world().log().Count("PanelMatch.EnterMatch 9701 stake 1"), 1);
}

}  // namespace
}  // namespace gamevs_test
