// Routing: clicks reach the top target, interactable and CanvasGroups are respected, pointer
// queries; ScrollRect drags; EventTrigger bindings; runtime listeners.
#include "engine/ui/event_trigger.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "tests/ui/ui_test_support.h"

#include <cmath>

namespace uitest {
namespace {

// Receives bound calls from scene files and persistent calls.
class Recorder : public Component {
public:
    // Arguments in the order the calls arrived, so a test can check order as well as count.
    std::vector<int> hits;
    void Hit(int v) { hits.push_back(v); }
    // Shared by all instances and kept from one test to the next, so a test must clear it before
    // it counts.
    static inline std::vector<int> classHits;
    static void ClassHit(int v) { classHits.push_back(v); }
    // Persistent calls find their method by these strings. Renaming one here without changing the
    // bindings that use it breaks them.
    static void Reflect(ClassBuilder<Recorder>& c) {
        c.base<Component>().method("Hit", &Recorder::Hit).staticMethod("ClassHit", &Recorder::ClassHit);
    }
};

// Registers the recorder under its name before any object is built, then makes the canvas the
// buttons go on. Its centre is screen (540, 960), and positions given to MakeButton are offsets
// from there.
struct EventsWorld : UIWorld {
    RectTransform* canvas;
    EventsWorld() {
        RegisterComponent<Recorder>("Recorder");
        canvas = MakeCanvas();
    }
    // The Image is what the pointer hits and the Button answers the click. The listener keeps the
    // raw counter pointer, so the int must stay alive as long as clicks can arrive.
    Button* MakeButton(const char* name, Transform* parent, Vector2 size, Vector2 at, int* counter) {
        RectTransform* r = MakeRect(name, parent, size, at);
        r->gameObject()->AddComponent<Image>();
        auto* b = r->gameObject()->AddComponent<Button>();
        b->onClick.AddListener([counter] { ++*counter; });
        return b;
    }
};

// Below covers x 390 to 690 and Above covers 490 to 690. A press at 420 can therefore hit just the
// lower one, while 600 lies on both and must find the upper.
TEST(UIRouting, ClickOnOverlappingButtonsReachesTheTopOne) {
    EventsWorld w;
    int below = 0, above = 0;
    w.MakeButton("Below", w.canvas, {300, 300}, {0, 0}, &below);
    w.MakeButton("Above", w.canvas, {200, 200}, {50, 0}, &above);  // drawn later: on top
    ASSERT_TRUE(w.ui.Click("/Canvas/Above"));
    EXPECT_EQ(above, 1);
    EXPECT_EQ(below, 0);
    w.ui.PointerDown({540 - 120, 960});  // only the lower button is there
    w.ui.PointerUp({540 - 120, 960});
    EXPECT_EQ(below, 1);
    EXPECT_EQ(w.ui.HitTest({540 + 60, 960})->name(), "Above");
}

// The canvas with order 5 is made first and the one with order 1 second, so creation order alone
// would give the wrong winner.
TEST(UIRouting, HigherSortingOrderCanvasWinsOverCreationOrder) {
    EventsWorld w;
    int front = 0, back = 0;
    RectTransform* overlay = MakeCanvas("Overlay", 5);
    w.MakeButton("Front", overlay, {200, 200}, {}, &front);
    RectTransform* later = MakeCanvas("Later", 1);
    w.MakeButton("Back", later, {200, 200}, {}, &back);
    w.ui.PointerDown({540, 960});
    w.ui.PointerUp({540, 960});
    EXPECT_EQ(front, 1);
    EXPECT_EQ(back, 0);
}

TEST(UIRouting, EqualSortingCanvasesStackInSceneOrderAlsoAfterReenabling) {
    EventsWorld w;
    int first = 0, second = 0;
    RectTransform* a = MakeCanvas("First", 2);
    w.MakeButton("A", a, {200, 200}, {}, &first);
    RectTransform* b = MakeCanvas("Second", 2);
    w.MakeButton("B", b, {200, 200}, {}, &second);
    // Presses a screen point that both buttons cover, so routing alone decides who gets the click.
    auto tap = [&] {
        w.ui.PointerDown({540, 960});
        w.ui.PointerUp({540, 960});
    };
    tap();
    EXPECT_EQ(second, 1) << "the later canvas lies on top";
    // Switching a canvas off and on must not move it behind its equals in the order, as a plain
    // append on enabling would.
    a->gameObject()->SetActive(false);
    a->gameObject()->SetActive(true);
    tap();
    EXPECT_EQ(second, 2) << "switching the first off and on does not bring it to the front";
    EXPECT_EQ(first, 0);
}

// Both buttons have the same rect, so the sum of the counters shows whether anything was clicked
// at all, and a click that leaks through to the lower button is caught too.
TEST(UIRouting, NonInteractableAndGroupsStopTheClick) {
    EventsWorld w;
    int below = 0, above = 0;
    w.MakeButton("Below", w.canvas, {300, 300}, {}, &below);
    Button* top = w.MakeButton("Above", w.canvas, {300, 300}, {}, &above);

    top->SetInteractable(false);  // still a raycast target: it swallows the click
    w.ui.Click("/Canvas/Above");
    EXPECT_EQ(above + below, 0);
    top->SetInteractable(true);

    // The button's own flag is true again by now, so it is the group alone that makes
    // IsInteractable false.
    auto* group = top->gameObject()->AddComponent<CanvasGroup>();
    group->interactable = false;
    w.ui.Click("/Canvas/Above");
    EXPECT_EQ(above + below, 0);
    EXPECT_FALSE(top->IsInteractable());

    group->interactable = true;
    group->blocksRaycasts = false;  // the pointer passes through to the button below
    // The path only says where to press. The press is still routed by position, so it can land on
    // another object, here Below.
    w.ui.Click("/Canvas/Above");
    EXPECT_EQ(above, 0);
    EXPECT_EQ(below, 1);
}

// A is centred at x 240 and B at x 840. Press and release each hit a button, but not the same one,
// so neither counts a click.
TEST(UIRouting, PressDraggedOffAndReleasedElsewhereIsNoClick) {
    EventsWorld w;
    int a = 0, b = 0;
    w.MakeButton("A", w.canvas, {200, 200}, {-300, 0}, &a);
    w.MakeButton("B", w.canvas, {200, 200}, {300, 0}, &b);
    w.ui.PointerDown({240, 960});
    w.ui.PointerUp({840, 960});
    EXPECT_EQ(a + b, 0);
}

// Pointer -1 is the mouse and 0 the first finger. The mouse hovers without a press, while a finger
// stops counting once it is lifted.
TEST(UIRouting, IsPointerOverGameObjectOnlyOverRaycastTargets) {
    EventsWorld w;
    MakeRect("Target", w.canvas, {200, 200}, {-300, 0})->gameObject()->AddComponent<Image>();
    auto* deco = MakeRect("Decoration", w.canvas, {200, 200}, {300, 0})->gameObject()->AddComponent<Image>();
    deco->raycastTarget = false;
    w.ui.MoveTo({240, 960});
    EXPECT_TRUE(EventSystem::IsPointerOverGameObject(-1));
    w.ui.MoveTo({840, 960});
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject(-1));
    EXPECT_EQ(w.ui.HitTest({840, 960}), nullptr);
    // A finger over the target counts while it is down.
    w.ui.PointerDown({240, 960}, 0);
    EXPECT_TRUE(EventSystem::IsPointerOverGameObject(0));
    w.ui.PointerUp({240, 960}, 0);
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject(0));
}

