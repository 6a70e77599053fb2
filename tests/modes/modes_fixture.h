#pragma once
// Shared set-up of the single-player mode tests: the shot-loop world of tests/game (every play
// module registered, 1/60 s frames, seeded random, recorded sounds) with a saved game in the
// world's data folder, the device clock pinned, the configuration read from the content
// (kept across loads, with the templates the boot scene gives it) and the services the modes
// call (analytics, advertisements, dialogs). Throws are judged without physics: the ball in
// hand is marked thrown and given its result, the way the ball's own judging raises it.
#include "tests/game/game_fixture.h"

#include "src/common/event_controller.h"
#include "src/common/ui_controller.h"
#include "src/config/orvo_game_config.h"
#include "src/data/data_best_score.h"
#include "src/data/data_booking.h"
#include "src/data/data_levels_try.h"
#include "src/data/data_player.h"
#include "src/data/db_controller.h"
#include "src/data/register.h"
#include "src/data/sqlite_db.h"
#include "src/modes/controller_arcade.h"
#include "src/modes/controller_free.h"
#include "src/modes/controller_time_attack.h"
#include "src/modes/game_controller.h"
#include "src/modes/mode_parts.h"
#include "src/progression/challenge_controller.h"
#include "src/shop/ad_controller.h"

#include "engine/platform/ads.h"
#include "engine/platform/analytics.h"
#include "engine/platform/register.h"
#include "engine/scene/player_prefs.h"
#include "engine/scene/scene_loader.h"
#include "engine/time/wall_clock.h"
#include "engine/view/sprite.h"

#include <string>

