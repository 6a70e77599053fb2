/*
 * Works out where a skinned mesh's vertices go: BoneMatrix gives the matrix of one bone and falls
 * back to the anchor's.
 */
#include "engine/view/skinned_mesh_renderer.h"

#include "engine/core/transform.h"

namespace engine {

Transform* SkinnedMeshRenderer::anchor() const { return rootBone ? rootBone.get() : transform(); }

Matrix4x4 SkinnedMeshRenderer::BoneMatrix(int index) const {
    // A negative index, an index of 3 with three bones, or an unset bone all count as missing.
    const bool hasBone = index >= 0 && index < static_cast<int>(bones.size()) && bones[static_cast<std::size_t>(index)];
    const bool hasPose = mesh && index >= 0 && index < static_cast<int>(mesh->bindposes.size());
    if (!hasBone || !hasPose) return anchor()->localToWorldMatrix();
    // The bind pose is applied to a vertex first, then the bone's world matrix, so the order of
    // the factors matters.
    return bones[static_cast<std::size_t>(index)]->localToWorldMatrix() * mesh->bindposes[static_cast<std::size_t>(index)];
}

void SkinnedMeshRenderer::Reflect(ClassBuilder<SkinnedMeshRenderer>& c) {
    c.base<Renderer>()
        .field("mesh", &SkinnedMeshRenderer::mesh)
        .field("rootBone", &SkinnedMeshRenderer::rootBone)
        .field("bones", &SkinnedMeshRenderer::bones);
}

}  // namespace engine
