// Layout: anchors, pivots and the scaler at 1080 x 1920, nested and stretched rects, layout groups.
#include "engine/ui/layout.h"
#include "tests/ui/ui_test_support.h"

namespace uitest {
namespace {

// The factor is 1080 / 540 = 2. rect() stays in reference units around the centred pivot, so it
// starts at -270, -480, while WorldRect() is in screen pixels from the lower-left corner.
TEST(UILayout, ScalerMatchingWidthMapsReferenceUnitsToPixels) {
    UIWorld w;
    RectTransform* canvas = MakeCanvas("Canvas", 0, {540, 960});  // 1080 wide screen: factor 2
    EXPECT_FLOAT_EQ(canvas->GetComponent<Canvas>()->scaleFactor, 2.f);
    ExpectRect(canvas->rect(), -270, -480, 540, 960);
    ExpectRect(canvas->WorldRect(), 0, 0, 1080, 1920);
    // Top-left anchor and pivot, 10 right and 20 down from the corner.
    RectTransform* panel = MakeRect("Panel", canvas, {200, 100}, {10, -20}, {0, 1}, {0, 1});
    panel->SetPivot({0, 1});
    panel->SetAnchoredPosition({10, -20});
    // World y grows upwards and a rect is given by its lower-left corner. The offsets and the size
    // are all doubled: the top edge lies 40 below 1920, and the bottom another 200 lower, at 1680.
    ExpectRect(panel->WorldRect(), 20, 1920 - 40 - 200, 400, 200);
}

TEST(UILayout, ScaleFactorForMatchModes) {
    // The expected factors rest on a 1080 x 1920 reference. A 2160 x 1920 screen has ratios 2 for
    // width and 1 for height: Expand takes the smaller, Shrink the larger, and match 0.5 gives
    // 2^0.5, where a linear blend would give 1.5. Match 1 uses height alone, 2160 / 1920 = 1.125.
    struct Case { float w, h, match; ScreenMatchMode mode; float want; } cases[] = {
        {1080, 1920, 0, ScreenMatchMode::MatchWidthOrHeight, 1},
        {1080, 2160, 1, ScreenMatchMode::MatchWidthOrHeight, 1.125f},
        {2160, 1920, 0.5f, ScreenMatchMode::MatchWidthOrHeight, 1.41421356f},  // log-scale halfway
        {2160, 1920, 0, ScreenMatchMode::Expand, 1},
        {2160, 1920, 0, ScreenMatchMode::Shrink, 2},
    };
    UIWorld w;
    RectTransform* canvas = MakeCanvas();
    auto* s = canvas->GetComponent<CanvasScaler>();
    for (const auto& c : cases) {
        s->matchWidthOrHeight = c.match;
        s->screenMatchMode = c.mode;
        // The screen size is passed in, so the cases need neither a resized screen nor a layout
        // pass.
        EXPECT_NEAR(s->ComputeScaleFactor(c.w, c.h), c.want, 1e-4f) << c.w << "x" << c.h;
    }
}

TEST(UILayout, NestedRectsFollowTheirParent) {
    UIWorld w;
    RectTransform* canvas = MakeCanvas();
    RectTransform* panel = MakeRect("Panel", canvas, {600, 400}, {100, 200});
    RectTransform* child = MakeRect("Child", panel, {100, 50}, {0, 0}, {1, 0}, {1, 0});  // bottom-right anchor
    child->SetPivot({1, 0});
    child->SetAnchoredPosition({-10, 10});
    // Panel centre at (540 + 100, 960 + 200); its bottom-right corner at (940, 960).
    ExpectRect(panel->WorldRect(), 340, 960, 600, 400);
    // With the pivot in its own bottom-right corner, the child's right edge is at 940 - 10 = 930
    // and its left edge 100 further left, at 830.
    ExpectRect(child->WorldRect(), 940 - 10 - 100, 960 + 10, 100, 50);
    // Moving and resizing the parent keeps the child's anchored position.
    panel->SetSizeDelta({800, 400});
    EXPECT_EQ(child->anchoredPosition(), Vector2(-10, 10));
    // The panel grows evenly about its centre at x 640, so its right edge goes from 940 to 1040
    // and the child moves 100 right, to x 930. No layout pass is forced in between: WorldRect()
    // must already reflect the new parent size.
    ExpectRect(child->WorldRect(), 640 + 400 - 110, 970, 100, 50);
}

TEST(UILayout, StretchAnchorsKeepOffsetsWhenTheParentResizes) {
    UIWorld w;
    RectTransform* canvas = MakeCanvas();
    RectTransform* panel = MakeRect("Panel", canvas, {600, 400});
    RectTransform* fill = MakeRect("Fill", panel, {0, 0}, {}, {0, 0}, {1, 1});
    fill->SetOffsetMin({10, 20});
    fill->SetOffsetMax({-30, -40});
    // The panel's lower-left corner is at (240, 760). The offsets take 10 + 30 off its width of
    // 600 and 20 + 40 off its height of 400.
    ExpectRect(fill->WorldRect(), 240 + 10, 760 + 20, 560, 340);
    panel->SetSizeDelta({1000, 400});
    EXPECT_EQ(fill->offsetMin(), Vector2(10, 20));
    EXPECT_EQ(fill->offsetMax(), Vector2(-30, -40));
    EXPECT_NEAR(fill->rect().width, 960, 1e-3f);
    fill->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 500);
    EXPECT_NEAR(fill->rect().width, 500, 1e-3f);
    // Under stretched anchors sizeDelta is the difference from the anchored span, so a width of
    // 500 in a panel 1000 wide is stored as 500 - 1000 = -500.
    EXPECT_NEAR(fill->sizeDelta().x, -500, 1e-3f);
}

TEST(UILayout, HorizontalGroupSpacingPaddingAndAlignment) {
    UIWorld w;
    RectTransform* canvas = MakeCanvas();
    RectTransform* row = MakeRect("Row", canvas, {500, 100});  // world x 290..790, y 910..1010
    auto* g = row->gameObject()->AddComponent<HorizontalLayoutGroup>();
    g->spacing = 10;
    g->padding.left = 20;
    g->padding.top = 5;
    // Without forced expansion the spare width stays in one piece, which is what lets
    // childAlignment shift the whole run of items.
    g->childForceExpandWidth = g->childForceExpandHeight = false;
    RectTransform* kids[3];
    for (int i = 0; i < 3; ++i) kids[i] = MakeRect("Item", row, {100, 50});

    struct Case { TextAnchor align; float firstX, y; } cases[] = {
        {TextAnchor::UpperLeft, 290 + 20, 1010 - 5 - 50},
        // 160 left over (500 - 20 - 320) split on both sides; height centred in the 95 below the padding.
        {TextAnchor::MiddleCenter, 290 + 20 + 80, 1010 - 5 - 22.5f - 50},
        {TextAnchor::LowerRight, 290 + 20 + 160, 910},
    };
    for (const auto& c : cases) {
        g->childAlignment = c.align;
        Canvas::ForceUpdateCanvases();
        // Items advance by 110, their width of 100 plus the spacing of 10, and keep their own 100
        // x 50 size.
        for (int i = 0; i < 3; ++i) ExpectRect(kids[i]->WorldRect(), c.firstX + i * 110, c.y, 100, 50);
    }
    // An inactive child takes no place.
    kids[1]->gameObject()->SetActive(false);
    // The loop left the group at LowerRight, so the alignment is reset before the start of the row
    // is used again.
    g->childAlignment = TextAnchor::UpperLeft;
    Canvas::ForceUpdateCanvases();
    // The third item moves up into the second slot, one step of 110 after the padded left edge.
    EXPECT_NEAR(kids[2]->WorldRect().x, 290 + 20 + 110, 1e-3f);
}

TEST(UILayout, VerticalGroupControllingSizesFillsTheWidth) {
    UIWorld w;
    RectTransform* canvas = MakeCanvas();
    RectTransform* col = MakeRect("Column", canvas, {400, 600});  // x 340..740, y 660..1260
    auto* g = col->gameObject()->AddComponent<VerticalLayoutGroup>();
    g->spacing = 20;
    g->padding = RectOffset{10, 10, 10, 10};
    // Only the width is controlled: both children go from 50 to 400 - 10 - 10 = 380 wide, while
    // their heights of 100 and 200 stay and are stacked down from the top edge at 1260.
    g->childControlWidth = true;
    g->childForceExpandWidth = true;
    g->childForceExpandHeight = false;
    RectTransform* a = MakeRect("A", col, {50, 100});
    RectTransform* b = MakeRect("B", col, {50, 200});
    Canvas::ForceUpdateCanvases();
    ExpectRect(a->WorldRect(), 350, 1260 - 10 - 100, 380, 100);
    ExpectRect(b->WorldRect(), 350, 1260 - 10 - 100 - 20 - 200, 380, 200);
    // A fitter on the column sizes it to its content.
    auto* fit = col->gameObject()->AddComponent<ContentSizeFitter>();
    fit->verticalFit = FitMode::PreferredSize;
    Canvas::ForceUpdateCanvases();
    // The column shrinks from 600 to 340, the sum of the children's heights, the spacing and both
    // paddings.
    EXPECT_NEAR(col->rect().height, 10 + 100 + 20 + 200 + 10, 1e-3f);
}

TEST(UILayout, GridFillsRowsFromTheUpperLeft) {
    UIWorld w;
    RectTransform* canvas = MakeCanvas();
    RectTransform* grid = MakeRect("Grid", canvas, {400, 400});  // x 340..740, top 1160
    auto* g = grid->gameObject()->AddComponent<GridLayoutGroup>();
    g->cellSize = {100, 80};
    g->spacing = {10, 20};
    g->padding.left = 5;
    g->padding.top = 5;
    g->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    g->constraintCount = 3;
    std::vector<RectTransform*> cells;
    // The 10 x 10 given here must not survive the pass, since the grid imposes cellSize on its
    // children.
    for (int i = 0; i < 5; ++i) cells.push_back(MakeRect("Cell", grid, {10, 10}));
    Canvas::ForceUpdateCanvases();
    for (int i = 0; i < 5; ++i) {
        int col = i % 3, row = i / 3;
        // Rows fill first and go downwards, in steps of 80 + 20 = 100. The last cell, i = 4, is in
        // column 1 of row 1, at x 455 and y 975.
        ExpectRect(cells[i]->WorldRect(), 345 + col * 110, 1160 - 5 - 80 - row * 100, 100, 80);
    }
    // The added 10 makes up for the last column having no gap after it; 405 / 110 = 3.68 is
    // rounded down.
    g->constraint = GridLayoutGroup::Constraint::Flexible;  // (400 - 5 + 10) / 110 = 3 columns
    Vector2 pref = g->PreferredSize();
    EXPECT_NEAR(pref.x, 5 + 3 * 100 + 2 * 10, 1e-3f);
    // Five cells in three columns need two rows, so the height is 5 + 160 + 20 = 185.
    EXPECT_NEAR(pref.y, 5 + 2 * 80 + 20, 1e-3f);
}

}  // namespace
}  // namespace uitest

namespace uitest {
namespace {

TEST(UILayout, ReplaceTransformKeepsTheTreeAndRefusesLiveObjects) {
    UIWorld w;
    GameObject* parent = CreateUIObject("Parent");
    GameObject* child = CreateUIObject("Child", parent->transform());
    EXPECT_EQ(child->transform()->parent(), parent->transform());
    EXPECT_EQ(parent->transform()->GetChild(0), child->transform());
    EXPECT_NE(RectOf(child), nullptr);
    EXPECT_TRUE(child->activeInHierarchy());
    // Once the object is awake its transform stays.
    GameObject* plain = GameObject::Create("Plain");
    // A refused replacement returns null, logs an error and leaves the plain transform in place,
    // so RectOf() still finds no rect on the object.
    EXPECT_EQ(plain->ReplaceTransform(std::make_unique<RectTransform>()), nullptr);
    EXPECT_TRUE(w.world.log().Contains(LogLevel::Error, "ReplaceTransform"));
    EXPECT_EQ(RectOf(plain), nullptr);
}

}  // namespace
}  // namespace uitest
