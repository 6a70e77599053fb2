/*
 * Draws the UI by walking each enabled root canvas, lowest sortingOrder first, and queueing
 * triangles in the scene's shared QuadBatch. DrawTree draws an object's own images and texts, then
 * its children, so children land on top of their parent. Masks narrow what the children may touch:
 * on screen canvases through a scissor handed down by value, on world-space ones through the
 * stencil buffer, with stencilDepth_ counting the open masks. Because the batch defers drawing, GL
 * state changes have to be framed by flushes. LayoutWithFont supplies the glyphs for text meshes,
 * which DrawText later draws.
 */
#include "engine/render/ui_renderer.h"

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/platform/ads.h"
#include "engine/render/scene_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/view/camera.h"
#include "engine/view/sprite.h"

#include <algorithm>
#include <cmath>

namespace engine::render {

namespace {

// Local point (relative to the pivot) to world; the canvas maps world to screen pixels.
Vector3 ToWorld(RectTransform& rt, float x, float y) { return rt.TransformPoint({x, y, 0}); }

std::optional<ScissorRect> Intersect(std::optional<ScissorRect> a, const Rect& r) {
    // Rounding goes outward so partly covered pixels stay visible: 10.4 to 20.2 becomes 10 to 21.
    // Cut with an outer clip from 15 to 25, that leaves x 15, width 6. Rects that do not overlap
    // give size 0, never a negative size, which glScissor rejects.
    int x0 = static_cast<int>(std::floor(r.xMin())), y0 = static_cast<int>(std::floor(r.yMin()));
    int x1 = static_cast<int>(std::ceil(r.xMax())), y1 = static_cast<int>(std::ceil(r.yMax()));
    if (a) {
        x0 = std::max(x0, a->x);
        y0 = std::max(y0, a->y);
        x1 = std::min(x1, a->x + a->width);
        y1 = std::min(y1, a->y + a->height);
    }
    return ScissorRect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// The rect q of a UI object (local units) with the texture's part uv, in one colour.
void AddLocalRect(QuadBatch& b, RectTransform& rt, const Rect& q, const Rect& uv, const Color& color) {
    // Corners run lower left, lower right, upper right, upper left; the uv list below must keep
    // the same order.
    const Vector3 p[4] = {ToWorld(rt, q.xMin(), q.yMin()), ToWorld(rt, q.xMax(), q.yMin()), ToWorld(rt, q.xMax(), q.yMax()),
                          ToWorld(rt, q.xMin(), q.yMax())};
    const Vector2 t[4] = {{uv.xMin(), uv.yMin()}, {uv.xMax(), uv.yMin()}, {uv.xMax(), uv.yMax()}, {uv.xMin(), uv.yMax()}};
    b.AddQuad(p, t, color);
}

// Where a ray from the rect's point c at angle a (radians) leaves the rect.
Vector2 RayToEdge(const Rect& r, Vector2 c, float a) {
    // The nearest edge the ray heads for wins. In a 100 x 50 rect, from the centre at 45 degrees,
    // the right edge is 70.7 away and the top 35.4, so the ray leaves at (75, 50). The 1e-6
    // thresholds matter when c lies on an edge: cos of a rounded quarter turn is about -4e-8, and
    // counting that as leftward would give t = 0 and collapse the ray onto c.
    float dx = std::cos(a), dy = std::sin(a), t = 1e9f;
    if (dx > 1e-6f) t = std::min(t, (r.xMax() - c.x) / dx);
    if (dx < -1e-6f) t = std::min(t, (r.xMin() - c.x) / dx);
    if (dy > 1e-6f) t = std::min(t, (r.yMax() - c.y) / dy);
    if (dy < -1e-6f) t = std::min(t, (r.yMin() - c.y) / dy);
    if (t > 1e8f) t = 0;
    return {c.x + dx * t, c.y + dy * t};
}

}  // namespace

void UiRenderer::Render(int width, int height, FrameStats& stats) {
    width_ = width;
    height_ = height;
    Runtime* rt = Runtime::Current();
    if (!rt) return;
    std::vector<Canvas*> roots;
    rt->ForEachObject(false, [&](GameObject* go) {
        if (auto* c = go->GetComponent<Canvas>(); c && c->isActiveAndEnabled() && c->isRootCanvas()) roots.push_back(c);
        return true;
    });
    // The stable sort keeps canvases with equal sortingOrder in the order they were found.
    std::stable_sort(roots.begin(), roots.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });

