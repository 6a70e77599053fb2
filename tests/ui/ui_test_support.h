#pragma once
// Shared set-up for the UI tests: a World with the UI and tween modules and helpers that build
// canvases and widgets in code.
#include "engine/input/register.h"
#include "engine/testing/ui_driver.h"
#include "engine/testing/world.h"
#include "engine/tween/register.h"
#include "engine/ui/canvas.h"
#include "engine/ui/register.h"

#include <gtest/gtest.h>

namespace uitest {
using namespace engine;

struct UIWorld {
    engine::testing::World world;
    engine::testing::UIDriver ui{(Install(), world)};
    void Install() {
        InstallInputModule();  // before the UI: typed text is sampled, then routed, in one frame
        InstallUIModule();
        InstallTweenModule();
        UIScreen::SetSize(1080, 1920);
    }
};

// An overlay canvas scaled to match the width of a 1080 x 1920 reference layout.
inline RectTransform* MakeCanvas(const char* name = "Canvas", int sortingOrder = 0, Vector2 reference = {1080, 1920}) {
    GameObject* go = CreateUIObject(name);
    auto* c = go->AddComponent<Canvas>();
    c->sortingOrder = sortingOrder;
    auto* s = go->AddComponent<CanvasScaler>();
    s->uiScaleMode = ScaleMode::ScaleWithScreenSize;
    s->referenceResolution = reference;
    s->matchWidthOrHeight = 0;
    Canvas::ForceUpdateCanvases();
    return RectOf(go);
}

inline RectTransform* MakeRect(const char* name, Transform* parent, Vector2 size, Vector2 anchored = {},
                               Vector2 anchorMin = {0.5f, 0.5f}, Vector2 anchorMax = {0.5f, 0.5f}) {
    RectTransform* r = RectOf(CreateUIObject(name, parent));
    r->SetAnchorMin(anchorMin);
    r->SetAnchorMax(anchorMax);
    r->SetSizeDelta(size);
    r->SetAnchoredPosition(anchored);
    return r;
}

inline void ExpectRect(const Rect& r, float x, float y, float w, float h, float tol = 1e-3f) {
    EXPECT_NEAR(r.x, x, tol);
    EXPECT_NEAR(r.y, y, tol);
    EXPECT_NEAR(r.width, w, tol);
    EXPECT_NEAR(r.height, h, tol);
}

}  // namespace uitest
