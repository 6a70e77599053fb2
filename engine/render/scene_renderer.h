#pragma once
// SceneRenderer: draws what the view and UI components of the current runtime hold into the
// bound framebuffer: every enabled camera by depth (clear, sky, lit meshes, fog, sprites, lines,
// trails, particles), then the UI canvases on top. Needs a current GL 3.3 context.
#include "engine/core/math/math.h"
#include "engine/render/font.h"
#include "engine/render/gpu_mesh.h"
#include "engine/render/quad_batch.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {
class Camera;
class Mesh;
class Sprite;
class Asset;
}  // namespace engine

namespace engine::render {

struct FrameStats {
    int cameras = 0;
    int meshes = 0;       // mesh renderers drawn (a skinned one counts once)
    int uiGraphics = 0;   // images and texts drawn
    int drawCalls = 0;
};

class UiRenderer;

class SceneRenderer {
public:
    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Compiles the shaders; false when the context cannot run them.
    bool Init();
    // Draws one frame of the current runtime at this framebuffer size (pixels).
    void Render(int width, int height);
    const FrameStats& stats() const { return stats_; }

    // The texture of a sprite or material texture path; null when it has no readable image.
    const Texture* TextureOf(const Sprite* sprite);
    const Texture* TextureForResource(const std::string& resourcePath);
    const Texture* FontTexture();
    std::shared_ptr<Font> font() const { return font_; }
    ShaderProgram& unlit() { return unlit_; }
    QuadBatch& batch() { return *batch_; }

private:
    void DrawCamera(Camera& cam, int width, int height);
    void ClearFor(Camera& cam, const Matrix4x4& viewProj);
    void DrawSky(const Matrix4x4& viewProj);
    const GpuMesh* MeshFor(int primitive, const std::shared_ptr<Mesh>& mesh);
    // A skinned mesh on the GPU with its index ranges grouped by material slot and bone.
    struct SkinRange {
        int slot = 0, bone = -1;
        GLsizei first = 0, count = 0;
    };
    struct SkinnedEntry {
        std::weak_ptr<const Mesh> owner;
        size_t vertices = 0, triangles = 0;
        std::unique_ptr<GpuMesh> gpu;
        std::vector<SkinRange> ranges;
    };
    const SkinnedEntry* SkinnedFor(const std::shared_ptr<Mesh>& mesh);

    ShaderProgram lit_, unlit_, sky_;
    std::unique_ptr<QuadBatch> batch_;
    std::unique_ptr<UiRenderer> ui_;
    TextureCache textures_;
    std::unordered_map<int, std::unique_ptr<GpuMesh>> primitives_;
    struct MeshEntry {
        std::weak_ptr<const Mesh> owner;
        size_t vertices = 0, triangles = 0;
        std::unique_ptr<GpuMesh> gpu;
    };
    std::unordered_map<const Mesh*, MeshEntry> meshes_;
    std::unordered_map<const Mesh*, SkinnedEntry> skinned_;
    std::shared_ptr<Font> font_;
    std::unique_ptr<Texture> fontTexture_;
    FrameStats stats_;
};

}  // namespace engine::render
