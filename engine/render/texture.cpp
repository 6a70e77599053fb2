/*
 * Uploads pixels as GL textures and caches them by file path. The image constructor flips its rows
 * while the coverage constructor keeps them as given, so v runs up the picture in one and down it
 * in the other. Texture calls, destruction included, need the GL context current.
 */
#include "engine/render/texture.h"

#include <algorithm>
#include <vector>

namespace engine::render {

Texture::Texture(const Bitmap& image, bool smooth) : width_(image.width), height_(image.height) {
    // GL's first row is the bottom one: flip so uv (0, 0) is the picture's bottom-left corner.
    std::vector<uint8_t> flipped(image.rgba.size());
    const size_t row = static_cast<size_t>(width_) * 4;
    // With height 4, row 0 of the upload is row 3 of the image.
    for (int y = 0; y < height_; ++y)
        std::copy_n(&image.rgba[static_cast<size_t>(height_ - 1 - y) * row], row, &flipped[static_cast<size_t>(y) * row]);
    glGenTextures(1, &id_);
    glBindTexture(GL_TEXTURE_2D, id_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    GLint filter = smooth ? GL_LINEAR : GL_NEAREST;
    // The mipmaps are built from level 0, so this has to follow the upload; the trilinear filter
    // set next needs them.
    if (smooth) glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, smooth ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

Texture::Texture(int width, int height, const uint8_t* coverage) : width_(width), height_(height) {
    glGenTextures(1, &id_);
    glBindTexture(GL_TEXTURE_2D, id_);
    // GL assumes rows padded to 4 bytes by default; a 5-pixel coverage row would be read as 8
    // bytes and skew the picture.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, coverage);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

Texture::~Texture() { glDeleteTextures(1, &id_); }

void Texture::Bind(int unit) const {
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, id_);
}

void Texture::SetRepeat(bool repeat) const {
    Bind(0);
    // Wrap mode is stored in the texture object, so repeat_ can mirror it and save the GL calls.
    // It starts false to match the clamp set by the constructors. The bind above happens either
    // way, as callers may rely on it.
    if (repeat == repeat_) return;
    GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    repeat_ = repeat;
}

std::shared_ptr<Texture> TextureCache::Get(const std::filesystem::path& file) {
    std::string key = file.string();
    auto it = textures_.find(key);
    if (it != textures_.end()) return it->second;
    std::shared_ptr<Texture> tex;
    std::error_code ec;
    // The error_code overload reports a bad path as false instead of throwing. tex then stays null
    // and is cached like a hit until Clear.
    if (std::filesystem::is_regular_file(file, ec))
        if (auto img = LoadImageFile(file)) tex = std::make_shared<Texture>(*img);
    textures_.emplace(std::move(key), tex);
    return tex;
}

}  // namespace engine::render
