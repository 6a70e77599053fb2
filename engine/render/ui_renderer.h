#pragma once
// UiRenderer: draws the UI canvases over the cameras' picture, lowest sortingOrder first, each
// canvas tree in hierarchy order: images (sprite texture or plain colour; simple, sliced, tiled
// and filled), texts (their meshes, in vertex colours), CanvasGroup alpha (through
// Graphic::drawnColor) and Mask/RectMask2D (scissor rectangles on screen-space canvases, the
// stencil on world-space ones); last, the advertisement stand-in's full-screen card while
// AdsSdk::cardVisible().
#include "engine/core/math/math.h"
#include "engine/render/font.h"
#include "engine/render/gl.h"
#include "engine/render/quad_batch.h"
#include "engine/ui/graphic.h"

#include <optional>
#include <vector>

namespace engine {
class GameObject;
class Image;
class RectTransform;
}  // namespace engine

namespace engine::render {

class SceneRenderer;
struct FrameStats;

class UiRenderer {
public:
    explicit UiRenderer(SceneRenderer& scene) : scene_(scene) {}
    void Render(int width, int height, FrameStats& stats);

private:
    void DrawTree(GameObject* go, std::optional<ScissorRect> clip, bool screenSpace, FrameStats& stats);
    void DrawImage(const Image& img, RectTransform& rt);
    void DrawTiled(const Image& img, RectTransform& rt, const Rect& r);
    void DrawText(const Text& text, RectTransform& rt);
    void DrawAdCard();
    // World-space masks: the rect's pixels count one level deeper in the stencil while the
    // masked children draw (nested masks intersect).
    void PushStencil(RectTransform& rt);
    void PopStencil(RectTransform& rt);
    void StencilRect(RectTransform& rt, GLenum op);

    SceneRenderer& scene_;
    int width_ = 0, height_ = 0;
    int stencilDepth_ = 0;
};

// Glyphs of a text laid out by the font (the layout the window installs for Text meshes).
std::vector<TextGlyph> LayoutWithFont(const Font& font, const Text& text, const Rect& rect);

}  // namespace engine::render
