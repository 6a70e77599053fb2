#pragma once
// Material: how a renderer draws (colour, texture name, shader name). Assets loaded from .mat
// are shared by every renderer that uses them; Renderer::material() gives a renderer its own
// copy, so changing it leaves the shared asset alone.
#include "engine/core/math/math.h"
#include "engine/core/value.h"

#include <filesystem>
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
    std::string shader = "Standard";
    bool isInstance = false;  // a renderer's own copy

    // A copy named "<name> (Instance)".
    std::shared_ptr<Material> Instantiate() const;

    // {"color"?: [r,g,b,a] | "#RRGGBB", "texture"?: path, "shader"?: name}; throws LoadError.
    static std::shared_ptr<Material> FromFile(const std::filesystem::path& file);
    static std::shared_ptr<Material> Create(std::string name, Color color = Color::white());
};

}  // namespace engine
