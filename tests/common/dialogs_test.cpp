/*
 * Builds dialogs, timers and on-demand singletons in a simulated world and checks what shows, what
 * runs and what is left alive. The fixture makes one event system and one UI factory, and most
 * dialog tests ask that factory for a panel. A test then steps the world by frames or seconds,
 * because closing, countdowns and the removal of surplus singletons take effect as time advances.
 * Close callbacks and handlers write into local counters or vectors, which show both order and
 * number of runs.
 */
#include "services_fixture.h"

#include "src/common/common_util.h"
#include "src/common/dialogs.h"
#include "src/common/event_controller.h"
#include "src/common/mono_singleton.h"
#include "src/common/sound_controller.h"
#include "src/common/timer_manager.h"
#include "src/common/ui_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/main_thread.h"
#include "engine/core/transform.h"
#include "engine/platform/analytics.h"
#include "engine/scene/scene_loader.h"
#include "engine/testing/ui_driver.h"
#include "engine/time/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/graphic.h"
#include "engine/view/sprite.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace swish {
namespace {

using engine::GameObject;

// The factory is a singleton shared through UIController::instance, so each test needs its own
// fresh one: made in the constructor, destroyed in TearDown.
class DialogsTest : public testing::ServicesTest {
protected:
    DialogsTest() {
        GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
        ui = engine::Instantiate("Services/UIController")->GetComponent<UIController>();
    }
    // The one-element loop turns a missing instance into a null root that is skipped. Destruction
    // is immediate because a factory that lived on would make the next test's factory the second
    // one, and a second factory destroys itself.
    void TearDown() override {
        for (auto* root : {UIController::instance.get() ? UIController::instance->gameObject() : nullptr})
            if (root) engine::DestroyImmediate(root);
    }
    // Borrowed from the instantiated object; it dangles once TearDown has destroyed the root.
    UIController* ui = nullptr;
};

// A countdown of 0 leaves the dialog open until its button is clicked, so the close button must be
// visible.
TEST_F(DialogsTest, MessageWithoutCountdownStaysUntilItsButton) {
    MessageDialog* d = ui->ShowMsgDialog("Data Error", 0);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->message->text, "Data Error");
    EXPECT_TRUE(d->buttonClose->activeSelf());
    // The Ref turns false once the dialog is destroyed, whereas the raw pointer d would dangle and
    // could not be tested.
    engine::Ref<MessageDialog> ref(d);
    int closed = 0;
    d->setCloseCallback([&] { ++closed; });
    world().Seconds(30);
    ASSERT_TRUE(ref);

    engine::testing::UIDriver driver(world());
    ASSERT_TRUE(driver.Click("/MessageDialog/Frame/ButtonClose"));
    // The click closes the dialog, but its destruction is looked for only after a further frame.
    world().Frame();
    EXPECT_FALSE(ref);
    EXPECT_EQ(closed, 1);
}

