#pragma once
// BaseMeshEffect: a component beside a graphic (a Text) that rewrites the graphic's mesh on every
// rebuild. The graphic builds its vertices, then calls ModifyMesh of each effect on its object
// in component order; effects that are not active and enabled are skipped. Enabling, disabling
// or destroying an effect marks the graphic's mesh for a rebuild, so the change shows at once.
// Main thread only.
#include "engine/core/component.h"
#include "engine/ui/vertex_helper.h"

namespace engine {

class Graphic;

class BaseMeshEffect : public Component {
public:
    // The graphic on the same object (null when there is none).
    Graphic* graphic() const;
    // Enabled on an active object.
    bool IsActive() const { return isActiveAndEnabled(); }
    // Rewrites the mesh under construction; called by the graphic during a rebuild.
    virtual void ModifyMesh(VertexHelper& vh) = 0;
    // Marks the graphic's mesh stale (after changing an effect's settings from code).
    void SetGraphicDirty() const;

    void OnEnable() override { SetGraphicDirty(); }
    void OnDisable() override { SetGraphicDirty(); }

    static void Reflect(ClassBuilder<BaseMeshEffect>& c);
};

}  // namespace engine
