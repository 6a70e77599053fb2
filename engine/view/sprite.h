#pragma once
// Sprite: a picture the UI and sprite renderers draw. Headless it carries the texture path and
// pixel size; .png files give their size from the header, .sprite stubs from JSON.
#include "engine/core/math/math.h"
#include "engine/core/value.h"

#include <filesystem>
#include <memory>
#include <string>

namespace engine {

class Sprite : public Asset {
public:
    static constexpr const char* kKind = "sprite";
    const char* kind() const override { return kKind; }

    std::string name;
    std::filesystem::path texture;  // the image file (empty for a stub without one)
    Vector2 size;                   // pixels
    Vector2 pivot{0.5f, 0.5f};      // 0..1 of the size
    float pixelsPerUnit = 100;
    Vector4 border;                 // nine-slice borders in pixels: left, bottom, right, top

    // Reads width and height from the PNG header; throws engine::LoadError.
    static std::shared_ptr<Sprite> FromPng(const std::filesystem::path& file);
    // {"size": [w, h], "pivot"?: [x, y], "pixelsPerUnit"?: n, "texture"?: path,
    //  "border"?: [l, b, r, t]}; throws engine::LoadError.
    static std::shared_ptr<Sprite> FromStub(const std::filesystem::path& file);
    static std::shared_ptr<Sprite> Create(std::string name, Vector2 sizePixels);
};

}  // namespace engine
