/*
 * Drives a PopupManager made from the service prefab and checks the stack of open popups it keeps,
 * along with the blocker object behind them. The fixture swaps small in-memory templates into the
 * manager's popup list, so each kind opened here has known components. Open puts a popup on top,
 * while Close, the OK and negative handlers, a blocker press or CloseAllPopup take popups off and
 * hand control back to the one below. Destruction is deferred, so tests that look for leftover
 * objects run a frame first. The last test checks PopupList alone, on hand-made lists.
 */
#include "services_fixture.h"

#include "src/common/popup.h"
#include "src/common/popup_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene_loader.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace swish {
namespace {

using engine::GameObject;

// Builds a template in memory instead of loading a prefab. The root gets a RectTransform and,
// unless withPopup is false, a Popup component. In that case fields is ignored, since it is merged
// into the Popup entry alone.
std::shared_ptr<engine::Template> PopupTemplate(const std::string& name, bool withPopup = true,
                                                nlohmann::ordered_json fields = nlohmann::ordered_json::object()) {
    auto t = std::make_shared<engine::Template>();
    nlohmann::ordered_json comps = nlohmann::ordered_json::array();
    comps.push_back({{"type", "RectTransform"}});
    if (withPopup) {
        nlohmann::ordered_json p = {{"type", "Popup"}};
        // Each field lands beside the type key: {"DontDestroy", true} gives {"type": "Popup",
        // "DontDestroy": true}. A field named "type" would overwrite the component type.
        for (auto& [k, v] : fields.items()) p[k] = v;
        comps.push_back(p);
    }
    t->root = {{"name", name}, {"components", comps}};
    return t;
}

class PopupTest : public testing::ServicesTest {
protected:
    // The base constructor has already registered the types and installed the modules, which the
    // prefab needs before it can be instantiated.
    PopupTest() {
        pm = engine::Instantiate("Services/PopupManager")->GetComponent<PopupManager>();
        // Taken by reference, so the assignments below change the manager's own dictionary.
        // PopupGacha is given no template here, because a later test uses it as the missing kind.
        auto& dic = pm->m_PopupList->dicPopupList;
        dic[PopupType::PopupCommonInfo] = PopupTemplate("Info");
        dic[PopupType::PopupSetting] = PopupTemplate("Setting");
        dic[PopupType::PopupRating] = PopupTemplate("Rating", true, {{"DontDestroy", true}});
        // The template exists but has no Popup component, which is a different failure from a
        // missing template.
        dic[PopupType::PopupComingSoon] = PopupTemplate("Bare", false);
        world().Frame();  // Start hides the blocker
    }
    void TearDown() override {
        // Runs while the world is still alive, since TearDown comes before the fixture's
        // destructor. The guard covers a test that ends with no manager left.
        if (PopupManager::HasInstance()) engine::DestroyImmediate(PopupManager::Instance()->gameObject());
    }
    GameObject* blocker() { return pm->ObjBackBlocking.get(); }
    PopupManager* pm = nullptr;
};

TEST_F(PopupTest, ReopeningTheTopKindReturnsTheSamePopup) {
    EXPECT_EQ(PopupManager::Instance(), pm);
    EXPECT_FALSE(blocker()->activeSelf());
    Popup* a = pm->Open(PopupType::PopupCommonInfo);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(pm->Open(PopupType::PopupCommonInfo), a);
    // One object in total shows that the second Open neither duplicated the popup nor stacked it
    // again.
    EXPECT_EQ(engine::FindObjectsOfType<Popup>().size(), 1u);
    EXPECT_TRUE(blocker()->activeSelf());
    EXPECT_EQ(a->transform()->parent(), pm->ParentPopupGroup->transform());
    EXPECT_TRUE(pm->IsOpendPopupObject(PopupType::PopupCommonInfo));
    EXPECT_TRUE(pm->IsActive);
}

TEST_F(PopupTest, ClosingGoesBackDownTheStack) {
    Popup* info = pm->Open(PopupType::PopupCommonInfo, true);
    Popup* setting = pm->Open(PopupType::PopupSetting);
    EXPECT_EQ(pm->CurrentPopup.get(), setting);
    // Whether a blocker press counts depends on the top popup. The second argument of Open was
    // left at its default here, which turns presses off, while the info popup below was opened
    // with true.
    EXPECT_FALSE(pm->blockerPressEnabled());
    pm->Close();
    EXPECT_EQ(pm->CurrentPopup.get(), info);
    EXPECT_EQ(pm->CurrentPopupType, PopupType::PopupCommonInfo);
    EXPECT_TRUE(pm->blockerPressEnabled());  // back to the info popup's setting
    pm->Close();
    EXPECT_FALSE(blocker()->activeSelf());
    EXPECT_EQ(pm->CurrentPopupType, PopupType::PopupNone);
    EXPECT_FALSE(pm->CurrentPopup);
    EXPECT_FALSE(pm->IsOpenPopupNow());
    // Closed popups leave the stack at once, but their objects go away later, so a frame has to
    // pass before the search. Passing true includes inactive objects, so a popup that was merely
    // hidden would be found too.
    world().Frame();
    EXPECT_TRUE(engine::FindObjectsOfType<Popup>(true).empty());
}

TEST_F(PopupTest, DontDestroyPopupsAreHidden) {
    Popup* rating = pm->Open(PopupType::PopupRating);
    pm->Close();
    world().Frame();
    // The object survives the frame that would have removed an ordinary popup. It has to be
    // searched for with inactive objects included.
    ASSERT_EQ(engine::FindObjectsOfType<Popup>(true).size(), 1u);
    EXPECT_FALSE(rating->gameObject()->activeSelf());
}

TEST_F(PopupTest, MissingTemplateOrPopupComponentOpensNothing) {
    EXPECT_EQ(pm->Open(PopupType::PopupGacha), nullptr);
    EXPECT_EQ(pm->Open(PopupType::PopupComingSoon), nullptr);
    EXPECT_FALSE(pm->IsOpenPopupNow());
    EXPECT_FALSE(blocker()->activeSelf());
    EXPECT_NE(GameObject::Find("Bare"), nullptr);  // made, left outside the stack
}

TEST_F(PopupTest, OkHandlersHoldOrCloseFirst) {
    int ok = 0;
    // The fourth argument is the OK action, and the final true keeps the popup open after OK. The
    // default closes it, as the next popup shows.
    Popup* held = pm->Open(PopupType::PopupCommonInfo, false, {}, [&] { ++ok; }, {}, true);
    held->OnEventOK();
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(pm->CurrentPopup.get(), held);

    // The OK action runs after the popup was closed: it opens the next popup, reading only
    // what it copied.
    Popup* next = nullptr;
    Popup* p = pm->Open(PopupType::PopupSetting, false, {}, [&] { next = pm->Open(PopupType::PopupSetting); });
    // The Ref turns false once its object is destroyed, so it can be tested after the frame, when
    // the raw pointer p may no longer be dereferenced.
    engine::Ref<Popup> ref(p);
    p->OnEventOK();
    ASSERT_NE(next, nullptr);
    // Both are of the same kind, and reopening the top kind would return the same popup. A
    // different pointer therefore proves that the first was off the stack before its OK action
    // ran.
    EXPECT_NE(next, p);
    EXPECT_EQ(pm->CurrentPopup.get(), next);
    world().Frame();
    EXPECT_FALSE(ref);

    int negative = 0;
    next->eventNegative = [&] { ++negative; };
    next->OnEventNegative();
    EXPECT_EQ(negative, 1);
    // The negative handler closes its popup as well as running the event, which leaves the held
    // popup on top again.
    EXPECT_EQ(pm->CurrentPopup.get(), held);
}

TEST_F(PopupTest, CloseAllRunsCloseEventsWithoutTouchingFreedPopups) {
    std::vector<std::string> order;
    pm->Open(PopupType::PopupCommonInfo, false, [&] { order.push_back("info"); });
    pm->Open(PopupType::PopupSetting, false, [&] {
        order.push_back("setting");
        throw std::runtime_error("boom");  // swallowed; the next popup still closes
    });
    pm->Open(PopupType::PopupRating, false, [&] {
        // The size is read during the close event. Three popups were opened and the event sees 2,
        // so a popup leaves the list before its own event runs.
        order.push_back("rating:" + std::to_string(pm->listOpenedPopupObject.size()));
    });
    pm->CloseAllPopup(true);
    // Closing goes from the top of the stack down, the reverse of the opening order.
    EXPECT_EQ(order, (std::vector<std::string>{"rating:2", "setting", "info"}));
    EXPECT_FALSE(pm->IsOpenPopupNow());
    EXPECT_FALSE(pm->CurrentPopup);
    EXPECT_FALSE(blocker()->activeSelf());
    world().Frame();
    EXPECT_EQ(engine::FindObjectsOfType<Popup>(true).size(), 1u);  // the hidden rating popup

    pm->Open(PopupType::PopupCommonInfo, false, [&] { order.push_back("again"); });
    pm->CloseAllPopup(false);
    // With false the popups close without their events: "again" is not added and the count stays
    // at 3.
    EXPECT_EQ(order.size(), 3u);
}

TEST_F(PopupTest, BlockerPressClosesTheTopPopup) {
    int closed = 0;
    Popup* p = pm->Open(PopupType::PopupCommonInfo, true, [&] { ++closed; });
    pm->OnPressBlocker();
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(pm->IsOpenPopupNow());
    // The log entry carries the object's name, which comes from the template.
    EXPECT_TRUE(world().log().Contains("Popup.OnEventClose Info"));

    p = pm->Open(PopupType::PopupSetting, true);
    // This flag belongs to the popup and is separate from the manager's press setting. Presses are
    // enabled here, yet the popup stays open.
    p->UseClosingByBlocker = false;
    pm->OnPressBlocker();
    EXPECT_TRUE(pm->IsOpenPopupNow());
    pm->DisableBackCloseEvent();
    EXPECT_FALSE(pm->blockerPressEnabled());
    pm->EnableBackCloseEvent();
    EXPECT_TRUE(pm->blockerPressEnabled());
    EXPECT_EQ(pm->GetBackBlockingTransform(), blocker()->transform());
}

TEST_F(PopupTest, ScaleTweenReturnsToTheFirstSeenScale) {
    Popup* p = pm->Open(PopupType::PopupCommonInfo);
    GameObject* button = GameObject::Create("Button", p->transform());
    button->transform()->SetLocalScale(engine::Vector3(2, 2, 2));
    p->ShowOpenCloseTweenEffect = false;
    p->TweenScaleObject(button, 0.1f, 0);
    EXPECT_EQ(button->transform()->localScale(), engine::Vector3::zero());
    // The first call has already set the scale to zero. If this call took the current scale as its
    // target, the button would end at 0 instead of 2.
    p->TweenScaleObject(button, 0.1f, 0);  // now at zero: still tweens back to 2
    world().Seconds(0.5);
    EXPECT_NEAR(button->transform()->localScale().x, 2, 1e-4);
}

TEST_F(PopupTest, InitLuaHandsTheScriptsThreeObjects) {
    std::vector<engine::Value> args;
    GameLinks::Get().callLua = [&](std::string_view m, std::string_view f, std::span<const engine::Value> a) {
        EXPECT_EQ(m, "PopupManager");
        EXPECT_EQ(f, "Init");
        // The span does not own its values, so they are copied for the checks made after the call
        // returns.
        args.assign(a.begin(), a.end());
        return GameLinks::LuaResults(std::vector<engine::Value>{});
    };
    pm->InitLua();
    ASSERT_EQ(args.size(), 3u);
    EXPECT_EQ(args[0].asObject(), pm->gameObject());
    EXPECT_EQ(args[1].asObject(), pm->ParentPopupGroup.get());
    EXPECT_EQ(args[2].asObject(), blocker());
    EXPECT_TRUE(world().log().Contains("PopupManager.InitLua"));
}

TEST_F(PopupTest, PopupListPairsTypesWithTemplates) {
    auto* list = GameObject::Create("List")->AddComponent<PopupList>();
    list->listPopupObject = {PopupTemplate("A"), PopupTemplate("B"), PopupTemplate("C")};
    list->listPopupType = {PopupType::PopupGameStart, PopupType::PopupGameOver, PopupType::PopupGameStart};
    list->Awake();
    EXPECT_EQ(list->GetPopup(PopupType::PopupGameOver), list->listPopupObject[1]);
    // PopupGameStart stands at indices 0 and 2. The first entry wins, and the duplicate is logged.
    EXPECT_EQ(list->GetPopup(PopupType::PopupGameStart), list->listPopupObject[0]);
    EXPECT_EQ(list->GetPopup(PopupType::PopupGacha), nullptr);
    EXPECT_TRUE(world().log().Contains("is listed twice"));
    // Pins the numeric values, so inserting or removing a kind in the enum is noticed here.
    EXPECT_EQ(static_cast<int32_t>(PopupType::Max), 94);
    EXPECT_EQ(static_cast<int32_t>(PopupType::PopupPeriodEventChristmasPack), 93);
}

}  // namespace
}  // namespace swish
