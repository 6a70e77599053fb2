#pragma once
// Renderers hold what the window draws; headless they only keep state that tests read.
// Renderer is the shared base: materials (shared or a renderer's own copy) and sort order.
// The component's enabled flag is whether it draws.
#include "engine/core/component.h"
#include "engine/view/material.h"
#include "engine/view/mesh.h"
#include "engine/view/sprite.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Renderer : public Component {
public:
    std::vector<std::shared_ptr<Material>> sharedMaterials;
    int sortingOrder = 0;
    std::string sortingLayerName = "Default";

    std::shared_ptr<Material> sharedMaterial() const;
    void SetSharedMaterial(std::shared_ptr<Material> m);  // replaces slot 0
    // This renderer's own copy of slot 0, made on first use (changing it leaves the shared
    // asset and other renderers alone).
    std::shared_ptr<Material> material();
    void SetMaterial(std::shared_ptr<Material> m);
    // Own copies of every slot.
    std::vector<std::shared_ptr<Material>> materials();

    // Own copies still alive that this renderer keeps track of (copies nobody holds any more are
    // dropped whenever a copy is made or set).
    std::size_t ownCopyCount() const;

    static void Reflect(ClassBuilder<Renderer>& c);

private:
    std::shared_ptr<Material> OwnCopy(std::size_t slot);
    void PruneCopies();
    std::vector<std::weak_ptr<Material>> instances_;  // copies this renderer made (weak: no address reuse)
    bool Owns(const std::shared_ptr<Material>& m) const;
};

// Draws a built-in primitive or a mesh asset.
class MeshRenderer : public Renderer {
public:
    PrimitiveType primitive = PrimitiveType::None;
    std::shared_ptr<Mesh> mesh;  // used when primitive is None
    bool castShadows = true;
    bool receiveShadows = true;

    static void Reflect(ClassBuilder<MeshRenderer>& c);
};

class SpriteRenderer : public Renderer {
public:
    std::shared_ptr<Sprite> sprite;
    Color color = Color::white();
    bool flipX = false;
    bool flipY = false;

    static void Reflect(ClassBuilder<SpriteRenderer>& c);
};

}  // namespace engine
