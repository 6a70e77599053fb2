/*
 * Manages a renderer's material slots. Shared materials and the renderer's own copies sit in the
 * same array, sharedMaterials; instances_ notes by weak pointer which materials are its own.
 * Asking for a material goes through OwnCopy, which puts a copy into the slot once and then
 * returns that copy.
 */
#include "engine/view/renderer.h"

#include <algorithm>

namespace engine {

std::shared_ptr<Material> Renderer::sharedMaterial() const {
    return sharedMaterials.empty() ? nullptr : sharedMaterials.front();
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
    if (sharedMaterials.empty()) sharedMaterials.push_back(std::move(m));
    else sharedMaterials.front() = std::move(m);
}

// After a call on a slot holding M, the slot itself holds a copy of M, so for slot 0
// sharedMaterial() returns the copy as well, and a second call makes no other. An empty slot gets
// an instance of a default material.
std::shared_ptr<Material> Renderer::OwnCopy(std::size_t slot) {
    // Grown before the reference below is taken, since a resize may move the elements.
    if (slot >= sharedMaterials.size()) sharedMaterials.resize(slot + 1);
    auto& m = sharedMaterials[slot];
    if (m && Owns(m)) return m;
    m = m ? m->Instantiate() : Material::Create("Default-Material")->Instantiate();
    PruneCopies();
    instances_.push_back(m);
    return m;
}

void Renderer::PruneCopies() {
    instances_.erase(std::remove_if(instances_.begin(), instances_.end(), [](const auto& w) { return w.expired(); }),
                     instances_.end());
}

bool Renderer::Owns(const std::shared_ptr<Material>& m) const {
    // Compared by owner, without locking each copy: a live m never shares an expired one's.
    for (const auto& w : instances_)
        if (!w.owner_before(m) && !m.owner_before(w) && !w.expired()) return true;
    return false;
}

std::shared_ptr<Material> Renderer::material() { return OwnCopy(0); }

std::size_t Renderer::ownCopyCount() const { return instances_.size(); }

void Renderer::SetMaterial(std::shared_ptr<Material> m) {
    // Replaces the slot first, so that a copy held by nothing else has expired when PruneCopies
    // runs; m is passed by copy because it is used again below.
    SetSharedMaterial(m);
    // Assigned through material: it is this renderer's own. Listed once, and copies no longer
    // held go, so a material set every frame (a fade) keeps the list short.
    PruneCopies();
    if (m && !Owns(m)) instances_.push_back(m);
}

std::vector<std::shared_ptr<Material>> Renderer::materials() {
    for (std::size_t i = 0; i < sharedMaterials.size(); ++i) OwnCopy(i);
    return sharedMaterials;
}

// Reading the material property makes the own copy, while reading sharedMaterial leaves the slot
// as it is.
void Renderer::Reflect(ClassBuilder<Renderer>& c) {
    c.base<Component>()
        .field("sharedMaterials", &Renderer::sharedMaterials)
        .field("sortingOrder", &Renderer::sortingOrder)
        .field("sortingLayerName", &Renderer::sortingLayerName)
        .property("sharedMaterial", &Renderer::sharedMaterial, &Renderer::SetSharedMaterial)
        .property("material", &Renderer::material, &Renderer::SetMaterial);
}

void MeshRenderer::Reflect(ClassBuilder<MeshRenderer>& c) {
    c.base<Renderer>()
        .field("primitive", &MeshRenderer::primitive)
        .field("mesh", &MeshRenderer::mesh)
        .field("castShadows", &MeshRenderer::castShadows)
        .field("receiveShadows", &MeshRenderer::receiveShadows);
}

void SpriteRenderer::Reflect(ClassBuilder<SpriteRenderer>& c) {
    c.base<Renderer>()
        .field("sprite", &SpriteRenderer::sprite)
        .field("color", &SpriteRenderer::color)
        .field("flipX", &SpriteRenderer::flipX)
        .field("flipY", &SpriteRenderer::flipY);
}

}  // namespace engine