// The listener list may grow while it is being run. The new listener waits for the next click, so
// late reads 0, then 1, then 2 over the three clicks.
TEST(UIRouting, RuntimeListenerAddedDuringAClickRunsFromTheNextClick) {
    EventsWorld w;
    int first = 0, late = 0;
    Button* b = w.MakeButton("B", w.canvas, {200, 200}, {}, &first);
    bool added = false;
    b->onClick.AddListener([&] {
        // The flag keeps this to one extra listener; without it every click would add another.
        if (!added) b->onClick.AddListener([&] { ++late; });
        added = true;
    });
    w.ui.Click("/Canvas/B");
    EXPECT_EQ(first, 1);
    EXPECT_EQ(late, 0);
    w.ui.Click("/Canvas/B");
    EXPECT_EQ(first, 2);
    EXPECT_EQ(late, 1);
    // The key identifies this one listener. Had the removal failed, late would end at 102 and not
    // 2.
    int key = b->onClick.AddListener([&] { late += 100; });
    b->onClick.RemoveListener(key);
    w.ui.Click("/Canvas/B");
    EXPECT_EQ(late, 2);
}

TEST(UIRouting, EventTriggerHonoursEachBindingsEnabledFlag) {
    EventsWorld w;
    RectTransform* r = MakeRect("Blocker", w.canvas, {400, 400});
    r->gameObject()->AddComponent<Image>();
    auto* rec = r->gameObject()->AddComponent<Recorder>();
    auto* trigger = r->gameObject()->AddComponent<EventTrigger>();
    EventTriggerEntry down;
    down.eventID = EventTriggerType::PointerDown;
    // The last value is the enabled flag. The target is the GameObject, so the method is looked up
    // on its components; the click entry below names the component directly.
    down.callback.AddPersistentCall({Ref<Object>(r->gameObject()), "Hit", Value(1), true});
    down.callback.AddPersistentCall({Ref<Object>(r->gameObject()), "Hit", Value(2), false});
    trigger->triggers.push_back(down);
    EventTriggerEntry click;
    click.eventID = EventTriggerType::PointerClick;
    click.callback.AddPersistentCall({Ref<Object>(rec), "Hit", Value(3), true});
    trigger->triggers.push_back(click);

    w.ui.Click("/Canvas/Blocker");
    // The press entry runs before the click entry, and the disabled call with 2 is skipped.
    EXPECT_EQ(rec->hits, (std::vector<int>{1, 3}));
    // The entries were copied into the trigger, so changing down here would do nothing; the stored
    // entry has to be fetched. The index is the call's place in the order it was added.
    trigger->Find(EventTriggerType::PointerDown)->callback.SetPersistentListenerState(0, false);
    trigger->Find(EventTriggerType::PointerDown)->callback.SetPersistentListenerState(1, true);
    rec->hits.clear();
    w.ui.Click("/Canvas/Blocker");
    EXPECT_EQ(rec->hits, (std::vector<int>{2, 3}));
}