// The countdown must ignore the time scale, or a paused game would keep the dialog up for good.
// The two steps bracket the 2 seconds: still open at 1.9, gone at 1.9 + 0.2 = 2.1.
TEST_F(DialogsTest, CountdownClosesOnRealTimeAtTimeScaleZero) {
    engine::Time::SetTimeScale(0);
    MessageDialog* d = ui->ShowMsgDialog("Trying to find Ad", 2);
    EXPECT_FALSE(d->buttonClose->activeSelf());
    engine::Ref<MessageDialog> ref(d);
    std::vector<int> order;
    // Registered under an owner and a name, ahead of setCloseCallback. The expected {1, 2} shows
    // that both run, in the order they were added.
    d->closeCb.Add(d, "first", [&] { order.push_back(1); });
    d->setCloseCallback([&] { order.push_back(2); });  // kept beside the earlier one
    world().Seconds(1.9);
    EXPECT_TRUE(ref);
    world().Seconds(0.2);
    EXPECT_FALSE(ref);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST_F(DialogsTest, MessageUnderAParentIsStretchedToTheScreen) {
    GameObject* parent = engine::CreateUIObject("Parent");
    MessageDialog* d = ui->ShowMsgDialog(parent->transform(), "hello", 0);
    EXPECT_EQ(d->transform()->parent(), parent->transform());
    EXPECT_EQ(d->transform()->localPosition(), engine::Vector3::zero());
    EXPECT_EQ(d->transform()->localScale(), engine::Vector3::one());
    // transform() is typed as the base class, so the cast gives access to rect() and yields null
    // if the dialog had a plain transform.
    auto* rt = dynamic_cast<engine::RectTransform*>(d->transform());
    ASSERT_NE(rt, nullptr);
    EXPECT_FLOAT_EQ(rt->rect().width, static_cast<float>(engine::UIScreen::width()));
    EXPECT_FLOAT_EQ(rt->rect().height, static_cast<float>(engine::UIScreen::height()));
}

TEST_F(DialogsTest, UnderAScaledCanvasTheDialogCoversTheScreenInTheCanvasUnits) {
    GameObject* root = engine::CreateUIObject("Root");
    root->AddComponent<engine::Canvas>()->scaleFactor = 0.5f;  // a 540 x 960 window on a 1080 x 1920 layout
    GameObject* panel = engine::CreateUIObject("Panel");
    panel->transform()->SetParent(root->transform(), false);
    // An empty title and a null handler are both accepted; the panel is still created.
    PanelConfirm* d = ui->ShowConfirmDialog(panel->transform(), "", "Use Hint Item ?", nullptr);
    ASSERT_NE(d, nullptr);
    auto* rt = dynamic_cast<engine::RectTransform*>(d->transform());
    ASSERT_NE(rt, nullptr);
    // Sizes are in canvas units, so the screen size is divided by the scale factor: a width of 540
    // pixels at 0.5 gives 1080 units.
    EXPECT_FLOAT_EQ(rt->rect().width, engine::UIScreen::width() / 0.5f);
    EXPECT_FLOAT_EQ(rt->rect().height, engine::UIScreen::height() / 0.5f);
}

// One counter runs through all three panels, so each expected total also shows that earlier
// handlers did not run again.
TEST_F(DialogsTest, ConfirmRunsHandlersOnlyOnConfirm) {
    int confirmed = 0;
    PanelConfirm* p = ui->ShowConfirmDialog(nullptr, "Confirm", "Spend 20 gems?", [&] { ++confirmed; });
    EXPECT_EQ(p->title->text, "Confirm");
    EXPECT_EQ(p->content->text, "Spend 20 gems?");
    // Closing hides the panel without running the handler, so the counter stays at 0.
    p->Close();
    EXPECT_EQ(confirmed, 0);
    EXPECT_FALSE(p->gameObject()->activeSelf());

    PanelConfirm* q = ui->ShowConfirmDialog(nullptr, "Confirm", "Again?", [&] { ++confirmed; });
    q->OnConfirm();
    EXPECT_EQ(confirmed, 1);
    EXPECT_FALSE(q->gameObject()->activeSelf());
    // Gives a pending destruction the chance to happen, so the next check tells a hidden panel
    // from one about to vanish.
    world().Frame();
    EXPECT_NE(q->gameObject(), nullptr);  // hidden, not destroyed

    // Adds 10 rather than 1: the total goes from 1 to 11, while a gem handler running again would
    // push it past that.
    PanelConfirm* ad = ui->ShowAdConfirmDialog([&] { confirmed += 10; });
    EXPECT_EQ(ad->content->text, "Watch a video to get your reward?");  // the template's text
    ad->OnConfirm();
    EXPECT_EQ(confirmed, 11);
}

TEST_F(DialogsTest, GiftPanelLaysOutOneOrTwoCells) {
    auto item7 = engine::Sprite::Create("item_7", engine::Vector2(64, 64));
    // Serves a single sprite path and returns null for the rest, so item 7 has a picture of its
    // own. The cast to Asset gives both branches of the conditional one type.
    engine::Resources::AddProvider("gift-test", [item7](std::string_view kind, std::string_view path) {
        return kind == "sprite" && path == "Sprites/ui/item_7" ? std::static_pointer_cast<engine::Asset>(item7) : nullptr;
    });
    // One reward sits at x = 0 and two sit at -128 and 128. Three rewards still give two cells, so
    // xs, not items, holds the expected cell count.
    const struct {
        std::vector<RewardItemConfig> items;
        std::vector<float> xs;
    } cases[] = {
        {{RewardItemConfig::createGem(5)}, {0}},
        {{RewardItemConfig::createGem(5), RewardItemConfig::createItem(7, 1)}, {-128, 128}},
        {{RewardItemConfig::createGem(1), RewardItemConfig::createItem(2, 2), RewardItemConfig::createItem(3, 3)},
         {-128, 128}},
    };
    for (const auto& c : cases) {
        RewardConfig reward;
        reward.rewardItems = c.items;
        GameObject* panel = ui->CreateGiftPanel(reward);
        ASSERT_NE(panel, nullptr);
        world().Frames(2);  // Start lays out; the cells start the frame after
        auto* gift = panel->GetComponent<PanelGift>();
        engine::Transform* node = gift->nodeItems->transform();
        // Must hold before the loop, which indexes children by the length of xs; for three rewards
        // the last item is therefore not looked up.
        ASSERT_EQ(node->childCount(), static_cast<int>(c.xs.size()));
        for (std::size_t i = 0; i < c.xs.size(); ++i) {
            EXPECT_FLOAT_EQ(node->GetChild(static_cast<int>(i))->localPosition().x, c.xs[i]);
            auto* cell = node->GetChild(static_cast<int>(i))->gameObject()->GetComponent<GiftItem>();
            EXPECT_EQ(cell->numText->text, "x" + std::to_string(c.items[i].num));
            // Gems share one icon, while items build the path from their id: item 7 gives
            // Sprites/ui/item_7.
            const std::string sprite = c.items[i].type == MoneyType::GEM
                                           ? std::string("Sprites/ui/gem_icon")
                                           : "Sprites/ui/item_" + std::to_string(c.items[i].itemId);
            // The named sprite, or none (then the template's own picture shows).
            EXPECT_EQ(cell->icon->overrideSprite, engine::Resources::Load<engine::Sprite>(sprite));
        }
        // The comparison above also passes when both sides are null, so this one pins the second
        // cell to the real item 7 sprite. The three-reward case is left out because its second
        // item has id 2.
        if (c.items.size() == 2) {
            auto* second = node->GetChild(1)->gameObject()->GetComponent<GiftItem>();
            EXPECT_EQ(second->icon->overrideSprite, item7);
        }
        engine::Ref<GameObject> ref(panel);
        gift->Close();
        world().Frame();
        EXPECT_FALSE(ref);
    }
    engine::Resources::RemoveProvider("gift-test");
}

// The newcomer gives way: after one frame the first factory is still the registered instance and
// the only one found.
TEST_F(DialogsTest, SecondFactoryLogsAndDestroysItself) {
    engine::Instantiate("Services/UIController");
    world().Frame();
    EXPECT_EQ(UIController::instance.get(), ui);
    EXPECT_EQ(engine::FindObjectsOfType<UIController>().size(), 1u);
    EXPECT_TRUE(world().log().Contains("UIController component is singleton, Destroying object UIController"));
}

TEST_F(DialogsTest, DataErrorAndRateThanksUseTheFactory) {
    // Entering this level ends in the error dialog, which has a close button and so no countdown.
    CommonUtil::EnterLevel(1999);
    world().Frame();
    auto dialogs = engine::FindObjectsOfType<MessageDialog>();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0]->message->text, "Data Error");
    EXPECT_TRUE(dialogs[0]->buttonClose->activeSelf());

    auto* events = GameObject::Create("Events")->AddComponent<EventController>();
    // Four stars open no dialog, so the count stays at 1; three stars add the thank-you message
    // and make it 2. Both ratings are reported to analytics.
    events->RateUsCb(0, 4);
    EXPECT_EQ(engine::FindObjectsOfType<MessageDialog>().size(), 1u);
    events->RateUsCb(0, 3);
    auto after = engine::FindObjectsOfType<MessageDialog>();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[1]->message->text, "Thank you for your feedback!");
    EXPECT_EQ(engine::Analytics::Count("rate_us"), 2);
}