    // Maps pixels, origin at the lower left, to clip space: at width 800, x = 200 becomes 200 * 2
    // / 800 - 1 = -0.5. Zeroing the z scale keeps elements with any depth offset from being
    // clipped.
    Matrix4x4 screen = Matrix4x4::identity();
    screen(0, 0) = 2.f / static_cast<float>(width);
    screen(1, 1) = 2.f / static_cast<float>(height);
    screen(2, 2) = 0;
    screen(0, 3) = -1;
    screen(1, 3) = -1;
    QuadBatch& b = scene_.batch();
    for (Canvas* c : roots) {
        bool screenSpace = c->renderMode != RenderMode::WorldSpace;
        if (screenSpace) {
            b.Begin(&scene_.unlit(), screen);
        } else {
            Camera* cam = Camera::main();
            // World-space canvases need a view, so without a main camera they are skipped while
            // screen canvases still draw.
            if (!cam) continue;
            b.Begin(&scene_.unlit(), cam->projectionMatrix() * cam->worldToCameraMatrix());
        }
        DrawTree(c->gameObject(), std::nullopt, screenSpace, stats);
        // The last object visited may have left its own clip on the batch.
        b.SetScissor(std::nullopt);
        b.End();
    }
    // Comes after the canvases so that the card covers them.
    if (AdsSdk::cardVisible()) {
        b.Begin(&scene_.unlit(), screen);
        DrawAdCard();
        b.End();
    }
}

// Expects the caller to have begun the batch with the pixel matrix. On an 800 x 600 screen the
// card sits at (80, 210) and measures 640 x 180. Without a font the backdrop and the blank card
// still appear.
void UiRenderer::DrawAdCard() {
    // The stand-in SDK's full-screen advertisement: it covers the game until it closes itself.
    QuadBatch& b = scene_.batch();
    const float w = static_cast<float>(width_), h = static_cast<float>(height_);
    b.SetScissor(std::nullopt);
    b.SetTexture(nullptr, TextureMode::None);
    b.AddRect(Rect(0, 0, w, h), Color(0.06f, 0.07f, 0.1f, 0.97f));
    const Rect card(w * 0.1f, h * 0.35f, w * 0.8f, h * 0.3f);
    b.AddRect(card, Color(0.96f, 0.96f, 0.94f, 1));
    auto font = scene_.font();
    if (!font) return;
    TextStyle style;
    style.fontSize = std::max(12.f, w / 12);
    style.alignment = 4;  // middle centre
    style.color = Color(0.1f, 0.1f, 0.14f, 1);
    b.SetTexture(scene_.FontTexture(), TextureMode::Coverage);
    for (const GlyphQuad& g : font->Layout("Advertisement", card, style)) {
        const Vector3 p[4] = {{g.rect.xMin(), g.rect.yMin(), 0}, {g.rect.xMax(), g.rect.yMin(), 0},
                              {g.rect.xMax(), g.rect.yMax(), 0}, {g.rect.xMin(), g.rect.yMax(), 0}};
        // The coverage atlas is stored top row first, so v grows downward and the quad's lower
        // corners take the bottom-right v.
        const Vector2 t[4] = {{g.uvTopLeft.x, g.uvBottomRight.y}, {g.uvBottomRight.x, g.uvBottomRight.y},
                              {g.uvBottomRight.x, g.uvTopLeft.y}, {g.uvTopLeft.x, g.uvTopLeft.y}};
        b.AddQuad(p, t, g.color);
    }
}

// clip is passed by value, so a mask narrows it for its own subtree and not for its siblings. An
// inactive object hides everything below it; one without a RectTransform draws nothing itself but
// its children are still visited.
void UiRenderer::DrawTree(GameObject* go, std::optional<ScissorRect> clip, bool screenSpace, FrameStats& stats) {
    if (!go->activeInHierarchy()) return;
    RectTransform* rt = RectOf(go);
    QuadBatch& b = scene_.batch();
    // Set again for each object, since a sibling's subtree may have left a narrower clip behind.
    b.SetScissor(clip);
    if (rt) {
        for (const auto& comp : go->components()) {
            if (!comp->isActiveAndEnabled()) continue;
            if (auto* img = dynamic_cast<Image*>(comp.get())) {
                auto* mask = go->GetComponent<Mask>();
                // A hidden mask graphic is not drawn, yet the mask still clips below.
                if (mask && mask->isActiveAndEnabled() && !mask->showMaskGraphic) continue;
                DrawImage(*img, *rt);
                ++stats.uiGraphics;
            } else if (auto* txt = dynamic_cast<Text*>(comp.get())) {
                DrawText(*txt, *rt);
                ++stats.uiGraphics;
            }
        }
        // A mask clips everything below it to its rect: a scissor rectangle on screen-space
        // canvases, the stencil on world-space ones (whose rects the camera may turn and tilt).
        auto* mask = go->GetComponent<Mask>();
        // Masks are looked at after the object's own graphics are drawn, so those are not cut by
        // its own mask.
        auto* mask2d = go->GetComponent<RectMask2D>();
        if ((mask && mask->isActiveAndEnabled()) || (mask2d && mask2d->isActiveAndEnabled())) {
            if (screenSpace) {
                // World units on a screen canvas are pixels, so the world rect can serve as a
                // scissor directly.
                clip = Intersect(clip, rt->WorldRect());
            } else {
                PushStencil(*rt);
                // The children must be drawn between push and pop, and the return keeps the loop
                // at the end from drawing them a second time.
                for (Transform* child : go->transform()->children()) DrawTree(child->gameObject(), clip, screenSpace, stats);
                PopStencil(*rt);
                return;
            }
        }
    }
    for (Transform* child : go->transform()->children()) DrawTree(child->gameObject(), clip, screenSpace, stats);
}

// Writes the rect into the stencil buffer and not into the colour buffer. The equality test makes
// masks nest: with one mask open, GL_INCR raises pixels from 1 to 2 only where they already hold
// 1, so the part of an inner rect outside its parent stays 0 and remains hidden. GL_DECR tests for
// the deeper value and lowers it back.
void UiRenderer::StencilRect(RectTransform& rt, GLenum op) {
    QuadBatch& b = scene_.batch();
    // Quads queued earlier must be drawn under the state they were queued for, before the stencil
    // and colour mask change.
    b.Flush();
    glEnable(GL_STENCIL_TEST);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glStencilFunc(GL_EQUAL, op == GL_INCR ? stencilDepth_ : stencilDepth_ + 1, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, op);
    b.SetTexture(nullptr, TextureMode::None);
    AddLocalRect(b, rt, rt.rect(), Rect(0, 0, 1, 1), Color::white());
    // The rect has to reach GL while colour writes are still off; otherwise it would show up as a
    // white quad.
    b.Flush();
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

void UiRenderer::PushStencil(RectTransform& rt) {
    StencilRect(rt, GL_INCR);
    ++stencilDepth_;
    // From here on, drawing passes only where every open mask covers the pixel.
    glStencilFunc(GL_EQUAL, stencilDepth_, 0xFF);
}

void UiRenderer::PopStencil(RectTransform& rt) {
    // This changes the counter but not yet the GL test, so the flush that opens StencilRect still
    // draws the waiting children against the old depth. Each pop must get the same rect as its
    // push, or stray counts would stay in the buffer.
    --stencilDepth_;
    StencilRect(rt, GL_DECR);
    glStencilFunc(GL_EQUAL, stencilDepth_, 0xFF);
    if (stencilDepth_ == 0) glDisable(GL_STENCIL_TEST);
}

// The rect is first fitted to the sprite's aspect if asked, and then one branch draws it by image
// type. A sliced or tiled image without a usable sprite size falls through to a single stretched
// quad.
void UiRenderer::DrawImage(const Image& img, RectTransform& rt) {
    QuadBatch& b = scene_.batch();
    const Color color = img.drawnColor();
    if (color.a <= 0) return;
    const Sprite* sprite = dynamic_cast<const Sprite*>(img.activeSprite().get());
    const Texture* tex = scene_.TextureOf(sprite);
    b.SetTexture(tex, TextureMode::Rgba);
    Rect r = rt.rect();

    if (img.preserveAspect && sprite && sprite->size.x > 0 && sprite->size.y > 0 && r.width > 0 && r.height > 0) {
        // The longer side shrinks and the rest is centred: a 200 x 100 sprite in a 300 x 100 rect
        // wants ratio 2 but has 3, so the width becomes 200 and x moves in by 50.
        float want = sprite->size.x / sprite->size.y, have = r.width / r.height;
        if (have > want) {
            float w = r.height * want;
            r = Rect(r.x + (r.width - w) * 0.5f, r.y, w, r.height);
        } else {
            float h = r.width / want;
            r = Rect(r.x, r.y + (r.height - h) * 0.5f, r.width, h);
        }
    }
    auto quad = [&](const Rect& q, const Rect& uv) { AddLocalRect(b, rt, q, uv, color); };

    if (img.type == ImageType::Sliced && sprite && sprite->size.x > 0 && sprite->size.y > 0) {
        // Nine slices: corners keep their pixel size, edges and centre stretch.
        const Vector4 br = sprite->border;  // left, bottom, right, top in sprite pixels
        // Each border is held to half the rect so that opposite corners never overlap: borders of
        // 30 in a 40 wide rect become 20 each. The uv cuts below keep the full border, so the
        // corners are then squeezed, not cropped.
        float l = std::min(br.x, r.width * 0.5f), bo = std::min(br.y, r.height * 0.5f);
        float ri = std::min(br.z, r.width * 0.5f), to = std::min(br.w, r.height * 0.5f);
        float xs[4] = {r.xMin(), r.xMin() + l, r.xMax() - ri, r.xMax()};
        float ys[4] = {r.yMin(), r.yMin() + bo, r.yMax() - to, r.yMax()};
        // A 10 pixel border on a 50 pixel wide sprite puts the cut at u = 0.2.
        float us[4] = {0, br.x / sprite->size.x, 1 - br.z / sprite->size.x, 1};
        float vs[4] = {0, br.y / sprite->size.y, 1 - br.w / sprite->size.y, 1};
        // Empty columns and rows, such as those of a zero border, are left out.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                if (xs[i + 1] > xs[i] && ys[j + 1] > ys[j])
                    quad(Rect::MinMaxRect(xs[i], ys[j], xs[i + 1], ys[j + 1]), Rect::MinMaxRect(us[i], vs[j], us[i + 1], vs[j + 1]));
        return;
    }
    if (img.type == ImageType::Tiled && sprite && sprite->size.x > 0 && sprite->size.y > 0) {
        DrawTiled(img, rt, r);
        return;
    }
    if (img.type != ImageType::Filled || img.fillAmount() >= 1) {
        quad(r, Rect(0, 0, 1, 1));
        return;
    }
    const float f = img.fillAmount();
    if (f <= 0) return;
    if (img.fillMethod == FillMethod::Horizontal || img.fillMethod == FillMethod::Vertical) {
        const bool horizontal = img.fillMethod == FillMethod::Horizontal;
        const bool fromEnd = img.fillOrigin == 1;  // right or top
        Rect q = r, uv(0, 0, 1, 1);
        if (horizontal) {
            // Rect and uv shrink by the same share, so the picture is uncovered and not squeezed.
            // With width 200 and f = 0.25 from the right, the last 50 units show u from 0.75 to 1.
            q.width = r.width * f;
            uv.width = f;
            if (fromEnd) { q.x = r.xMax() - q.width; uv.x = 1 - f; }
        } else {
            q.height = r.height * f;
            uv.height = f;
            if (fromEnd) { q.y = r.yMax() - q.height; uv.y = 1 - f; }
        }
        quad(q, uv);
        return;
    }
    // Radial fills: a fan from the centre (360), an edge midpoint (180) or a corner (90).
    constexpr float kPi = 3.14159265f;
    Vector2 centre = r.center();
    float start = 0, sweep = 2 * kPi;
    // The mask keeps the table index within 0 to 3 for any origin value.
    const int o = img.fillOrigin & 3;
    if (img.fillMethod == FillMethod::Radial360) {
        const float starts[4] = {-kPi / 2, kPi, kPi / 2, 0};  // bottom, left, top, right
        start = starts[o];
    } else if (img.fillMethod == FillMethod::Radial180) {
        sweep = kPi;
        const Vector2 mids[4] = {{r.center().x, r.yMin()}, {r.xMin(), r.center().y}, {r.center().x, r.yMax()}, {r.xMax(), r.center().y}};
        // These are the clockwise starts: from the bottom midpoint the sweep goes from pi (left)
        // over the top to 0 (right), staying inside the rect.
        const float starts[4] = {kPi, kPi / 2, 0, -kPi / 2};
        centre = mids[o];
        start = starts[o];
        // Counterclockwise covers the same half turn from its other end, so the start moves by pi.
        if (!img.fillClockwise) start += kPi;
    } else {
        sweep = kPi / 2;
        const Vector2 corners[4] = {{r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
        const float starts[4] = {kPi / 2, 0, -kPi / 2, kPi};
        centre = corners[o];
        start = starts[o];
        // The same quarter begun at its other side: the lower left corner goes from 0 up to pi / 2
        // instead of down from pi / 2.
        if (!img.fillClockwise) start -= kPi / 2;
    }
    const float dir = img.fillClockwise ? -1.f : 1.f;
    // Steps grow with the fill so each covers about 1/64 of the sweep: f = 0.25 gives 16. Very
    // small fills still get two.
    const int steps = std::max(2, static_cast<int>(64 * f));
    // uv follows the position in the rect, so the texture stays in place while the fill moves; an
    // empty side yields 0 instead of a division by zero.
    auto uvOf = [&](Vector2 p) {
        return Vector2{r.width > 0 ? (p.x - r.x) / r.width : 0, r.height > 0 ? (p.y - r.y) / r.height : 0};
    };
    Vector2 prev = RayToEdge(r, centre, start);
    for (int i = 1; i <= steps; ++i) {
        float a = start + dir * sweep * f * i / steps;
        Vector2 next = RayToEdge(r, centre, a);
        const Vector3 p[3] = {ToWorld(rt, centre.x, centre.y), ToWorld(rt, prev.x, prev.y), ToWorld(rt, next.x, next.y)};
        const Vector2 t[3] = {uvOf(centre), uvOf(prev), uvOf(next)};
        const Color c[3] = {color, color, color};
        b.AddTriangle(p, t, c);
        prev = next;
    }
}

// Relies on DrawImage having checked that the sprite exists and has a positive size, as both are
// used here unchecked.
void UiRenderer::DrawTiled(const Image& img, RectTransform& rt, const Rect& r) {
    // The sprite at its own size (sprite pixels at 100 per unit are canvas units), repeated from
    // the rect's lower left; the last row and column are cut, not squeezed.
    const auto* sprite = dynamic_cast<const Sprite*>(img.activeSprite().get());
    // At 50 pixels per unit the factor is 2, so a 64 pixel sprite makes tiles 128 wide. A value of
    // zero or less counts as 100.
    const float unit = 100.f / (sprite->pixelsPerUnit > 0 ? sprite->pixelsPerUnit : 100.f);
    const float tw = sprite->size.x * unit, th = sprite->size.y * unit;
    constexpr float kMaxTiles = 4096;  // a tiny sprite on a huge rect stretches instead
    QuadBatch& b = scene_.batch();
    const Color color = img.drawnColor();
    auto quad = [&](const Rect& q, const Rect& uv) { AddLocalRect(b, rt, q, uv, color); };
    if ((r.width / tw) * (r.height / th) > kMaxTiles) {
        quad(r, Rect(0, 0, 1, 1));
        return;
    }
    // The small slack keeps rounding in the running sum from adding a sliver of an extra row or
    // column.
    for (float y = r.yMin(); y < r.yMax() - 1e-3f; y += th) {
        const float h = std::min(th, r.yMax() - y);
        for (float x = r.xMin(); x < r.xMax() - 1e-3f; x += tw) {
            const float w = std::min(tw, r.xMax() - x);
            // In a 150 wide rect with 64 wide tiles, the third tile is 22 wide and takes u up to
            // 22 / 64, about 0.34.
            quad(Rect(x, y, w, h), Rect(0, 0, w / tw, h / th));
        }
    }
}

// The text's mesh as the UI built it (mesh effects included), each vertex in its own colour
// times the text's tint and the alpha of the CanvasGroups above.
void UiRenderer::DrawText(const Text& text, RectTransform& rt) {
    if (!scene_.font() || text.text.empty()) return;
    Color k = text.tint;
    k.a *= ui::GroupAlpha(text.gameObject());
    if (k.a <= 0) return;
    const VertexHelper& mesh = text.mesh();
    const std::vector<UIVertex>& v = mesh.vertices();
    const std::vector<int>& idx = mesh.indices();
    QuadBatch& b = scene_.batch();
    b.SetTexture(scene_.FontTexture(), TextureMode::Coverage);
    const int n = static_cast<int>(v.size());
    // An incomplete triple at the end of the index list is ignored.
    for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
        Vector3 p[3];
        Vector2 t[3];
        Color c[3];
        bool ok = true;
        for (int j = 0; j < 3; ++j) {
            const int at = idx[i + static_cast<std::size_t>(j)];
            // An index outside the vertex list drops its whole triangle, so mesh effects cannot
            // cause a read out of bounds.
            if (at < 0 || at >= n) {
                ok = false;
                break;
            }
            const UIVertex& u = v[static_cast<std::size_t>(at)];
            // Only x and y are used; ToWorld puts the vertex on the rect's own plane.
            p[j] = ToWorld(rt, u.position.x, u.position.y);
            t[j] = {u.uv0.x, u.uv0.y};
            c[j] = Color(u.color) * k;
        }
        if (ok) b.AddTriangle(p, t, c);
    }
}

// The font's layout for the UI's text meshes: wrapping, alignment, colour tags and best fit.
std::vector<TextGlyph> LayoutWithFont(const Font& font, const Text& text, const Rect& r) {
    TextStyle style;
    style.fontSize = static_cast<float>(std::max(1, text.fontSize));
    style.lineSpacing = text.lineSpacing;
    // The cast needs the text's alignment values to match the numbering Font uses, where 4 is
    // middle centre.
    style.alignment = static_cast<int>(text.alignment);
    style.richText = text.supportRichText;
    style.color = text.color;
    if (text.resizeTextForBestFit) {
        // Shrink until the text fits the rect (down to 1 pixel).
        while (style.fontSize > 1) {
            // Fit is judged by height, with half a unit of slack: both the measured size and the
            // actual glyph extents must stay within the rect. Each failed try costs a full layout,
            // so going from 40 down to 20 takes 21 of them, plus the final one below.
            Vector2 size = font.Measure(text.text, style);
            auto quads = font.Layout(text.text, r, style);
            // Starting each bound at the opposite edge means text without glyphs passes the extent
            // test.
            float top = r.yMin(), bottom = r.yMax();
            for (auto& q : quads) top = std::max(top, q.rect.yMax()), bottom = std::min(bottom, q.rect.yMin());
            if (bottom >= r.yMin() - 0.5f && top <= r.yMax() + 0.5f && size.y <= r.height + 0.5f) break;
            style.fontSize -= 1;
        }
    }
    std::vector<TextGlyph> out;
    for (const GlyphQuad& g : font.Layout(text.text, r, style)) {
        TextGlyph glyph;
        glyph.rect = g.rect;
        glyph.uvTopLeft = g.uvTopLeft;
        glyph.uvBottomRight = g.uvBottomRight;
        glyph.color = g.color;
        out.push_back(glyph);
    }
    return out;
}

}  // namespace engine::render
