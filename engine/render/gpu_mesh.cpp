/*
 * Interleaves mesh data into one static vertex buffer with an index buffer beside it and draws it
 * as triangles. The constructor does the whole upload and records the layout in the vertex array,
 * so a draw call has just that one object to bind.
 */
#include "engine/render/gpu_mesh.h"

#include "engine/render/shader.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine::render {

GpuMesh::GpuMesh(MeshData data) {
    // Works on the by-value copy. The loop below reads a normal and a uv for each position, so the
    // counts must agree first.
    data.Repair();
    std::vector<float> v;
    v.reserve(data.positions.size() * 8);
    for (size_t i = 0; i < data.positions.size(); ++i) {
        const Vector3 &p = data.positions[i], &n = data.normals[i];
        const Vector2& t = data.uvs[i];
        v.insert(v.end(), {p.x, p.y, p.z, n.x, n.y, n.z, t.x, t.y});
    }
    count_ = static_cast<GLsizei>(data.indices.size());
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ebo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(), GL_STATIC_DRAW);
    // This binding is stored in the bound vertex array, which is why the draw calls need not bind
    // the index buffer.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    const GLsizei stride = 8 * sizeof(float);
    glEnableVertexAttribArray(kAttribPosition);
    glVertexAttribPointer(kAttribPosition, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(kAttribNormal);
    glVertexAttribPointer(kAttribNormal, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(kAttribUv);
    glVertexAttribPointer(kAttribUv, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    glBindVertexArray(0);
}

GpuMesh::~GpuMesh() {
    glDeleteBuffers(1, &ebo_);
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
}

void GpuMesh::Draw() const {
    if (count_ == 0) return;
    glBindVertexArray(vao_);
    glDrawElements(GL_TRIANGLES, count_, GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
}

void GpuMesh::DrawRange(GLsizei first, GLsizei count) const {
    // A range past the end is dropped whole, not shortened: first 3 with count 6 of 6 indices
    // draws nothing.
    if (count <= 0 || first < 0 || first + count > count_) return;
    glBindVertexArray(vao_);
    // The offset is in bytes: index 6 starts at 24.
    glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, reinterpret_cast<void*>(static_cast<uintptr_t>(first) * sizeof(uint32_t)));
    glBindVertexArray(0);
}

}  // namespace engine::render
