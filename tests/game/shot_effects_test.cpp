// The shot effects: the goal word above the ring, the combo particles, the effect service and
// the aim-hint probe's zone rules.
#include "tests/game/game_fixture.h"

#include "src/config/orvo_game_config.h"

#include "engine/anim/animator.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/view/particle_system.h"
#include "engine/view/renderer.h"
#include "engine/view/sprite.h"

namespace game_test {
namespace {

using engine::Sprite;

// Checks the feedback around a shot by calling the game objects' own methods, stepping the world
// where a result needs frames, and reading back sprites, animator states, scales, rates and flags.
// The first fixture builds a config with named sprites and a goal effect wired by hand, so a
// sprite's name tells which list entry was picked. Its later tests leave that effect aside and
// build particle systems or load the court scene instead. The second fixture sets up a ring, its
// two zones and a dead zone, then passes triggers and contacts straight to the probe's handlers,
// so the order of those calls is the flight being tested.
class ShotEffects : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        GameObject* c = GameObject::Create("OrvoGameConfig");
        config = c->AddComponent<OrvoGameConfig>();
        for (int i = 0; i < 3; ++i) config->goalSprites.push_back(Sprite::Create("goal_" + std::to_string(i), {480, 160}));
        // Entry i is named for combo i + 2: index 0 is combo_2 and the last, index 4, is combo_6.
        // The names expected in the combo test rely on this shift.
        for (int i = 0; i < 5; ++i) config->comboSprites.push_back(Sprite::Create("combo_" + std::to_string(i + 2), {400, 120}));
        config->missSprite = Sprite::Create("miss", {360, 140});
        effect = MakeGoalEffect();
    }
    // The effect as the court scene carries it: root > goal / combo holders > word sprites.
    GoalEffect* MakeGoalEffect() {
        GameObject* go = GameObject::Create("GoalEffect");
        GameObject* root = GameObject::Create("Root", go->transform());
        // Returns holder and word separately because the effect mirrors the holder, while the
        // sprite and the animator sit on the word below it.
        auto word = [&](const char* holder) {
            GameObject* h = GameObject::Create(holder, root->transform());
            GameObject* w = GameObject::Create("Word", h->transform());
            w->AddComponent<engine::SpriteRenderer>();
            w->AddComponent<engine::Animator>()->SetController(
                engine::Resources::Load<engine::AnimatorController>("Anim/goal_word"));
            return std::pair{h, w};
        };
        auto [goal, goalWord] = word("Goal");
        auto [combo, comboWord] = word("Combo");
        auto* fx = go->AddComponent<GoalEffect>();
        fx->root = root;
        fx->objGoal = goal;
        fx->objCombo = combo;
        fx->spGoal = goalWord;
        fx->spCombo = comboWord;
        return fx;
    }
    // A renderer without a sprite gives an empty string, so expecting "" means that no word was
    // set. The object must carry a SpriteRenderer.
    static std::string SpriteName(GameObject* word) {
        auto& s = word->GetComponent<engine::SpriteRenderer>()->sprite;
        return s ? s->name : "";
    }
    // Reads the state current on layer 0, so callers step a frame after a play call before asking.
    static bool Plays(GameObject* word, const char* state) {
        return word->GetComponent<engine::Animator>()->GetCurrentAnimatorStateInfo(0).IsName(state);
    }
    OrvoGameConfig* config = nullptr;
    GoalEffect* effect = nullptr;
};

TEST_F(ShotEffects, TheComboWordIsTheComboLessTwoUpToTheLastAndNothingBelowTwo) {
    struct Case {
        int combo;
        const char* sprite;
        bool plays;
    };
    // The index is combo - 2 held to the last entry: 5 gives 3 (combo_5), 7 gives 5, held to 4
    // (combo_6). Combo 1 must come first, since the cases share one effect and its empty sprite is
    // expected before any word has been shown.
    for (Case c : {Case{1, "", false}, Case{2, "combo_2", true}, Case{5, "combo_5", true}, Case{6, "combo_6", true},
                   Case{7, "combo_6", true}, Case{20, "combo_6", true}}) {
        SCOPED_TRACE(c.combo);
        effect->PlayCombo(c.combo);
        world->Frame();
        EXPECT_EQ(SpriteName(effect->spCombo.get()), c.sprite);
        EXPECT_EQ(Plays(effect->spCombo.get(), "Combo"), c.plays);
    }
    // A list without the entry keeps the last word and still plays.
    config->comboSprites.resize(2);
    // Two sprites remain, so index 7 is held to 1, which is combo_3. The loop left combo_6
    // showing, so the limit follows the list's present size.
    effect->PlayCombo(9);
    world->Frame();
    EXPECT_EQ(SpriteName(effect->spCombo.get()), "combo_3");
}

