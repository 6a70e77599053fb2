#pragma once
// Shared set-up of the shot-loop tests: a headless world at 1/60 s per frame with every module
// the shot loop uses, a seeded random generator, a record of the sounds played, and helpers to
// load the court scene, make balls and launch them with solved speeds.
#include "src/common/random_util.h"
#include "src/common/register.h"
#include "src/config/register.h"
#include "src/data/register.h"
#include "src/game/adaptive_camera.h"
#include "src/game/aim_meter.h"
#include "src/game/audience.h"
#include "src/game/ball.h"
#include "src/game/ball_holder.h"
#include "src/game/basketball_player.h"
#include "src/game/basketball_court_env.h"
#include "src/game/basketball_pole.h"
#include "src/game/camera_basket.h"
#include "src/game/dunker.h"
#include "src/game/register.h"
#include "src/common/sound_controller.h"
#include "src/game/shoot_hint.h"
#include "src/game/shooter.h"
#include "src/game/shot_effects.h"
#include "src/modes/controller_free.h"
#include "src/modes/game_controller.h"
#include "src/levels/register.h"
#include "src/main/register.h"
#include "src/modes/register.h"
#include "src/progression/register.h"
#include "src/shop/register.h"

#include "engine/anim/register.h"
#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/register.h"
#include "engine/core/game_object.h"
#include "engine/core/register.h"
#include "engine/core/transform.h"
#include "engine/input/register.h"
#include "engine/physics/physics.h"
#include "engine/physics/register.h"
#include "engine/platform/register.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/player_prefs.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/scene_manager.h"
#include "engine/testing/world.h"
#include "engine/time/time.h"
#include "engine/tween/register.h"
#include "engine/ui/register.h"
#include "engine/view/register.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace game_test {

using engine::GameObject;
using engine::Vector3;
using namespace swish;

class GameTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::testing::WorldOptions options;
        options.frameDelta = 1.0 / 60;
        world = std::make_unique<engine::testing::World>(options);
        engine::RegisterCoreTypes();
        engine::RegisterViewTypes();
        engine::RegisterAnimTypes();
        engine::RegisterUITypes();
        engine::RegisterTweenTypes();
        engine::RegisterInputTypes();
        engine::RegisterPhysicsTypes();
        engine::RegisterAudioTypes();
        RegisterCommonTypes();
        engine::RegisterPlatformTypes();
        RegisterConfigTypes();
        RegisterDataTypes();
        RegisterGameTypes();
        RegisterModesTypes();
        RegisterMainTypes();
        RegisterShopTypes();  // the figure's and the pole's looks and paint, the store
        RegisterLevelsTypes();
        RegisterProgressionTypes();
        engine::InstallSceneModule();
        engine::InstallViewModule();
        engine::InstallAnimModule();
        engine::InstallPhysicsModule();
        engine::InstallInputModule();
        engine::InstallUIModule();
        engine::InstallTweenModule();
        engine::InstallAudioModule();
        InstallCommonModule();
        RandomUtil::Seed(20261226);
        MakeSoundService();
    }
    void TearDown() override {
        engine::Time::SetTimeScale(1);
        world.reset();
        for (auto* e : std::initializer_list<engine::EventBase*>{
                 &Ball::OnThrow, &Ball::OnGoal, &Ball::OnFail, &Shooter::OnAddBall, &Shooter::OnInvalidThrow,
                 &BasketballPlayer::OnMoveEnd, &Dunker::OnAddBall, &Dunker::_OnPreAim, &Dunker::_OnStartAim,
                 &Dunker::_OnTouching, &Dunker::_OnEndAim, &Dunker::_OnFailAim, &Dunker::_OnDunkFinish})
            e->Clear();
    }

    // The sound service with one stub clip per set, named after its set, so the recording audio
    // backend tells which set a sound came from.
    static void MakeSoundService() {
        GameObject* root = GameObject::Create("SoundController");
        GameObject::Create("Sound", root->transform())->AddComponent<engine::AudioSource>();
        auto* snd = root->AddComponent<SoundController>();
        for (auto [set, name] : {std::pair{&SoundController::ballImpactFloor, "ballImpactFloor"},
                                 std::pair{&SoundController::ballImpactNet, "ballImpactNet"},
                                 std::pair{&SoundController::ballImpactRing, "ballImpactRing"},
                                 std::pair{&SoundController::ballImpactSheet, "ballImpactSheet"},
                                 std::pair{&SoundController::ballImpactPole, "ballImpactPole"},
                                 std::pair{&SoundController::ballWoofs, "ballWoofs"},
                                 std::pair{&SoundController::ballReceives, "ballReceives"}})
            (snd->*set) = {engine::AudioClip::Create(name, 0.3f)};
        snd->star = engine::AudioClip::Create("star", 0.3f);
    }
    struct Sound {
        std::string name;
        float volume;
    };
    // The one-shots played so far, in order.
    std::vector<Sound> Sounds() const {
        std::vector<Sound> out;
        for (const auto& c : engine::NullAudioBackend::Calls())
            if (c.op == "Play") out.push_back({c.clip, c.volume});
        return out;
    }
    int SoundCount(const std::string& name) const {
        int n = 0;
        for (auto& s : Sounds()) n += s.name == name;
        return n;
    }

    // The court scene. Without `withMode` its free-throw mode is taken out before the first frame
    // and the test plays the mode itself; with it, the mode plays (its help hidden, so play starts
    // at once).
    void LoadCourt(bool withMode = false) {
        engine::PlayerPrefs::SetInt("freeHideHelp", 1);
        ASSERT_TRUE(world->LoadScene("gameFree"));
        GameController* gc = GameController::instance.get();
        ASSERT_NE(gc, nullptr);
        ASSERT_NE(gc->player.get(), nullptr);
        if (!withMode) engine::DestroyImmediate(GameObject::Find("GameController")->GetComponent<ControllerFree>());
        world->Frame();  // the scene's start puts on the configured pole; its ring is the thrower's
        if (!withMode) gc->isPlaying = true;
        ring = shooter()->Ring();
        ASSERT_NE(ring, nullptr);
    }

    Shooter* shooter() const { return GameObject::Find("Shooter")->GetComponent<Shooter>(); }
    BasketballPlayer* figure() const { return GameObject::Find("player_1")->GetComponent<BasketballPlayer>(); }
    Vector3 ringPos() const { return ring->transform()->position(); }

    // A live ball of the template at pos, thrown (judging on) with velocity v.
    Ball* Launch(const Vector3& pos, const Vector3& v, int id = 1) {
        GameObject* go = Shooter::createBall(Shooter::BallTemplateOf(id));
        go->transform()->SetPosition(pos);
        go->SetActive(true);
        auto* ball = go->GetComponent<Ball>();
        ball->ResetBall();
        ball->ballId = ++launched;
        ball->SetRing(ring);
        auto* rb = go->GetComponent<engine::Rigidbody>();
        rb->isKinematic = false;
        rb->SetVelocity(v);
        ball->SetThrown();
        return ball;
    }

    // A solved launch from b through the target `beyond` metres past the ring's centre (the
    // thrower aims 0.1 m past it), with the thrower's apex for that distance.
    static Vector3 SolvedVelocity(const Vector3& b, const Vector3& r, float beyond = 0) {
        float d = Vector3::Distance(r, b);
        Vector3 t = r + Vector3(beyond * (r.x - b.x) / d, 0, beyond * (r.z - b.z) / d);
        float h = 1.8f + 0.36f * d - std::pow(d, 0.27f);
        Vector3 v = ShootHint::hintForce(b, t, h);
        float a = std::atan2(t.x - b.x, t.z - b.z);
        return {v.x * std::sin(a), v.y, v.x * std::cos(a)};
    }

    struct Result {
        bool heard = false;
        BallResultData data;
        bool goal = false;
        int frames = 0;
    };
    // Runs until the ball has a result (or maxFrames).
    Result RunToResult(Ball* ball, int maxFrames = 600) {
        Result r;
        ball->_OnGoal.Add(this, "goal", [&r](BallResultData d) { r.heard = true; r.goal = true; r.data = d; });
        ball->_OnFail.Add(this, "fail", [&r](BallResultData d) { r.heard = true; r.goal = false; r.data = d; });
        for (int i = 0; i < maxFrames && !r.heard; ++i) {
            world->Frame();
            ++r.frames;
        }
        return r;
    }

    std::unique_ptr<engine::testing::World> world;
    GameObject* ring = nullptr;
    int launched = 100;
};

}  // namespace game_test
