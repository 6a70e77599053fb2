#pragma once
// Texture: an RGBA or single-channel GL texture; TextureCache keeps one per image file and
// remembers files that failed so a missing picture costs one warning, not one per frame.
#include "engine/render/gl.h"
#include "engine/render/image.h"

#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>

namespace engine::render {

class Texture {
public:
    // RGBA8 from an image (top row first; uploaded so uv (0, 0) is the bottom left), with
    // mipmaps when smooth, so a tiled floor does not shimmer in the distance.
    explicit Texture(const Bitmap& image, bool smooth = true);
    // One byte per pixel (text coverage), rows top first as given.
    Texture(int width, int height, const uint8_t* coverage);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    void Bind(int unit = 0) const;
    // Repeat past uv 0..1 (tiled materials) or clamp to the edge (UI, sprites); binds the texture.
    void SetRepeat(bool repeat) const;
    int width() const { return width_; }
    int height() const { return height_; }

private:
    GLuint id_ = 0;
    int width_ = 0, height_ = 0;
    mutable bool repeat_ = false;
};

class TextureCache {
public:
    // The texture of a file; null (cached as missing) when it does not exist or does not decode.
    std::shared_ptr<Texture> Get(const std::filesystem::path& file);
    void Clear() { textures_.clear(); }

private:
    std::unordered_map<std::string, std::shared_ptr<Texture>> textures_;
};

}  // namespace engine::render
