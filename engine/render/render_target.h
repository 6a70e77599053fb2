#pragma once
// RenderTarget: an offscreen framebuffer (RGBA8 colour, 24-bit depth, 8-bit stencil). Every
// frame draws here first, then the window shows it; screenshots read it back, so they do not
// depend on whether the window is visible.
#include "engine/render/gl.h"
#include "engine/render/image.h"

namespace engine::render {

class RenderTarget {
public:
    RenderTarget() = default;
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    // (Re)creates the buffers when the size changed; false when GL refuses the framebuffer.
    bool Resize(int width, int height);
    void Bind() const;
    int width() const { return width_; }
    int height() const { return height_; }
    // Copies the colour into the window's framebuffer (0) at the same size.
    void BlitToDefault(int windowWidth, int windowHeight) const;
    // The colour pixels, top row first.
    Bitmap ReadPixels() const;

private:
    void Release();
    GLuint fbo_ = 0, color_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0;
};

}  // namespace engine::render
