#pragma once
// SkinnedMeshRenderer: draws a mesh whose vertices follow bones. The skin is rigid (Mesh:
// every vertex follows one bone with weight 1), which is what a figure of solid parts needs:
// an arm's vertices turn with the arm's transform. The material array (`sharedMaterials`, one
// entry per submesh of the mesh) is read and written whole by those who dress the figure.
// Headless it holds state; the window draws it.
#include "engine/core/object.h"
#include "engine/view/renderer.h"

#include <memory>
#include <vector>

namespace engine {

class Transform;

class SkinnedMeshRenderer : public Renderer {
public:
    std::shared_ptr<Mesh> mesh;
    // Anchors a mesh that has no skin (or a bone that is missing); null: this object.
    Ref<Transform> rootBone;
    // The transforms the mesh's bone indices name, in order.
    std::vector<Ref<Transform>> bones;

    // World matrix for the vertices of bone `index`: the bone's localToWorld times the mesh's
    // bind pose of that bone. A bone without a transform or bind pose uses the anchor's matrix.
    Matrix4x4 BoneMatrix(int index) const;
    // The anchor: rootBone when set and alive, else this object's transform.
    Transform* anchor() const;

    static void Reflect(ClassBuilder<SkinnedMeshRenderer>& c);
};

}  // namespace engine