TEST_F(DialogsTest, UpdatePanelNamesTheLatestVersionEachTimeItShows) {
    std::string latest = "1.2.0";
    // The link holds a function, not a string, and the lambda captures latest by reference, so a
    // later assignment is seen the next time the panel asks.
    GameLinks::Get().latestVersion = [&] { return latest; };
    std::vector<std::string> opened;
    GameLinks::Get().openUrl = [&](const std::string& u) { opened.push_back(u); };
    GameObject::Create("Events")->AddComponent<EventController>();
    GameObject* go = engine::Instantiate("UI/Dialogs/UpdatePanel");
    auto* panel = go->GetComponent<PanelUpdate>();
    EXPECT_EQ(panel->text->text, "Version 1.2.0 is available!");
    panel->Close();
    latest = "1.3.0";
    // The same object is shown again instead of a new one, so the text has to be refreshed on
    // activation and not just at creation.
    go->SetActive(true);
    EXPECT_EQ(panel->text->text, "Version 1.3.0 is available!");
    panel->SetForced();
    EXPECT_FALSE(panel->buttonClose->activeSelf());
    panel->GoToUpdate();
    EXPECT_EQ(opened.size(), 1u);
    ASSERT_EQ(engine::Analytics::Count("update"), 2);
    // The newest event comes from GoToUpdate. Its parameters are read by position, the action
    // first and the version second, and the version is the one current at that moment.
    const auto& last = engine::Analytics::Events().back();
    EXPECT_EQ(last.params[0].second.asString(), "goto");
    EXPECT_EQ(last.params[1].second.asString(), "1.3.0");
}