// The binding names the GameObject, yet the method belongs to the class and not to an instance.
// The argument must arrive in the class-wide list.
TEST(UIRouting, ABindingReachesAClassWideMethodOfTheTargetsComponent) {
    EventsWorld w;
    RectTransform* r = MakeRect("Entry", w.canvas, {200, 200});
    r->gameObject()->AddComponent<Image>();
    r->gameObject()->AddComponent<Recorder>();
    auto* b = r->gameObject()->AddComponent<Button>();
    b->onClick.AddPersistentCall({Ref<Object>(r->gameObject()), "ClassHit", Value(9802), true});
    Recorder::classHits.clear();
    ASSERT_TRUE(w.ui.Click("/Canvas/Entry"));
    EXPECT_EQ(Recorder::classHits, (std::vector<int>{9802}));
}

// A 400 x 400 viewport over a 400 x 1200 list, scrolling vertically.
struct ScrollWorld : UIWorld {
    ScrollRect* scroll;
    RectTransform* content;
    // The Image on the viewport gives the pointer something to grab, and the movement type decides
    // what happens past an edge.
    ScrollWorld(MovementType type = MovementType::Elastic) {
        RectTransform* canvas = MakeCanvas();
        RectTransform* view = MakeRect("List", canvas, {400, 400});  // y 760..1160
        view->gameObject()->AddComponent<Image>();
        view->gameObject()->AddComponent<RectMask2D>();
        // The anchors stretch the content across the viewport's width and hang it from the top
        // edge, and the pivot is at its top. So an anchored y of 0 shows the top of the list, and
        // y grows as it scrolls, up to 1200 - 400 = 800.
        content = MakeRect("Content", view, {0, 1200}, {}, {0, 1}, {1, 1});
        content->SetPivot({0.5f, 1});
        content->SetAnchoredPosition({0, 0});
        scroll = view->gameObject()->AddComponent<ScrollRect>();
        scroll->content = content;
        scroll->horizontal = false;
        scroll->movementType = type;
    }
};

