// The frame's layout pass is incremental: it runs only when something it reads changed, and
// then gives exactly the rects a full pass (ui::RunLayout) gives.
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "ui_test_support.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace uitest {
namespace {

// A vertical group that counts its arrangements.
class CountingColumn : public VerticalLayoutGroup {
public:
    int arranged = 0;
    void Arrange() override {
        ++arranged;
        VerticalLayoutGroup::Arrange();
    }
};

// What a layout decides of every rect below a root, in pre-order.
struct Placed {
    std::string name;
    Rect world;
    Vector2 anchorMin, anchorMax, sizeDelta, anchoredPosition;
    bool operator==(const Placed&) const = default;
};
void PrintTo(const Placed& p, std::ostream* os) {
    *os << p.name << " (" << p.world.x << ", " << p.world.y << ", " << p.world.width << " x " << p.world.height << ")";
}
std::vector<Placed> Snapshot(RectTransform* root) {
    std::vector<RectTransform*> rects;
    ui::CollectActiveRects(root, rects);
    std::vector<Placed> out;
    for (RectTransform* r : rects)
        out.push_back({r->gameObject()->name(), r->WorldRect(), r->anchorMin(), r->anchorMax(), r->sizeDelta(), r->anchoredPosition()});
    return out;
}

// A canvas scaled 1.5 holding a panel stretched over its top half, a fitted column of rows as wide
// as the panel in it (a text, a fixed row, a row holding a horizontal group of two cells), a
// footer with a fitted caption and a free image.
struct Menu {
    RectTransform* canvas;
    RectTransform* panel;
    RectTransform* column;
    CountingColumn* group;
    ContentSizeFitter* fitter;
    Text* title;
    RectTransform* fixed;
    LayoutElement* fixedSize;
    RectTransform* row;
    HorizontalLayoutGroup* rowGroup;
    RectTransform* cells[2];
    RectTransform* footer;
    RectTransform* caption;
    RectTransform* badge;

