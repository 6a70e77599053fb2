#pragma once
// Canvas: the root of a UI tree. An overlay canvas covers the screen: its rect is the screen
// size divided by the scale factor, and one world unit is one screen pixel (origin bottom left).
// CanvasScaler picks that scale factor; CanvasGroup fades and blocks a subtree.
#include "engine/core/component.h"
#include "engine/ui/rect_transform.h"

namespace engine {

// The screen the UI lays out against (pixels): engine::Screen under another name, so
// Screen::SetResolution moves the UI too. Defaults to 1080 x 1920 (portrait).
class UIScreen {
public:
    static int width();
    static int height();
    static void SetSize(int width, int height);
};

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

class Canvas : public Component {
public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;         // higher draws on top and receives the pointer first
    bool overrideSorting = false;  // a nested canvas uses its own sortingOrder
    float planeDistance = 100;     // camera mode: distance of the plane (laid out like overlay)
    float scaleFactor = 1;         // set by a CanvasScaler on the same object

    bool isRootCanvas() const;
    Canvas* rootCanvas();
    // The order that sorts this canvas against others (own, or the root's).
    int effectiveSortingOrder();

    // Sizes root canvases to the screen and brings every layout group and size fitter up to
    // date: they run when something they read changed since the last call (canvas_cache.h).
    static void ForceUpdateCanvases();
    // The active, enabled root canvases of the current runtime, in the scene's object order.
    static std::vector<Ref<Canvas>> EnabledRoots();

    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(ClassBuilder<Canvas>& c);
};

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize, ConstantPhysicalSize };
enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

class CanvasScaler : public Component {
public:
    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float scaleFactor = 1;  // constant pixel size
    Vector2 referenceResolution{800, 600};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0;  // 0 matches width, 1 height, in between on a log scale
    float referencePixelsPerUnit = 100;

    // The factor for a screen of this size.
    float ComputeScaleFactor(float screenWidth, float screenHeight) const;
    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(ClassBuilder<CanvasScaler>& c);
};

class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;
    static void Reflect(ClassBuilder<CanvasGroup>& c);
};

namespace ui {
// Walks the CanvasGroups above (and on) an object, honouring ignoreParentGroups.
bool GroupsAllowInteraction(const GameObject* go);
bool GroupsAllowRaycast(const GameObject* go);
float GroupAlpha(const GameObject* go);
// The nearest Canvas on the object or above it.
Canvas* CanvasOf(const GameObject* go);
// Covers the screen with a root canvas's rect at the scaler's factor (1 without an enabled
// scaler); writes only what differs. World-space canvases keep their rect.
void SizeRootToScreen(Canvas* canvas, const CanvasScaler* scaler);
}  // namespace ui

}  // namespace engine