TEST(UIInputField, TypedTextReachesTheFocusedFieldBackspaceDeletesReturnEndsTheEdit) {
    EventsWorld w;
    RectTransform* r = MakeRect("Name", w.canvas->transform(), {600, 100}, {0, 200});
    r->gameObject()->AddComponent<Image>();
    auto* label = MakeRect("Label", r->transform(), {600, 100})->gameObject()->AddComponent<Text>();
    auto* field = r->gameObject()->AddComponent<InputField>();
    field->textComponent = label;
    field->characterLimit = 6;
    std::vector<std::string> changes, ends;
    field->onValueChanged.AddListener([&](std::string t) { changes.push_back(t); });
    field->onEndEdit.AddListener([&](std::string t) { ends.push_back(t); });

    // Typing goes to the focused field, so this text must be dropped and not kept for later.
    w.ui.Type("ignored");  // nothing is focused yet
    EXPECT_EQ(field->text(), "");
    ASSERT_TRUE(w.ui.Click("Canvas/Name"));
    ASSERT_TRUE(field->isFocused());
    w.ui.Type("Zo\xc3\xab");  // a two-byte character counts as one
    // Two backspaces take off the last two characters and leave "Z"; "e!" then makes "Ze!".
    // Deleting by bytes would leave a broken character behind.
    w.ui.Type("\b\be!");
    EXPECT_EQ(field->text(), "Ze!");
    EXPECT_EQ(label->text, "Ze!");
    // Three characters are there and the limit is six, so "123" fits and "45" is dropped.
    w.ui.Type("12345");  // cut at six characters
    EXPECT_EQ(field->text(), "Ze!123");
    EXPECT_EQ(changes.back(), "Ze!123");
    w.ui.Type("\nmore");  // Return ends the edit; what follows goes nowhere
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends, std::vector<std::string>{"Ze!123"});
    EXPECT_EQ(field->text(), "Ze!123");
    w.ui.Type("\b");
    EXPECT_EQ(field->text(), "Ze!123");
    // Focused again, a second field takes nothing.
    ASSERT_TRUE(w.ui.Click("Canvas/Name"));
    // Clicking again keeps the text, so three backspaces take "Ze!123" back to "Ze!". This edit
    // has not ended, so the end callback still has its one entry.
    w.ui.Type("\b\b\b");
    EXPECT_EQ(field->text(), "Ze!");
    EXPECT_EQ(ends.size(), 1u);
}

