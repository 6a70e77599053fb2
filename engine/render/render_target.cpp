/*
 * Owns one framebuffer with a colour and a depth-stencil renderbuffer, created by Resize and
 * dropped by Release. A zero fbo_ marks the empty state, so Resize must succeed before the target
 * is bound, blitted or read. The GL context must be current for these calls, the destructor
 * included.
 */
#include "engine/render/render_target.h"

#include "engine/log/log.h"

#include <algorithm>

namespace engine::render {

RenderTarget::~RenderTarget() { Release(); }

void RenderTarget::Release() {
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    if (color_) glDeleteRenderbuffers(1, &color_);
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    // Zeroed names make a second Release harmless and force the next Resize to build again, even
    // at the same size.
    fbo_ = color_ = depth_ = 0;
}

bool RenderTarget::Resize(int width, int height) {
    // A zero-sized attachment makes a framebuffer incomplete, so 0 x 0 becomes 1 x 1.
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (fbo_ && width == width_ && height == height_) return true;
    Release();
    width_ = width;
    height_ = height;
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glGenRenderbuffers(1, &color_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // Unbound before the status is tested, so the failure path leaves framebuffer 0 bound too.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        Log::Error("RenderTarget.Resize: framebuffer {0} x {1} is incomplete (status {2:#x})", width, height, status);
        Release();
        return false;
    }
    return true;
}

void RenderTarget::Bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, width_, height_);
}

void RenderTarget::BlitToDefault(int windowWidth, int windowHeight) const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Only colour is copied. Equal sizes copy pixel for pixel; different sizes would scale to the
    // nearest pixel.
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

Bitmap RenderTarget::ReadPixels() const {
    Bitmap img;
    if (!fbo_) return img;
    img.width = width_;
    img.height = height_;
    std::vector<uint8_t> raw(static_cast<size_t>(width_) * height_ * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    // Rows are packed without padding, as the buffer size above assumes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL reads bottom row first; images keep the top row first.
    img.rgba.resize(raw.size());
    const size_t row = static_cast<size_t>(width_) * 4;
    // With a height of 3, output row 0 comes from raw row 2, row 1 from row 1 and row 2 from row
    // 0.
    for (int y = 0; y < height_; ++y)
        std::copy_n(&raw[static_cast<size_t>(height_ - 1 - y) * row], row, &img.rgba[static_cast<size_t>(y) * row]);
    return img;
}

}  // namespace engine::render
