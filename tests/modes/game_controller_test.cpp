// The scene controller's state: the try record by level code, the start with a hidden help, the
// reach of the scene messages, pause and store, the court, pole and figure replacement and the
// thrower lookup.
#include "tests/modes/modes_fixture.h"

#include "src/common/common_util.h"
#include "src/common/notification_center.h"
#include "src/data/data_dress_use.h"
#include "src/modes/panel_start.h"
#include "src/game/reverse_shooter.h"
#include "src/shop/store_layer_manager.h"

#include "engine/core/meta.h"
#include "engine/input/input.h"
#include "engine/testing/input_injector.h"
#include "engine/time/time.h"

#include <fstream>
#include <map>

namespace swish {
// Counts the scene messages it hears.
class MessageProbe : public engine::Component {
public:
    // Reading a name that was never counted inserts it with 0, so a test can compare an unheard
    // message with 0 directly.
    std::map<std::string, int> heard;
    void ShowStartPanel() { ++heard["ShowStartPanel"]; }
    void ChooseStart() { ++heard["ChooseStart"]; }
    void OnPause(bool) { ++heard["OnPause"]; }
    void GameEndEarly() { ++heard["GameEndEarly"]; }
    // The handlers are registered under the names the scene messages use; a new handler needs its
    // entry here as well as its counter.
    static void Reflect(engine::ClassBuilder<MessageProbe>& c) {
        c.base<engine::Component>()
            .method("ShowStartPanel", &MessageProbe::ShowStartPanel)
            .method("ChooseStart", &MessageProbe::ChooseStart)
            .method("OnPause", &MessageProbe::OnPause)
            .method("GameEndEarly", &MessageProbe::GameEndEarly);
    }
};
// Reads what a mode reads of the scene controller when it is created.
class AwakeProbe : public engine::Component {
public:
    // Stays false both when there is no scene controller yet and when there is one whose player is
    // not set, so true proves that both were ready at the time of Awake.
    bool sawPlayer = false;
    void Awake() override {
        GameController* gc = GameController::instance.get();
        sawPlayer = gc && gc->player;
    }
    static void Reflect(engine::ClassBuilder<AwakeProbe>& c) { c.base<engine::Component>(); }
};
}  // namespace swish