TEST_F(ShotEffects, TheGoalAndMissWordsPlayTheGoalStateFromTheStart) {
    // 3 and -1 are the nearest indices outside 0 to 2, one past each end.
    effect->PlayGoal(3);
    effect->PlayGoal(-1);
    world->Frame();
    EXPECT_EQ(SpriteName(effect->spGoal.get()), "") << "outside the three goal sprites: nothing";
    EXPECT_FALSE(Plays(effect->spGoal.get(), "Goal"));
    effect->PlayGoal(2);
    // Lets the Goal state run well on, so that the small time read after the miss shows a restart
    // and not merely a state that had just begun.
    world->Frames(30);
    EXPECT_EQ(SpriteName(effect->spGoal.get()), "goal_2");
    EXPECT_TRUE(Plays(effect->spGoal.get(), "Goal"));
    effect->PlayMiss();
    world->Frame();
    EXPECT_EQ(SpriteName(effect->spGoal.get()), "miss");
    EXPECT_LT(effect->spGoal->GetComponent<engine::Animator>()->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.05f)
        << "from its start again";
}

TEST_F(ShotEffects, TurningTheEffectMirrorsTheWordsOnlyPastMinusOneHundredthRadian) {
    struct Case {
        float rad, mirror;
    };
    // The threshold is -0.01: -0.005 stays unmirrored and -0.02 flips. 1.2 comes after the flipped
    // case, so it also shows that the scale returns to 1.
    for (Case c : {Case{-0.005f, 1}, Case{-0.02f, -1}, Case{1.2f, 1}}) {
        SCOPED_TRACE(c.rad);
        effect->setAngle(c.rad);
        // The factor turns radians into degrees and reverses the sign: 1.2 rad is a yaw of about
        // -68.75 degrees.
        EXPECT_LT(engine::Quaternion::Angle(effect->transform()->localRotation(),
                                            engine::Quaternion::Euler(0, c.rad * -57.29578f, 0)), 0.01f);
        EXPECT_EQ(effect->objGoal->transform()->localScale(), Vector3(c.mirror, 1, 1));
        EXPECT_EQ(effect->objCombo->transform()->localScale(), Vector3(c.mirror, 1, 1));
    }
    // Size goes on the root and the mirror on the holders below it, so the two scales sit on
    // different transforms.
    effect->setScale(1.4f);
    EXPECT_EQ(effect->root->transform()->localScale(), Vector3(1.4f, 1.4f, 1.4f));
}

TEST_F(ShotEffects, ACombosParticlesGrowFromATenthToHalfTheirAuthoredRateAndInactiveOnesStay) {
    GameObject* fx = GameObject::Create("fire");
    // Kept inactive while the children and the group are added, so the group does not collect its
    // systems before they are all in place.
    fx->SetActive(false);
    auto system = [&](const char* name, float multiplier, bool active) {
        GameObject* o = GameObject::Create(name, fx->transform());
        o->SetActive(active);
        auto* ps = o->AddComponent<engine::ParticleSystem>();
        ps->emissionRateMultiplier = multiplier;
        return ps;
    };
    auto* a = system("a", 10, true);
    auto* b = system("b", 20, true);
    auto* off = system("off", 10, false);
    auto* group = fx->AddComponent<ParticleGroup>();
    fx->SetActive(true);  // created now: the group takes the systems active at this moment
    // Only a and b count, as "off" is inactive when the group wakes. The checks below depend on
    // this, hence the assert.
    ASSERT_EQ(group->particleParams.size(), 2u);
    struct Case {
        int level;
        float times;  // of the base, a tenth of the authored multiplier
    };
    // The cases fit 1 + level / 10, held between 1 and 5. For b, authored at 20, the base is 2, so
    // level 10 gives 4 and level 40 gives 10. One group takes all the levels in turn, so each rate
    // must come from the stored base; scaling the current rate would compound.
    for (Case c : {Case{-5, 1}, Case{0, 1}, Case{10, 2}, Case{40, 5}, Case{100, 5}}) {
        SCOPED_TRACE(c.level);
        group->SetMutliLevel(c.level);
        EXPECT_FLOAT_EQ(a->emissionRateMultiplier, 1 * c.times);
        EXPECT_FLOAT_EQ(b->emissionRateMultiplier, 2 * c.times);
        EXPECT_FLOAT_EQ(off->emissionRateMultiplier, 10) << "never scaled";
    }
}

TEST_F(ShotEffects, ASecondEffectServiceGivesWayAndTheFirstLivesOnAcrossLoads) {
    GameObject* first = GameObject::Create("EffectController");
    auto* kept = first->AddComponent<EffectController>();
    GameObject* second = GameObject::Create("FxCopy");
    second->AddComponent<EffectController>();
    // The duplicate's removal is checked after a frame has run.
    world->Frame();
    EXPECT_EQ(world->log().Count("FxCopy component is singleton, Destroying object FxCopy"), 1);
    EXPECT_EQ(EffectController::instance.get(), kept);
    EXPECT_EQ(GameObject::Find("FxCopy"), nullptr);
    ASSERT_TRUE(world->LoadScene("gameFree"));  // it carries one again, which gives way too
    world->Frames(2);
    EXPECT_EQ(EffectController::instance.get(), kept);
    // The earlier message names FxCopy and does not match this text, so the single match belongs
    // to the copy that came with the scene.
    EXPECT_EQ(world->log().Count("EffectController component is singleton"), 1);
}

