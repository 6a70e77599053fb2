/*
 * Collects coloured triangles as plain vertices and sends them to GL in one draw call per run of
 * equal state. The setters flush before changing texture, mode or scissor, so pending vertices are
 * drawn with the state they were added under. Program and texture are held as raw pointers and
 * used in Flush, so both must stay alive until then. Begin comes before the Add calls, and Flush
 * or End after them.
 */
#include "engine/render/quad_batch.h"

#include "engine/render/texture.h"

namespace engine::render {

QuadBatch::QuadBatch() {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Nine floats make 36 bytes; uv starts at byte 12 and colour at byte 20.
    const GLsizei stride = sizeof(Vertex);
    glEnableVertexAttribArray(kAttribPosition);
    glVertexAttribPointer(kAttribPosition, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(kAttribUv);
    glVertexAttribPointer(kAttribUv, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(kAttribColor);
    glVertexAttribPointer(kAttribColor, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(5 * sizeof(float)));
    glBindVertexArray(0);
}

QuadBatch::~QuadBatch() {
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
}

void QuadBatch::Begin(ShaderProgram* program, const Matrix4x4& viewProj) {
    // Pending vertices belong to the previous program and matrix, so they go out first.
    Flush();
    program_ = program;
    program_->Use();
    glUniformMatrix4fv(program_->Uniform("uViewProj"), 1, GL_FALSE, viewProj.data());
    glUniform1i(program_->Uniform("uTexture"), 0);
}

void QuadBatch::SetTexture(const Texture* texture, TextureMode mode) {
    // Without a texture the mode is normalised, so untextured calls with different modes still
    // share a batch.
    if (!texture) mode = TextureMode::None;
    if (texture == texture_ && mode == mode_) return;
    Flush();
    texture_ = texture;
    mode_ = mode;
}

void QuadBatch::SetScissor(std::optional<ScissorRect> scissor) {
    if (scissor == scissor_) return;
    Flush();
    scissor_ = scissor;
}

void QuadBatch::Push(const Vector3& p, const Vector2& uv, const Color& c) {
    vertices_.push_back({p.x, p.y, p.z, uv.x, uv.y, c.r, c.g, c.b, c.a});
}

void QuadBatch::AddQuad(const Vector3 p[4], const Vector2 uv[4], const Color& color) {
    const Color c[4] = {color, color, color, color};
    AddQuad(p, uv, c);
}

void QuadBatch::AddQuad(const Vector3 p[4], const Vector2 uv[4], const Color c[4]) {
    // There is no index buffer, so corners 0 and 2 are repeated: six vertices per quad.
    for (int i : {0, 1, 2, 0, 2, 3}) Push(p[i], uv[i], c[i]);
}

void QuadBatch::AddTriangle(const Vector3 p[3], const Vector2 uv[3], const Color c[3]) {
    for (int i = 0; i < 3; ++i) Push(p[i], uv[i], c[i]);
}

void QuadBatch::AddRect(const Rect& r, const Color& color, const Rect& uv) {
    const Vector3 p[4] = {{r.xMin(), r.yMin(), 0}, {r.xMax(), r.yMin(), 0}, {r.xMax(), r.yMax(), 0}, {r.xMin(), r.yMax(), 0}};
    const Vector2 t[4] = {{uv.xMin(), uv.yMin()}, {uv.xMax(), uv.yMin()}, {uv.xMax(), uv.yMax()}, {uv.xMin(), uv.yMax()}};
    AddQuad(p, t, color);
}

void QuadBatch::Flush() {
    if (vertices_.empty() || !program_) {
        // Vertices added before a program is set are discarded.
        vertices_.clear();
        return;
    }
    // Other drawing may have switched programs since Begin, and glUniform writes to the current
    // one.
    program_->Use();
    glUniform1i(program_->Uniform("uTextureMode"), static_cast<int>(mode_));
    if (texture_) texture_->Bind(0);
    if (scissor_) {
        glEnable(GL_SCISSOR_TEST);
        // glScissor rejects negative sizes, so they become 0, which clips everything away.
        glScissor(scissor_->x, scissor_->y, scissor_->width > 0 ? scissor_->width : 0,
                  scissor_->height > 0 ? scissor_->height : 0);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
    glBindVertexArray(0);
    // Left on, the scissor would also clip later clears and draws elsewhere.
    glDisable(GL_SCISSOR_TEST);
    ++drawCalls_;
    vertices_.clear();
}

}  // namespace engine::render