namespace modes_test {
namespace {

TEST_F(ModesTest, OnlyDayLevelsAndSingleModesOpenATryRecordAndTheSingleModesWearTheChosenCourtAndPole) {
    // The pole is chosen once, before the first load, and each scene loaded in the loop meets the
    // same choice. Whether pole_3 or pole_1 stands there then depends on the level code alone.
    DataDressUse::getInstance().Use(DressType::POLE, 9901, 3);
    struct Case {
        int code;
        bool record;
    };
    // Code 5 opens a record but keeps the scene's pole, and 9901 gets both, so the two rules are
    // told apart. The three codes between them get neither.
    for (const Case& k : {Case{5, true}, Case{1005, false}, Case{9801, false}, Case{9601, false}, Case{9901, true}}) {
        // Cleared on each pass, or the event from code 5 would still be counted for the codes that
        // must not send one.
        engine::Analytics::Clear();
        ASSERT_TRUE(world->LoadScene("gameFree"));
        GameController* game = GameController::instance.get();
        game->levelCode = k.code;  // read at the scene's start, after creation
        world->Frame();
        EXPECT_EQ(game->_tryId > 0, k.record) << k.code;
        EXPECT_EQ(engine::Analytics::Count("level_start"), k.record ? 1 : 0) << k.code;
        // Only the single modes put on the player's court and pole.
        EXPECT_EQ(game->pole->name(), k.code > 9900 ? "pole_3" : "pole_1") << k.code;
    }
}

TEST_F(ModesTest, WithTheHelpHiddenPlayStartsBeforeTheTryRecordExistsAndTheBoosterWriteIsSkipped) {
    ASSERT_TRUE(world->LoadScene("gameArcade"));
    engine::PlayerPrefs::SetInt("arcadeHideHelp", 1);
    gc = GameController::instance.get();
    // The booster is set between the load and the first frame, because play starts within that
    // frame and would write the boosters then.
    gc->boosters.Set(1, 1);
    world->Frame();
    EXPECT_EQ(gc->gameState, State::InGame);
    ASSERT_GT(gc->_tryId, 0);
    // The record exists by now, but play began before it did, so there was no row to write the
    // booster to and the column stayed empty.
    EXPECT_EQ(Column("SELECT boosters FROM t_level_try", "boosters"), std::vector<std::string>{""});
    // With the help shown, the start button starts play with the record open: the write comes.
    engine::PlayerPrefs::SetInt("arcadeHideHelp", 0);
    ASSERT_TRUE(world->LoadScene("gameArcade"));
    gc = GameController::instance.get();
    gc->boosters.Set(1, 1);
    world->Frame();
    EXPECT_EQ(gc->gameState, State::StartUp);
    EXPECT_TRUE(gc->startPanel->activeSelf());
    gc->startPanel->GetComponent<PanelStart>()->StartPlay();
    EXPECT_FALSE(gc->startPanel->activeSelf());
    // The first half of the test left a row of its own, so this query picks the row by the current
    // try's id.
    EXPECT_EQ(Column("SELECT boosters FROM t_level_try WHERE id = " + std::to_string(gc->_tryId), "boosters"),
              std::vector<std::string>{"1"});
}

TEST_F(ModesTest, TheScenMessagesReachTheObjectAndItsDescendantsButAnEarlyEndOnlyTheObject) {
    engine::RegisterComponent<MessageProbe>("MessageProbe");
    LoadMode("gameFree", /*hideHelp=*/false);
    GameObject* owner = gc->gameObject();
    auto* onObject = owner->AddComponent<MessageProbe>();
    // This probe sits on a child object, one level under the controller, and tells a message sent
    // down the tree from one sent to the object alone.
    auto* below = GameObject::Create("Child", owner->transform())->AddComponent<MessageProbe>();
    gc->StartPlay();
    gc->togglePause();
    // The second toggle resumes play, which brings OnPause to two and lets the early end come from
    // a running game.
    gc->togglePause();
    gc->quitEarly();
    for (auto* probe : {onObject, below}) {
        EXPECT_EQ(probe->heard["ChooseStart"], 1);
        EXPECT_EQ(probe->heard["OnPause"], 2);
    }
    EXPECT_EQ(onObject->heard["GameEndEarly"], 1);
    EXPECT_EQ(below->heard["GameEndEarly"], 0);
    EXPECT_EQ(gc->gameState, State::Complete);  // the free-throw mode ended its game
}

TEST_F(ModesTest, TheSceneControllerWakesFirstSoAModeFindsThePlayerWhenItIsCreated) {
    engine::RegisterComponent<AwakeProbe>("AwakeProbe");
    std::ifstream in(std::string(SWISH_ROOT_DIR) + "/tests/modes/fixtures/order_probe.scene");
    const auto doc = nlohmann::ordered_json::parse(in);
    engine::Runtime& rt = world->runtime();
    engine::Scene* scene = rt.CreateScene("orderProbe");
    engine::SceneLoader::Load(*scene, doc, "orderProbe", [&] { rt.SwitchToScene(scene); });
    // No frame runs between the load and this check, so what the probe saw must come from the wake
    // calls made during loading.
    auto* probe = engine::FindObjectOfType<AwakeProbe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_TRUE(probe->sawPlayer) << "listed before the scene controller on its object, the probe still wakes after it";
}

TEST_F(ModesTest, PauseComesOnlyFromPlayAndResumesOnlyItsOwnPause) {
    engine::testing::InputInjector input;
    // Press and release each get a frame of their own. Without the release frame, the next call
    // would find the key still held and there would be no new press to react to.
    auto escape = [&] {
        input.KeyDown(engine::KeyCode::Escape);
        world->Frame();
        input.KeyUp(engine::KeyCode::Escape);
        world->Frame();
    };
    LoadMode("gameArcade", /*hideHelp=*/false);
    escape();  // the start panel is up
    EXPECT_EQ(gc->gameState, State::StartUp);
    EXPECT_FALSE(gc->pausePanel->activeSelf());
    gc->StartPlay();
    escape();
    EXPECT_EQ(gc->gameState, State::Paused);
    EXPECT_TRUE(gc->pausePanel->activeSelf());
    // Frames still run while game time stands at 0, which is why the next Escape can be heard and
    // can end the pause.
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0);
    EXPECT_FALSE(gc->opNode->activeSelf());
    escape();
    EXPECT_EQ(gc->gameState, State::InGame);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
    EXPECT_TRUE(gc->isPlaying);
    // The revive offer: the mode stopped play; Escape leaves it alone.
    auto* mode = gc->GetComponent<ControllerArcade>();
    // One ball left makes the next miss empty the stock and open the offer.
    mode->currentBallsCount = 1;
    Throw({.goal = false});
    ASSERT_FALSE(gc->isPlaying);
    escape();
    EXPECT_FALSE(gc->pausePanel->activeSelf());
    EXPECT_FALSE(gc->isPlaying);
    // Play has to be running again here, since the store opens from play only.
    mode->DoRevive();
    // The store: no pause from it; a pause another part made is not resumed by Escape.
    gc->toggleShop();
    EXPECT_EQ(gc->gameState, State::Store);
    escape();
    EXPECT_EQ(gc->gameState, State::Store);
    gc->toggleShop();
    // This pause is made by a direct call and not by Escape. The state reads Paused in both cases,
    // so the state alone cannot decide whether Escape may resume; the direct call below has to
    // lift it.
    gc->Pause(true);
    escape();
    EXPECT_EQ(gc->gameState, State::Paused);
    EXPECT_FALSE(gc->isPlaying);
    gc->Pause(false);
    gc->Complete(1);
    escape();
    EXPECT_EQ(gc->gameState, State::Complete);
    EXPECT_FALSE(gc->pausePanel->activeSelf());
}

TEST_F(ModesTest, TheStoreOpensOnlyFromPlayWithPoleAndBallTabs) {
    LoadMode("gameArcade", /*hideHelp=*/false);
    gc->toggleShop();  // StartUp
    EXPECT_EQ(gc->gameState, State::StartUp);
    gc->StartPlay();
    gc->Pause(true);
    gc->toggleShop();  // Paused
    EXPECT_EQ(gc->gameState, State::Paused);
    gc->Pause(false);
    gc->toggleShop();
    EXPECT_EQ(gc->gameState, State::Store);
    EXPECT_FALSE(gc->isPlaying);
    EXPECT_TRUE(gc->shopPanel->activeSelf());
    // The store stops play but leaves game time running, whereas a pause sets the time scale to 0.
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
    // The comparison covers the order too: the pole tab comes before the ball tab.
    EXPECT_EQ(gc->shopPanel->GetComponent<StoreLayerManager>()->dressTypes,
              (std::vector<DressType>{DressType::POLE, DressType::BALL}));
    EXPECT_EQ(gc->shopPanel->GetComponent<StoreLayerManager>()->level, 9901);
    gc->toggleShop();
    EXPECT_EQ(gc->gameState, State::InGame);
    EXPECT_TRUE(gc->isPlaying);
    gc->Complete(1);
    gc->toggleShop();
    EXPECT_EQ(gc->gameState, State::Complete);
}

TEST_F(ModesTest, ReplacingThePoleRemovesEveryPoleChildAndRebindsTheThrowersBeforeTelling) {
    LoadMode("gameFree");
    GameObject* root = gc->sceneObj.get();
    // A second pole is put under the scene root, so that replacing only the pole the controller
    // refers to would leave two poles behind instead of one.
    GameObject* extra = engine::Instantiate("Templates/Poles/pole_2", root->transform());
    extra->transform()->SetLocalPosition(Vector3(0, 0, 5));
    GameObject* seen = nullptr;
    int told = 0;
    // The ring is read inside the handler, at the moment of telling. Reading it after ReplacePole
    // returned would also pass if the throwers were bound again too late.
    gc->OnPoleReplace.Add(this, "test", [&] {
        ++told;
        seen = shooter()->Ring();
    });
    gc->ReplacePole(3);
    // Removed objects may stay among the children until the frame ends, so the poles are counted
    // after it.
    world->Frame();
    int poles = 0;
    for (engine::Transform* t : root->transform()->children()) poles += t->gameObject()->CompareTag("pole");
    EXPECT_EQ(poles, 1);
    EXPECT_EQ(gc->pole->name(), "pole_3");
    EXPECT_EQ(told, 1);
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen, CommonUtil::getChildByName(gc->pole.get(), "ring", true));
    EXPECT_EQ(shooter()->net->gameObject()->name(), "netCloth");
    EXPECT_EQ(gc->originRingPos, seen->transform()->position());
    // The handler holds references to this test's local variables, so it must be gone before they
    // are.
    gc->OnPoleReplace.Remove(this, "test");
}

