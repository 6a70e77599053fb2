#pragma once
// QuadBatch: unlit coloured (optionally textured) triangles gathered and drawn in as few calls as
// the texture and scissor changes allow. UI, text, sprites, lines, trails and particles all go
// through it, in the order they are added.
#include "engine/core/math/math.h"
#include "engine/render/gl.h"
#include "engine/render/shader.h"

#include <optional>
#include <vector>

namespace engine::render {

class Texture;

enum class TextureMode { None = 0, Rgba = 1, Coverage = 2 };

struct ScissorRect {
    int x = 0, y = 0, width = 0, height = 0;  // framebuffer pixels, origin bottom left
    bool operator==(const ScissorRect&) const = default;
};

class QuadBatch {
public:
    QuadBatch();
    ~QuadBatch();
    QuadBatch(const QuadBatch&) = delete;
    QuadBatch& operator=(const QuadBatch&) = delete;

    // Starts a run of drawing with this projection (the program must be valid).
    void Begin(ShaderProgram* program, const Matrix4x4& viewProj);
    // Changing the texture or scissor flushes what came before.
    void SetTexture(const Texture* texture, TextureMode mode);
    void SetScissor(std::optional<ScissorRect> scissor);
    // Corners in order around the quad; uvs likewise.
    void AddQuad(const Vector3 p[4], const Vector2 uv[4], const Color& color);
    void AddQuad(const Vector3 p[4], const Vector2 uv[4], const Color c[4]);
    void AddTriangle(const Vector3 p[3], const Vector2 uv[3], const Color c[3]);
    // Axis-aligned rectangle in the z = 0 plane with uv 0..1.
    void AddRect(const Rect& r, const Color& color, const Rect& uv = Rect(0, 0, 1, 1));
    void Flush();
    void End() { Flush(); }

    int drawCalls() const { return drawCalls_; }
    void ResetStats() { drawCalls_ = 0; }

private:
    struct Vertex {
        float x, y, z, u, v, r, g, b, a;
    };
    void Push(const Vector3& p, const Vector2& uv, const Color& c);

    GLuint vao_ = 0, vbo_ = 0;
    ShaderProgram* program_ = nullptr;
    const Texture* texture_ = nullptr;
    TextureMode mode_ = TextureMode::None;
    std::optional<ScissorRect> scissor_;
    std::vector<Vertex> vertices_;
    int drawCalls_ = 0;
};

}  // namespace engine::render
