#pragma once
// GpuMesh: MeshData uploaded to a vertex array (positions, normals, uvs interleaved; 32-bit
// indices). Needs a current GL context for its whole life.
#include "engine/render/gl.h"
#include "engine/render/mesh_data.h"

namespace engine::render {

class GpuMesh {
public:
    explicit GpuMesh(MeshData data);
    ~GpuMesh();
    GpuMesh(const GpuMesh&) = delete;
    GpuMesh& operator=(const GpuMesh&) = delete;

    void Draw() const;
    // Draws `count` indices from index `first` (a range of the index buffer).
    void DrawRange(GLsizei first, GLsizei count) const;
    GLsizei indexCount() const { return count_; }

private:
    GLuint vao_ = 0, vbo_ = 0, ebo_ = 0;
    GLsizei count_ = 0;
};

}  // namespace engine::render