TEST_F(ModesTest, ReplacingTheCourtRemovesOnlyTheFirstCourtAndAnIdWithoutEntryChangesNothing) {
    LoadMode("gameFree");  // no court templates yet: the scene keeps its court "env_harbor"
    // A rack template serves as the court, because the checks look at which of the old courts
    // remain and not at the new one.
    config->envPrefabs = {engine::Resources::Load<engine::Template>("Templates/rack")};
    GameObject* root = gc->sceneObj.get();
    GameObject* second = GameObject::Create("SecondCourt", root->transform());
    second->SetTag("env");
    auto courts = [&] {
        std::vector<std::string> names;
        for (engine::Transform* t : root->transform()->children())
            if (t->gameObject()->CompareTag("env") && !t->gameObject()->isDestroying()) names.push_back(t->gameObject()->name());
        return names;
    };
    gc->ReplaceEnv(77, GameController::EnvPlayMode::Game);  // no such court
    EXPECT_EQ(courts(), (std::vector<std::string>{"env_harbor", "SecondCourt"}));
    gc->ReplaceEnv(2, GameController::EnvPlayMode::Allstar);
    world->Frame();
    EXPECT_EQ(gc->envMode, GameController::EnvPlayMode::Allstar);
    std::vector<std::string> now = courts();
    // Names are counted instead of comparing the whole list, so the result does not depend on how
    // the new court is named or tagged.
    EXPECT_EQ(std::count(now.begin(), now.end(), "env_harbor"), 0);
    EXPECT_EQ(std::count(now.begin(), now.end(), "SecondCourt"), 1);
}

