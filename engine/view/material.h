#pragma once
// Material: how a renderer draws (colour, texture name and tiling, shader name, and named
// colours and numbers a shader may read, such as a sky gradient's). Assets loaded from .mat are
// shared by every renderer that uses them; Renderer::material() gives a renderer its own copy,
// so changing it leaves the shared asset alone.
#include "engine/core/math/math.h"
#include "engine/core/value.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace engine {

class Material : public Asset {
public:
    static constexpr const char* kKind = "material";
    const char* kind() const override { return kKind; }

    std::string name;
    Color color = Color::white();
    std::string mainTexture;  // texture (sprite) resource path; empty for none
    Vector2 textureScale{1, 1};   // the texture repeats this many times across the mesh's uv 0..1
    Vector2 textureOffset{0, 0};  // added to the uv after the scale (in texture widths)
    std::string shader = "Standard";
    // Shader properties by name: "Skybox/Gradient" reads the colours "top", "horizon" and
    // "bottom" and the number "exponent" (how fast the horizon colour gives way to the top).
    std::map<std::string, Color> colors;
    std::map<std::string, float> floats;
    bool isInstance = false;  // a renderer's own copy

    Color GetColor(const std::string& property, Color fallback) const;
    float GetFloat(const std::string& property, float fallback) const;

    // A copy named "<name> (Instance)".
    std::shared_ptr<Material> Instantiate() const;

    // {"color"?: [r,g,b,a] | "#RRGGBB", "texture"?: path, "tiling"?: [x, y], "offset"?: [x, y],
    //  "shader"?: name, "colors"?: {name: colour}, "floats"?: {name: number}}; throws LoadError.
    static std::shared_ptr<Material> FromFile(const std::filesystem::path& file);
    static std::shared_ptr<Material> Create(std::string name, Color color = Color::white());
};

}  // namespace engine