TEST(UIScrollRect, DragMovesTheContentThenInertiaDecays) {
    ScrollWorld w;
    // The drag starts once the pointer has moved 10 px, so the content follows from there.
    w.ui.PointerDown({540, 900});
    // The pointer moves 100 px in all; the first 10 are used up by the drag threshold, which
    // leaves 90 for the content.
    for (int i = 1; i <= 10; ++i) w.ui.MoveTo({540, 900.f + 10 * i});
    EXPECT_NEAR(w.content->anchoredPosition().y, 90, 1e-3f);
    w.ui.PointerUp({540, 1000});  // this frame already coasts
    float v0 = w.scroll->velocity().y;
    EXPECT_GT(v0, 100);
    float y0 = w.content->anchoredPosition().y;
    w.world.Frame();
    float v1 = w.scroll->velocity().y;
    // The velocity keeps 0.135 of itself per second, so one frame of 1/60 s multiplies it by
    // 0.135^(1/60), about 0.967.
    EXPECT_NEAR(v1 / v0, std::pow(0.135f, 1.f / 60), 1e-4f);
    // The content moves by the velocity after this frame's decay, v1, not by the one before it.
    EXPECT_NEAR(w.content->anchoredPosition().y - y0, v1 / 60, 1e-3f);
    w.world.Seconds(5);
    // Multiplying alone would never reach exactly 0, so a velocity that has become small must be
    // cut to zero.
    EXPECT_EQ(w.scroll->velocity().y, 0);
    float rest = w.content->anchoredPosition().y;
    // The drag left the content at 90, so resting beyond 150 shows that it coasted; below 800 it
    // has not reached the end of the list.
    EXPECT_GT(rest, 150);
    EXPECT_LT(rest, 800);
}

TEST(UIScrollRect, ElasticEdgeGivesWayThenPullsBack) {
    ScrollWorld w;
    // With inertia off, the movement after the release can come from the elastic edge alone.
    w.scroll->inertia = false;
    w.ui.Drag({540, 1100}, {540, 800}, 10);  // pulls the top of the list down past the edge
    float pulled = w.content->anchoredPosition().y;
    EXPECT_LT(pulled, 0);
    // The finger moves 300 px, of which 10 go to the threshold. A content that followed freely
    // would stand at -290, and the edge must hold it back from that.
    EXPECT_GT(pulled, -290);  // less than the finger moved
    w.world.Seconds(0.1);
    EXPECT_GT(w.content->anchoredPosition().y, pulled);
    w.world.Seconds(2);
    EXPECT_NEAR(w.content->anchoredPosition().y, 0, 0.5f);
}

// The same drag as in the elastic test, but here the content must not leave 0.
TEST(UIScrollRect, ClampedEdgeStopsAtTheEnd) {
    ScrollWorld w(MovementType::Clamped);
    w.ui.Drag({540, 1100}, {540, 800}, 10);
    EXPECT_NEAR(w.content->anchoredPosition().y, 0, 1e-3f);
}

TEST(UIScrollRect, NormalizedPositionSetAndRead) {
    ScrollWorld w;
    EXPECT_NEAR(w.scroll->verticalNormalizedPosition(), 1, 1e-4f);  // at the top
    std::vector<Vector2> seen;
    w.scroll->onValueChanged.AddListener([&](Vector2 v) { seen.push_back(v); });
    // Normalized 1 is the top and 0 the bottom, so y = (1 - n) * 800; 0.25 gives 600. Every case
    // differs from the position before it, so four sets make four notifications.
    struct Case { float n, y; } cases[] = {{0, 800}, {0.5f, 400}, {1, 0}, {0.25f, 600}};
    for (const auto& c : cases) {
        w.scroll->SetVerticalNormalizedPosition(c.n);
        EXPECT_NEAR(w.content->anchoredPosition().y, c.y, 1e-3f);
        EXPECT_NEAR(w.scroll->verticalNormalizedPosition(), c.n, 1e-4f);
    }
    EXPECT_EQ(seen.size(), 4u);
}

TEST(UIScrollRect, ButtonInsideTheListIsNotClickedByADrag) {
    ScrollWorld w;
    int clicks = 0;
    // The item fills the top 100 units of the list, screen y 1060 to 1160, so the press at 1100
    // lands on it.
    RectTransform* item = MakeRect("Item", w.content, {0, 100}, {0, -50}, {0, 1}, {1, 1});
    item->gameObject()->AddComponent<Image>();
    item->gameObject()->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
    // The content follows the finger, so the release is still over the item. It is the drag that
    // cancels the click, not leaving the button.
    w.ui.Drag({540, 1100}, {540, 1150}, 5);
    EXPECT_EQ(clicks, 0);
    EXPECT_GT(w.content->anchoredPosition().y, 0);
}

}  // namespace
}  // namespace uitest