namespace modes_test {

using namespace game_test;
using engine::GameObject;
using engine::Vector3;
using State = swish::GameController::State;

// 2024-05-06 10:00:00 on the device.
inline int64_t DeviceStartMs() { return swish::DateTime::FromYmdHms(2024, 5, 6, 10, 0, 0).ms; }

class ModesTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        engine::WallClock::SetManual(DeviceStartMs());
        RegisterDataTypes();
        engine::RegisterPlatformTypes();
        engine::InstallPlatformModule();
        engine::AdsSdk::SetShowSeconds(0);
        engine::Analytics::Clear();
        ASSERT_TRUE(DBController::Open(world->dataDir())) << world->log().Text();
        ASSERT_TRUE(DBController::initTables());
        MakeServices();
        InitDataStores();  // after the configuration, as the account component does
    }
    void TearDown() override {
        GameTest::TearDown();
        DBController::CloseForTests();
        engine::WallClock::SetSystem();
    }

    // The configuration as the boot scene gives it, and the services a mode scene calls. The
    // sound service gets a voice source and a named stub clip for each one-shot the modes play.
    void MakeServices() {
        SoundController* snd = SoundController::instance.get();
        GameObject* voice = GameObject::Create("Voice", snd->transform());
        snd->voiceAudioSource = voice->AddComponent<engine::AudioSource>();
        for (auto [clip, name] : {std::pair{&SoundController::goal, "goal"}, {&SoundController::goalClear, "goalClear"},
                                  {&SoundController::yeah, "yeah"}, {&SoundController::cool, "cool"},
                                  {&SoundController::great, "great"}, {&SoundController::loss, "loss"},
                                  {&SoundController::newRecord, "newRecord"}, {&SoundController::bonusOpen, "bonusOpen"},
                                  {&SoundController::gameOver, "gameOver"},
                                  {&SoundController::completeNewRecord, "completeNewRecord"}})
            (snd->*clip) = engine::AudioClip::Create(name, 0.3f);
        GameObject* cfgObj = GameObject::Create("OrvoGameConfig");
        config = cfgObj->AddComponent<OrvoGameConfig>();
        auto t = [](const char* p) { return engine::Resources::Load<engine::Template>(p); };
        config->playerPrefabs = {t("Templates/Players/player_1")};
        config->ballHolderPrefabs = {t("Templates/rack")};
        config->ballPrefabs = {t("Templates/Balls/ball_1"), t("Templates/Balls/ball_999")};
        config->polePrefabs = {t("Templates/Poles/pole_1"), t("Templates/Poles/pole_2"), t("Templates/Poles/pole_3")};
        config->levelCollectPrefabs = {t("Templates/level_collect_1")};
        auto sprite = [](const char* p) { return engine::Resources::Load<engine::Sprite>(p); };
        config->goalSprites = {sprite("Sprites/Labels/goal_0"), sprite("Sprites/Labels/goal_1"), sprite("Sprites/Labels/goal_2")};
        config->missSprite = sprite("Sprites/Labels/miss");
        config->comboSprites = {sprite("Sprites/Labels/combo_2"), sprite("Sprites/Labels/combo_3")};
        config->singleScores = {{9901, {100, 200, 400, 800}}, {9902, {150, 400, 800, 1500}},
                                {9905, {10, 25, 50, 100}}, {9911, {200, 600, 1200, 2400}}};
        GameObject* ev = GameObject::Create("EventController");
        ev->AddComponent<EventController>();
        GameObject* ads = GameObject::Create("AdController");
        ads->AddComponent<AdController>();
        GameObject* challenges = GameObject::Create("ChallengeController");
        challenges->AddComponent<ChallengeController>();  // without a profile it draws no set
        engine::Instantiate("Services/UIController");
        world->Frame();  // the configuration reads its tables
        ASSERT_TRUE(config->finishedLoad) << world->log().Text();
    }

    // Loads a mode scene with its help hidden (play starts at once) and runs its first frames.
    void LoadMode(const std::string& scene, bool hideHelp = true) {
        for (const char* tag : {"arcade", "mobile", "free"}) engine::PlayerPrefs::SetInt(HelpKey::Key(tag), hideHelp ? 1 : 0);
        ASSERT_TRUE(world->LoadScene(scene)) << world->log().Text();
        gc = GameController::instance.get();
        ASSERT_NE(gc, nullptr);
        world->Frames(2);
        ring = gc->getRing();  // the chosen pole's, put in place at the scene's start
        ASSERT_NE(ring, nullptr);
    }

    // The ball in the figure's hand, after waiting for the thrower to hand one out.
    Ball* BallInHand(int maxFrames = 400) {
        Ball* found = nullptr;
        world->RunUntil([&] {
            BasketballPlayer* f = gc->player.get();
            GameObject* b = f ? f->ballInHand.get() : nullptr;
            if (!b || !b->activeSelf() || !shooter()->currentBall || shooter()->currentBall.get() != b) return false;
            Ball* ball = b->GetComponent<Ball>();
            if (!ball || ball->thrown) return false;
            found = ball;
            return true;
        }, maxFrames);
        return found;
    }

    struct Shot {
        bool goal = true;
        float distance = 6.4f;
        bool clear = false;
        float maxHeight = 2.f;
        bool floored = false;
        bool ringNamed = true;  // a miss decided by a ring (else the floor or the dead zone)
    };
    // Throws the ball in hand and judges it at once as `shot` says.
    Ball* Throw(const Shot& shot) {
        Ball* ball = BallInHand();
        if (!ball) return nullptr;
        shooter()->_OnThrowBall.Raise(0);  // the mode may mark it the money ball
        ball->SetThrown();
        ball->distance = shot.distance;
        ball->clear = shot.clear;
        ball->maxHeight = shot.maxHeight;
        ball->floored = shot.floored;
        GameObject* r = gc->getRing();
        if (shot.goal) ball->SetGoaled(r);
        else ball->SetFailed(shot.ringNamed ? r : nullptr);
        return ball;
    }

    // Rows of a table's column, oldest first.
    std::vector<std::string> Column(const std::string& sql, const std::string& column) {
        std::vector<std::string> out;
        Statement st(*DBController::getCon(), sql, "test");
        while (st.Next()) out.push_back(st.row().Text(column));
        return out;
    }

    OrvoGameConfig* config = nullptr;
    GameController* gc = nullptr;
};

}  // namespace modes_test