// Tasks may be added from another thread but must run on the one that steps the world. With time
// scale 0 the delay still counts: no run at 2.9 seconds, one at 3.1, and still one after 5 more.
TEST_F(DialogsTest, TimerTaskRunsOnceAfterItsDelayOnTheMainThread) {
    auto* timer = GameObject::Create("Timer")->AddComponent<TimerManager>();
    ASSERT_EQ(TimerManager::Instance(), timer);
    int runs = 0;
    std::thread::id ranOn;
    std::thread worker([&] { timer->AddTask([&] { ++runs; ranOn = std::this_thread::get_id(); }, 3); });
    // Joining first means the task is queued before time advances. Later writes to runs and ranOn
    // then happen on this thread, so the captured locals need no lock.
    worker.join();
    engine::Time::SetTimeScale(0);
    world().Seconds(2.9);
    EXPECT_EQ(runs, 0);
    world().Seconds(0.2);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    world().Seconds(5);
    EXPECT_EQ(runs, 1);

    // A second manager is removed together with its game object, and Instance() keeps returning
    // the first.
    GameObject* second = GameObject::Create("Timer2");
    second->AddComponent<TimerManager>();
    world().Frame();
    EXPECT_EQ(TimerManager::Instance(), timer);
    EXPECT_EQ(GameObject::Find("Timer2"), nullptr);
}

TEST_F(DialogsTest, EveryServiceTemplateLoadsWithoutErrors) {
    const char* paths[] = {"UI/Dialogs/MessageDialog", "UI/Dialogs/ConfirmDialog", "UI/Dialogs/AdConfirmDialog",
                           "UI/Dialogs/GiftPanel",     "UI/Dialogs/GiftItem",      "UI/Dialogs/UpdatePanel",
                           "UI/SwitchScreen",          "Services/PopupManager"};
    // Each template gets a frame to start up, then is destroyed before the next is made, so they
    // do not coexist. The path is added to the failure message to name the template.
    for (const char* path : paths) {
        GameObject* go = engine::Instantiate(path);
        ASSERT_NE(go, nullptr) << path;
        world().Frame();
        EXPECT_EQ(world().log().CountLevel(engine::LogLevel::Error), 0) << path;
        engine::DestroyImmediate(go);
    }
}

// The empty subclass gives the template a type used by this test alone, so no game singleton is
// touched.
class ProbeSingleton : public MonoSingleton<ProbeSingleton> {};

TEST_F(DialogsTest, MonoSingletonMakesOneHiddenInstanceOnDemand) {
    ProbeSingleton* a = ProbeSingleton::Instance();
    ProbeSingleton* b = ProbeSingleton::Instance();
    EXPECT_EQ(a, b);
    EXPECT_EQ(engine::FindObjectsOfType<ProbeSingleton>(true).size(), 1u);
    ASSERT_TRUE(world().LoadScene("Menu"));
    EXPECT_EQ(ProbeSingleton::Instance(), a);  // not unloaded with the scene
    // The instance survives scene loads, so the test has to destroy it by hand.
    engine::DestroyImmediate(a->gameObject());
}

}  // namespace
}  // namespace swish