TEST_F(ModesTest, TheReverseThrowerIsFoundByItsObjectNameAndNoThrowerMeansNoRing) {
    ASSERT_TRUE(world->LoadScene("gameFree"));
    // A scene with only a reverse thrower (the older name accepted too).
    for (const char* name : {"ReverseShooter", "rShooter"}) {
        // Removed at once and not at the end of the frame, because the controller created a few
        // lines below looks for its throwers immediately and would still find this one.
        engine::DestroyImmediate(GameObject::Find("Shooter"));
        GameObject* r = GameObject::Create(name);
        auto* reverse = r->AddComponent<ReverseShooter>();
        reverse->ring = ring;
        GameObject* host = GameObject::Create("Host");
        // Adding the component runs the lookup before the call returns, so the reverse thrower has
        // to exist by then under its final name.
        auto* game = host->AddComponent<GameController>();
        EXPECT_EQ(game->rShooter.get(), reverse) << name;
        EXPECT_EQ(game->getRing(), ring) << name;
        engine::DestroyImmediate(host);
        engine::DestroyImmediate(r);
        // Loading again brings the ordinary thrower back; the next pass, and the part after the
        // loop, begin by removing it.
        ASSERT_TRUE(world->LoadScene("gameFree"));
    }
    engine::DestroyImmediate(GameObject::Find("Shooter"));
    GameObject* host = GameObject::Create("Host");
    auto* game = host->AddComponent<GameController>();
    EXPECT_EQ(game->getRing(), nullptr);
    EXPECT_EQ(game->getCurrentBall(), nullptr);
    // A position no pole would give by chance: if it is unchanged after ReplacePole, the missing
    // ring was noticed and nothing was written over it.
    game->originRingPos = Vector3(1, 2, 3);
    game->sceneObj = GameObject::Find("Scene");
    game->ReplacePole(2);
    EXPECT_EQ(game->originRingPos, Vector3(1, 2, 3));
}

TEST_F(ModesTest, AShopBallChangesTheThrowersBallAndOtherTypesChangeNothing) {
    LoadMode("gameFree");
    auto before = shooter()->BallPrefab;
    GenericDictionary pole;
    pole.Add("type", 2);
    // Both messages carry the same id, so the type alone decides whether the thrower's ball
    // changes.
    pole.Add("id", 999);
    NotificationCenter::getInstance().Notify("shop_use", pole);
    EXPECT_EQ(shooter()->BallPrefab, before);
    GenericDictionary ball;
    ball.Add("type", 1);
    ball.Add("id", 999);
    NotificationCenter::getInstance().Notify("shop_use", ball);
    // No frame passes after Notify, so the change has to be made within the call itself.
    EXPECT_EQ(shooter()->BallPrefab, Shooter::BallTemplateOf(999));
}

}  // namespace
}  // namespace modes_test
