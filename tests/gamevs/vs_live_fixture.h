#pragma once
// A match against the in-process development servers: the game-server session signs in over
// real loopback sockets on the manual clock (LiveFixture), the run's services are made as the
// boot scene makes them (session, configuration, sound, dialogs), the session gets its
// opponents, and the test enters "gameVsArcade". The local player throws by injected touches.
#include "tests/network/live_fixture.h"
#include "tests/gamevs/vs_test_util.h"

#include "app/engine_setup.h"
#include "src/common/random_util.h"
#include "src/config/orvo_game_config.h"
#include "src/data/db_controller.h"
#include "src/game/aim_meter.h"
#include "src/game/ball.h"
#include "src/game/basketball_player.h"
#include "src/game/shooter.h"
#include "src/gamevs/controller_vs_arcade.h"
#include "src/gamevs/controller_vs_arcade_player.h"
#include "src/gamevs/game_vs_controller.h"
#include "src/gamevs/vs_agent_shooter.h"
#include "src/gamevs/vs_controller.h"
#include "tools/devserver/game_vs.h"

#include "engine/core/game_object.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene_loader.h"
#include "engine/testing/input_injector.h"
#include "engine/time/time.h"

#include "proto/vsbattle.pb.h"

#include <memory>
#include <string>
#include <vector>

namespace gamevs_test {

using engine::GameObject;
using namespace swish;

class VsLive : public swish::testing::LiveFixture {
protected:
    void SetUp() override {
        LiveFixture::SetUp();
        swish_app::RegisterAllTypes();
        swish_app::InstallAllModules();
        GameLinks::Get().playerUid = [this] { return uid.load(); };  // the app's links read the profile
        RandomUtil::Seed(20261227);
        uid = 4242;
        StartSession();
        ASSERT_TRUE(Pump([&] { return net->IsLoggedin() && net->isSynced(); })) << Seen();
        MakeServices();
        injector = std::make_unique<engine::testing::InputInjector>();
    }
    void TearDown() override {
        injector.reset();
        engine::Time::SetTimeScale(1);
        LiveFixture::TearDown();
        CloseSavedState();
    }

    // The services the boot scene makes, kept across loads as there.
    void MakeServices() {
        auto keep = [](GameObject* go) { engine::KeepAcrossLoads(go); return go; };
        FreshSavedState(world.dataDir());
        auto* cfgObj = keep(GameObject::Create("OrvoGameConfig"));
        cfg = cfgObj->AddComponent<OrvoGameConfig>();
        auto tpl = [](const char* p) { return engine::Resources::Load<engine::Template>(p); };
        cfg->playerPrefabs = {tpl("Templates/Players/player_1")};
        cfg->polePrefabs = {tpl("Templates/Poles/pole_1")};
        cfg->ballPrefabs = {tpl("Templates/Balls/ball_1"), tpl("Templates/Balls/ball_999")};
        cfg->ballHolderPrefabs = {tpl("Templates/rack")};
        for (int n = 1; n <= 6; ++n) cfg->emojiPrefabs.push_back(tpl(("Templates/Emoji/emoji_" + std::to_string(n)).c_str()));
        engine::Instantiate(std::string_view("Services/SoundController"));
        engine::Instantiate(std::string_view("Services/UIController"));
        session = keep(GameObject::Create("VsController"))->AddComponent<VsController>();
        world.Frame();
        ASSERT_TRUE(cfg->finishedLoad);
    }

    VsPlayerData Opponent(int64_t oppUid, int32_t power) {
        VsPlayerData d;
        d.Uid = oppUid;
        d.nickname = "Rival";
        d.playerId = 1;
        d.poleId = 1;
        d.winingPower = power;
        d.emojiPower = 0;
        d.itemPower = 0;
        return d;
    }

    // Enters the match scene with these opponents and waits for the first round.
    void Enter(std::vector<VsPlayerData> opponents) {
        session->ResetData();
        for (auto& d : opponents) ASSERT_TRUE(session->AddPlayerData(d));
        ASSERT_TRUE(world.LoadScene("gameVsArcade"));
        match = GameVsController::instance.get();
        arcade = ControllerVsArcade::instance.get();
        ASSERT_NE(match, nullptr);
        ASSERT_NE(arcade, nullptr);
        ASSERT_TRUE(Pump([&] { return arcade->roundIdx >= 1 && match->isStateInGame(); }, 600)) << Seen();
    }

    Shooter* LocalShooter() const { return match->localShooter.get(); }
    ControllerVsArcadePlayer* Me() const { return arcade->getPlayerCtrl(0); }

    // Waits for the local ball in the figure's hand, then holds and releases.
    bool ThrowLocal(int holdFrames) {
        BasketballPlayer* f = Me()->player.get();
        if (!Pump([&] { return f->ballInHand && !f->shooting && f->ballInHand->activeSelf() && match->canShoot(); }, 900))
            return false;
        injector->TouchDown(0, {540, 700});
        Frames(holdFrames);
        injector->TouchUp(0, {540, 700});
        Frames(1);
        return true;
    }
    // n frames of the manual clock (each waiting for the I/O in flight).
    void Frames(int n) {
        // Counted by the runtime: Pump also asks its predicate while it waits for I/O.
        const int64_t until = world.runtime().time().frameCount + n;
        Pump([&] { return world.runtime().time().frameCount >= until; }, n + 1);
    }

    // The last final report the server got.
    VsBattle::ResultReq LastResult() {
        VsBattle::ResultReq r;
        for (auto& rec : server.Requests())
            if (rec.name == "VsBattle.Result") r.ParseFromString(rec.body);
        return r;
    }

    OrvoGameConfig* cfg = nullptr;
    VsController* session = nullptr;
    GameVsController* match = nullptr;
    ControllerVsArcade* arcade = nullptr;
    std::unique_ptr<engine::testing::InputInjector> injector;
};

}  // namespace gamevs_test