    Menu() {
        canvas = MakeCanvas("Canvas", 0, {720, 1280});  // scaled 1.5 on the 1080 x 1920 screen
        panel = MakeRect("Panel", canvas, {-40, -40}, {}, {0, 0.5f}, {1, 1});
        column = MakeRect("Column", panel, {-60, 100}, {0, -20}, {0, 1}, {1, 1});  // as wide as the panel
        column->SetPivot({0.5f, 1});
        group = column->gameObject()->AddComponent<CountingColumn>();
        group->spacing = 10;
        group->padding = RectOffset{8, 8, 6, 6};
        group->childControlWidth = group->childControlHeight = true;
        group->childForceExpandWidth = true;
        group->childForceExpandHeight = false;
        fitter = column->gameObject()->AddComponent<ContentSizeFitter>();
        fitter->verticalFit = FitMode::PreferredSize;
        RectTransform* label = MakeRect("Title", column, {10, 10});
        title = label->gameObject()->AddComponent<Text>();
        title->text = "Scores";
        title->fontSize = 40;
        fixed = MakeRect("Fixed", column, {10, 10});
        fixedSize = fixed->gameObject()->AddComponent<LayoutElement>();
        fixedSize->preferredHeight = 90;
        row = MakeRect("Row", column, {10, 10});
        rowGroup = row->gameObject()->AddComponent<HorizontalLayoutGroup>();
        rowGroup->spacing = 4;
        rowGroup->childForceExpandWidth = false;
        cells[0] = MakeRect("CellA", row, {120, 60});
        cells[1] = MakeRect("CellB", row, {80, 60});
        // Stretched across a footer, then fitted to its text: a size the pass must correct when
        // the footer resizes, with no group involved.
        footer = MakeRect("Footer", canvas, {-40, -40}, {}, {0, 0}, {1, 0.2f});
        caption = MakeRect("Caption", footer, {0, 50}, {0, 40}, {0, 0}, {1, 0});
        caption->gameObject()->AddComponent<Text>()->text = "Weekly";
        caption->gameObject()->AddComponent<ContentSizeFitter>()->horizontalFit = FitMode::PreferredSize;
        badge = MakeRect("Badge", canvas, {50, 50}, {300, 300});
        // The first pass places everything, the second finds it settled.
        Canvas::ForceUpdateCanvases();
        Canvas::ForceUpdateCanvases();
    }
};

// Each change is seen by the next pass, which leaves the rects a full pass would.
TEST(UILayoutPass, EveryChangeIsLaidOutOnTheNextPassAsAFullPassWould) {
    struct Case {
        const char* what;
        std::function<void(Menu&)> change;
        bool moves = true;  // false: the layout puts everything back where it was
    } cases[] = {
        {"panel anchor", [](Menu& m) { m.panel->SetAnchorMin({0.2f, 0.4f}); }},
        {"panel size", [](Menu& m) { m.panel->SetSizeDelta({-200, -10}); }},
        {"footer size", [](Menu& m) { m.footer->SetSizeDelta({-300, -40}); }},
        {"column pivot", [](Menu& m) { m.column->SetPivot({0, 1}); }},
        {"text", [](Menu& m) { m.title->text = "Scores\nof the week"; }},
        {"font size", [](Menu& m) { m.title->fontSize = 64; }},
        {"preferred height", [](Menu& m) { m.fixedSize->preferredHeight = 150; }},
        {"ignored by the layout", [](Menu& m) { m.fixedSize->ignoreLayout = true; }},
        {"group spacing", [](Menu& m) { m.group->spacing = 30; }},
        {"group padding", [](Menu& m) { m.group->padding.top = 40; }},
        {"inner group alignment", [](Menu& m) { m.rowGroup->childAlignment = TextAnchor::MiddleRight; }},
        {"cell size", [](Menu& m) { m.cells[0]->SetSizeDelta({200, 90}); }},
        {"fitter mode", [](Menu& m) { m.fitter->horizontalFit = FitMode::MinSize; }},
        {"child order", [](Menu& m) { m.row->SetAsFirstSibling(); }},
        {"child deactivated", [](Menu& m) { m.fixed->gameObject()->SetActive(false); }},
        {"child added", [](Menu& m) { MakeRect("Extra", m.column, {10, 10})->gameObject()->AddComponent<LayoutElement>()->preferredHeight = 20; }},
        {"child destroyed", [](Menu& m) { DestroyImmediate(m.fixed->gameObject()); }},
        {"scaler reference", [](Menu& m) { m.canvas->gameObject()->GetComponent<CanvasScaler>()->referenceResolution = {1080, 1920}; }},
        {"scaler disabled", [](Menu& m) { m.canvas->gameObject()->GetComponent<CanvasScaler>()->SetEnabled(false); }},
        {"screen size", [](Menu&) { UIScreen::SetSize(1440, 1920); }},
        {"inner group disabled, then a cell moved", [](Menu& m) {
             m.rowGroup->SetEnabled(false);
             m.cells[1]->SetAnchoredPosition({500, 500});
         }},
        {"placed cell moved", [](Menu& m) { m.cells[1]->SetAnchoredPosition({500, 500}); }, false},
        {"group re-enabled after its rows moved", [](Menu& m) {
             m.group->SetEnabled(false);
             Canvas::ForceUpdateCanvases();
             m.fixed->SetAnchoredPosition({-300, 0});
             m.row->SetSizeDelta({5, 5});
             m.group->SetEnabled(true);
         }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UIWorld w;
        Menu m;
        const std::vector<Placed> before = Snapshot(m.canvas);
        c.change(m);
        Canvas::ForceUpdateCanvases();
        const std::vector<Placed> incremental = Snapshot(m.canvas);
        if (c.moves) EXPECT_NE(incremental, before) << "the change moves something";
        else EXPECT_EQ(incremental, before);
        ui::RunLayout(m.canvas);
        EXPECT_EQ(Snapshot(m.canvas), incremental);
    }
}

TEST(UILayoutPass, AFrameWithNothingChangedArrangesNothing) {
    UIWorld w;
    Menu m;
    w.world.Frames(3);  // settled
    const int settled = m.group->arranged;
    ASSERT_EQ(settled, 2);
    // Things the layout does not read: a free rect moved and resized, colours, a text elsewhere.
    m.badge->SetAnchoredPosition({10, 20});
    m.badge->SetSizeDelta({70, 70});
    m.title->color = Color(1, 0, 0, 1);
    m.panel->SetLocalScale(Vector3(0.5f, 0.5f, 1));
    w.world.Frames(5);
    EXPECT_EQ(m.group->arranged, settled);
    // One change: one pass, then one more that finds the layout settled, then none.
    m.title->text = "High\nscores";  // one line more: the column grows
    w.world.Frame();
    EXPECT_EQ(m.group->arranged, settled + 1);
    w.world.Frames(5);
    EXPECT_EQ(m.group->arranged, settled + 2);
}

// A layout that moves on every pass (a fitter and the group above it disagreeing on a size)
// still gets every pass it had when each pass was a full one.
TEST(UILayoutPass, ALayoutThatNeverSettlesRunsEveryPass) {
    UIWorld w;
    Menu m;
    auto* fit = m.fixed->gameObject()->AddComponent<ContentSizeFitter>();
    fit->verticalFit = FitMode::MinSize;  // wants 0 high, the column wants 90
    Canvas::ForceUpdateCanvases();
    const int before = m.group->arranged;
    for (int i = 0; i < 4; ++i) Canvas::ForceUpdateCanvases();
    EXPECT_EQ(m.group->arranged, before + 4);
    EXPECT_NEAR(m.fixed->rect().height, 90, 1e-3f);
}

// Objects made, switched, given components or destroyed outside the canvases leave the cached
// layout as it was: no full pass follows them.
TEST(UILayoutPass, ChangesOutsideTheCanvasesLeaveTheLayoutAlone) {
    UIWorld w;
    Menu m;
    w.world.Frames(3);
    const int settled = m.group->arranged;
    GameObject* ball = GameObject::Create("Ball");
    w.world.Frame();
    ball->SetActive(false);
    w.world.Frame();
    ball->SetActive(true);
    ball->AddComponent<LayoutElement>();  // a layout component, but under no canvas
    w.world.Frame();
    GameObject::Create("Child")->transform()->SetParent(ball->transform());
    DestroyImmediate(ball);
    w.world.Frames(2);
    EXPECT_EQ(m.group->arranged, settled);
}

// The same objects in the same pre-order may still form another tree: an image moved out of a
// nested canvas that sorts above another canvas, to be the last child of its root, is met in the
// same order but sorts with the root, under the other canvas.
TEST(UILayoutPass, AnImageMovedOutOfANestedCanvasInTheSameOrderSortsWithItsNewCanvas) {
    UIWorld w;
    RectTransform* root = MakeCanvas("Root", 0);
    RectTransform* nested = MakeRect("Nested", root, {1080, 1920});
    auto* over = nested->gameObject()->AddComponent<Canvas>();
    over->overrideSorting = true;
    over->sortingOrder = 5;
    RectTransform* image = MakeRect("Image", nested, {300, 300});
    image->gameObject()->AddComponent<Image>();
    RectTransform* other = MakeCanvas("Other", 3);
    MakeRect("Cover", other, {300, 300})->gameObject()->AddComponent<Image>();
    const Vector2 centre(540, 960);
    ASSERT_EQ(EventSystem::HitTest(centre), image->gameObject());
    image->SetParent(root, false);
    image->SetAsLastSibling();
    EXPECT_EQ(EventSystem::HitTest(centre)->name(), "Cover");
}

// The cached raycast list follows the tree: a button shown in front takes the pointer at once.
TEST(UILayoutPass, RaycastTargetsFollowActivationAndOrder) {
    UIWorld w;
    RectTransform* canvas = MakeCanvas();
    RectTransform* back = MakeRect("Back", canvas, {400, 400});
    back->gameObject()->AddComponent<Image>();
    RectTransform* front = MakeRect("Front", canvas, {200, 200});
    front->gameObject()->AddComponent<Image>();
    front->gameObject()->SetActive(false);
    const Vector2 centre(540, 960);
    EXPECT_EQ(EventSystem::HitTest(centre), back->gameObject());
    front->gameObject()->SetActive(true);
    EXPECT_EQ(EventSystem::HitTest(centre), front->gameObject());
    front->SetAsFirstSibling();
    EXPECT_EQ(EventSystem::HitTest(centre), back->gameObject()) << "drawn first, so under";
    back->gameObject()->GetComponent<Image>()->raycastTarget = false;
    EXPECT_EQ(EventSystem::HitTest(centre), front->gameObject());
}

// The raycast list is read again only for changes at objects in a canvas's subtree; every change
// that reaches a canvas tree from wherever it is made must still be seen. Two root canvases: a
// low one with a large image, a high one under a plain holder object with a small image three
// levels down, and a loose UI image under no canvas.
TEST(UILayoutPass, ChangesReachingACanvasTreeFromAnywhereAreSeen) {
    struct Trees {
        RectTransform* low;
        GameObject* holder;
        RectTransform* high;
        RectTransform* panel;
        RectTransform* deep;
        RectTransform* front;
        RectTransform* spare;
        RectTransform* loose;
    };
    struct Case {
        const char* what;
        std::function<void(Trees&, engine::testing::World&)> change;
        const char* hit;  // the object at the centre afterwards
    } cases[] = {
        {"image made deep under a canvas",
         [](Trees& s, auto&) { MakeRect("Made", s.deep, {250, 250})->gameObject()->AddComponent<Image>(); }, "Made"},
        {"image brought in from under no canvas", [](Trees& s, auto&) { s.loose->SetParent(s.deep, false); }, "Loose"},
        {"image taken out to under no canvas, where it stays", [](Trees& s, auto&) { s.front->SetParent(nullptr); }, "Back"},
        {"image moved to the other canvas", [](Trees& s, auto&) { s.front->SetParent(s.low, false); }, "Front"},
        {"the holder of a canvas moved under another, which sorts above it", [](Trees& s, auto&) {
             s.low->GetComponent<Canvas>()->sortingOrder = 7;
             s.holder->transform()->SetParent(s.low);
         }, "Front"},
        {"image destroyed at the end of the frame", [](Trees& s, engine::testing::World& w) {
             Destroy(s.front->gameObject());
             w.Frame();
         }, "Back"},
        {"panel destroyed at once", [](Trees& s, auto&) { DestroyImmediate(s.panel->gameObject()); }, "Back"},
        {"graphic added to an empty rect", [](Trees& s, auto&) { s.spare->gameObject()->AddComponent<Image>(); }, "Spare"},
        {"graphic destroyed", [](Trees& s, auto&) { DestroyImmediate(s.front->GetComponent<Image>()); }, "Back"},
        {"holder switched off", [](Trees& s, auto&) { s.holder->SetActive(false); }, "Back"},
        {"panel switched off", [](Trees& s, auto&) { s.panel->gameObject()->SetActive(false); }, "Back"},
        {"canvas disabled", [](Trees& s, auto&) { s.high->GetComponent<Canvas>()->SetEnabled(false); }, "Back"},
    };
    const Vector2 centre(540, 960);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UIWorld w;
        Trees s;
        s.low = MakeCanvas("Low", 0);
        MakeRect("Back", s.low, {400, 400})->gameObject()->AddComponent<Image>();
        s.holder = GameObject::Create("Holder");
        s.high = MakeCanvas("High", 5);
        s.high->SetParent(s.holder->transform(), false);
        s.panel = MakeRect("Panel", s.high, {1080, 1920});
        s.deep = MakeRect("Deep", s.panel, {1080, 1920});
        s.front = MakeRect("Front", s.deep, {200, 200});
        s.front->gameObject()->AddComponent<Image>();
        s.spare = MakeRect("Spare", s.high, {100, 100});
        s.loose = RectOf(CreateUIObject("Loose"));
        s.loose->SetSizeDelta({300, 300});
        s.loose->gameObject()->AddComponent<Image>();
        w.world.Frame();
        ASSERT_EQ(EventSystem::HitTest(centre)->name(), "Front");
        c.change(s, w.world);
        GameObject* hit = EventSystem::HitTest(centre);
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(hit->name(), c.hit);
    }
}

}  // namespace
}  // namespace uitest