TEST_F(ShotEffects, EveryNewBallCarriesTheServicesFireAndTail) {
    // The scene brings the effect service that the new ball's fire and tail come from.
    ASSERT_TRUE(world->LoadScene("gameFree"));
    Ball* ball = Shooter::createBall(Shooter::BallTemplateOf(1))->GetComponent<Ball>();
    ASSERT_TRUE(ball->comboFire && ball->comboTail);
    // Being a child of the ball, the fire moves with it.
    EXPECT_EQ(ball->comboFire->transform()->parent(), ball->transform());
    EXPECT_EQ(ball->comboFire->name(), "ball_fire");
    EXPECT_EQ(ball->comboTail->name(), "ball_tail");
    EXPECT_FALSE(ball->comboFire->activeSelf()) << "shown only on a combo";
    // The group collects its systems when it becomes active in the hierarchy, so both the ball and
    // the fire are switched on before the list is read.
    ball->gameObject()->SetActive(true);
    ball->comboFire->SetActive(true);
    EXPECT_GE(ball->comboFire->GetComponent<ParticleGroup>()->particleParams.size(), 2u);
}

// The probe ball of the aim-hint search, against the ring's zones and the court's colliders.
class HintProbe : public GameTest {
protected:
    // No physics step is needed here: the colliders serve as arguments to the probe's handlers.
    // The ring carries its tag because getRing must find it.
    void SetUp() override {
        GameTest::SetUp();
        GameObject* ringObj = GameObject::Create("ring");
        ringObj->SetTag("ring");
        probe = GameObject::Create("probe")->AddComponent<HintCollisionBall>();
        zone1 = Zone("trigger1", ringObj);
        zone2 = Zone("trigger2", ringObj);
        dead = Zone("DeadZone", nullptr);
        dead->gameObject()->SetTag("deadZone");
    }
    // A null parent puts the zone at the top of the scene, as for the dead zone, which does not
    // belong to the ring.
    engine::Collider* Zone(const char* name, GameObject* parent) {
        GameObject* z = GameObject::Create(name, parent ? parent->transform() : nullptr);
        auto* c = z->AddComponent<engine::BoxCollider>();
        c->SetIsTrigger(true);
        return c;
    }
    // Fills in just the object that was hit. Each call creates a new one, so two floor hits are
    // two objects sharing a tag, and the bounce count cannot depend on the same floor object
    // returning.
    static engine::Collision Hit(const char* tag) {
        GameObject* o = GameObject::Create(tag);
        o->SetTag(tag);
        engine::Collision c;
        c.gameObject = o;
        return c;
    }
    HintCollisionBall* probe = nullptr;
    engine::Collider *zone1 = nullptr, *zone2 = nullptr, *dead = nullptr;
};

TEST_F(HintProbe, ZonesDecideTheFirstResultAndContactsSpoilACleanShot) {
    EXPECT_TRUE(probe->clear);
    EXPECT_EQ(HintCollisionBall::getRing()->name(), "ring");
    // Into the net without coming over the rim: a miss, whatever follows.
    probe->OnTriggerEnter(*zone2);
    probe->OnTriggerExit(*zone2);
    EXPECT_TRUE(probe->failed);
    EXPECT_FALSE(probe->goaled);
    // Over the rim and through: a goal; a later dead zone changes nothing.
    probe->ResetBall();
    probe->OnTriggerEnter(*zone1);
    probe->OnTriggerEnter(*zone2);
    probe->OnTriggerExit(*zone2);
    probe->OnTriggerEnter(*dead);
    EXPECT_TRUE(probe->goaled);
    EXPECT_FALSE(probe->failed);
    EXPECT_TRUE(probe->passed1 && probe->passed2);
    // Contacts: the rim spoils the clean shot, the first floor bounce clears the special mark,
    // the second is a miss; every contact is noted.
    probe->ResetBall();
    // Set by hand after the reset, so that the floor bounce has a mark to clear.
    probe->special = true;
    probe->OnCollisionEnter(Hit("ring"));
    EXPECT_FALSE(probe->clear);
    EXPECT_TRUE(probe->collision);
    probe->OnCollisionEnter(Hit("floor"));
    EXPECT_TRUE(probe->floored);
    EXPECT_FALSE(probe->special);
    EXPECT_FALSE(probe->failed);
    probe->OnCollisionEnter(Hit("floor"));
    EXPECT_TRUE(probe->failed);
    // The reset also restores the clean mark that the rim took away. Net and pole contacts then
    // leave it standing, though they are still noted as collisions.
    probe->ResetBall();
    probe->OnCollisionEnter(Hit("net"));
    probe->OnCollisionEnter(Hit("pole"));
    EXPECT_TRUE(probe->clear);
    EXPECT_TRUE(probe->collision);
}

}  // namespace
}  // namespace game_test
