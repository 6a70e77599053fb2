/*
 * Draws the scene through each camera in depth order, then the UI on top, into whichever
 * framebuffer is bound. For a camera, DrawCamera clears, gathers the visible components, draws
 * opaque and skinned meshes, then see-through meshes from far to near, and last sends decals,
 * sprites, lines, trails and particles through one quad batch. GPU copies of meshes are built on
 * first use and kept in maps on the renderer. Init must succeed before Render, because it creates
 * the shaders, the batch and the UI renderer. Depth and blend settings are global GL state that
 * one pass leaves for the next, so the order of the passes matters.
 */
#include "engine/render/scene_renderer.h"

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/log/log.h"
#include "engine/platform/decal.h"
#include "engine/render/scene_lighting.h"
#include "engine/render/ui_renderer.h"
#include "engine/scene/resources.h"
#include "engine/view/camera.h"
#include "engine/view/line_renderer.h"
#include "engine/view/particle_system.h"
#include "engine/view/renderer.h"
#include "engine/view/skinned_mesh_renderer.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace engine::render {

namespace {

// What one frame draws, gathered once and shared by every camera.
struct DrawLists {
    std::vector<MeshRenderer*> meshes;
    std::vector<SkinnedMeshRenderer*> skinned;
    std::vector<DecalProjector*> decals;
    std::vector<SpriteRenderer*> sprites;
    std::vector<LineRenderer*> lines;
    std::vector<TrailRenderer*> trails;
    std::vector<ParticleSystem*> particles;
};

// DrawCamera calls this for each camera. The lists hold raw pointers into the scene, so they are
// good only while no object is destroyed. Layers are not tested here, since they depend on the
// camera; Culled does that at draw time.
DrawLists Gather() {
    DrawLists d;
    Runtime* rt = Runtime::Current();
    if (!rt) return d;
    rt->ForEachObject(false, [&](GameObject* go) {
        // Returning true moves the walk on to the next object.
        if (!go->activeInHierarchy() || go->isDestroying()) return true;
        for (const auto& c : go->components()) {
            Component* comp = c.get();
            // A decal's renderer draws what was projected even while the projector is off.
            if (auto* dp = dynamic_cast<DecalProjector*>(comp)) {
                if (dp->rendererEnabled && dp->material) d.decals.push_back(dp);
                continue;
            }
            if (!comp->isActiveAndEnabled()) continue;
            // A component lands in one list at most: the first type that matches wins.
            if (auto* m = dynamic_cast<MeshRenderer*>(comp)) d.meshes.push_back(m);
            else if (auto* k = dynamic_cast<SkinnedMeshRenderer*>(comp)) d.skinned.push_back(k);
            else if (auto* s = dynamic_cast<SpriteRenderer*>(comp)) d.sprites.push_back(s);
            else if (auto* l = dynamic_cast<LineRenderer*>(comp)) d.lines.push_back(l);
            else if (auto* t = dynamic_cast<TrailRenderer*>(comp)) d.trails.push_back(t);
            else if (auto* p = dynamic_cast<ParticleSystem*>(comp)) d.particles.push_back(p);
        }
        return true;
    });
    return d;
}

// True when the camera must skip the component. Layer 5 tests bit 1 << 5 = 32 of the mask. Layers
// outside 0 to 31 are rejected first, because shifting a 32-bit value by 32 or more is undefined.
bool Culled(const Camera& cam, const Component* c) {
    int layer = c->gameObject()->layer();
    return layer < 0 || layer > 31 || (cam.cullingMask & (1u << layer)) == 0;
}

// White is the neutral factor, so a renderer without a material keeps its own tint unchanged.
Color MaterialColor(const Renderer& r) {
    auto m = r.sharedMaterial();
    return m ? m->color : Color::white();
}

// Normal matrix: the inverse transpose of the model's upper 3x3, column-major for GL.
void NormalMatrix(const Matrix4x4& model, float out[9]) {
    // Normals need the inverse transpose to stay perpendicular under uneven scale: a model scaled
    // by (2, 1, 1) scales the normal's x by 0.5. The result is not unit length.
    Matrix4x4 inv = model.inverse().transpose();
    // Column-major order: row 1 of column 2 goes to out[7].
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) out[c * 3 + r] = inv(r, c);
}

// A camera-facing quad of half sizes (hw, hh) around p.
void Billboard(QuadBatch& b, const Vector3& p, const Vector3& right, const Vector3& up, float hw, float hh,
               const Color& c, const Vector2 uv[4]) {
    // Corners run lower left, lower right, upper right, upper left, the same order as kUnitUv;
    // changing one without the other would turn or mirror the texture.
    const Vector3 q[4] = {p - right * hw - up * hh, p + right * hw - up * hh, p + right * hw + up * hh,
                          p - right * hw + up * hh};
    b.AddQuad(q, uv, c);
}

const Vector2 kUnitUv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

// A ribbon through points that faces the camera, width and colour from start to end.
template <class WidthAt, class ColorAt>
void Ribbon(QuadBatch& b, const std::vector<Vector3>& pts, const Vector3& eye, WidthAt width, ColorAt color) {
    // Besides having no segment to draw, a single point would make the n - 1 divisor below zero.
    if (pts.size() < 2) return;
    const size_t n = pts.size();
    for (size_t i = 0; i + 1 < n; ++i) {
        Vector3 a = pts[i], c = pts[i + 1];
        Vector3 dir = c - a;
        // Points closer than about 1e-6 units give no usable direction, so their segment is left
        // out.
        if (dir.sqrMagnitude() < 1e-12f) continue;
        // The cross product is at right angles to both the segment and the line to the eye, which
        // turns the flat side towards the camera. It vanishes when the segment points straight at
        // the eye; world up is tried next, and world right serves for a vertical segment.
        Vector3 side = Vector3::Cross(dir, eye - (a + c) * 0.5f);
        if (side.sqrMagnitude() < 1e-12f) side = Vector3::Cross(dir, Vector3::up());
        if (side.sqrMagnitude() < 1e-12f) side = Vector3::right();
        side = side.normalized();
        // t advances by point index, not by distance: with 5 points, segment 1 runs from 0.25 to
        // 0.5 however long it is.
        float t0 = static_cast<float>(i) / (n - 1), t1 = static_cast<float>(i + 1) / (n - 1);
        // The callbacks give the full width; half of it goes to each side of the line.
        float w0 = width(t0) * 0.5f, w1 = width(t1) * 0.5f;
        const Vector3 q[4] = {a - side * w0, a + side * w0, c + side * w1, c - side * w1};
        const Color col[4] = {color(t0), color(t0), color(t1), color(t1)};
        const Vector2 uv[4] = {{t0, 0}, {t0, 1}, {t1, 1}, {t1, 0}};
        b.AddQuad(q, uv, col);
    }
}

// Scrambles the bits of an index. Each step can be undone, so different inputs give different
// results, and the same input gives the same result on each frame.
uint32_t Hash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352d;
    x ^= x >> 15;
    x *= 0x846ca68b;
    x ^= x >> 16;
    return x;
}

}  // namespace

SceneRenderer::SceneRenderer() = default;
SceneRenderer::~SceneRenderer() = default;

// A shader that fails to build stops the start before the batch and the UI renderer exist, and
// Render uses both. A missing font is only a warning, since just the texts depend on it.
bool SceneRenderer::Init() {
    if (!lit_.Build("lit", kLitVertexShader, kLitFragmentShader)) return false;
    if (!unlit_.Build("unlit", kUnlitVertexShader, kUnlitFragmentShader)) return false;
    if (!sky_.Build("sky", kSkyVertexShader, kSkyFragmentShader)) return false;
    batch_ = std::make_unique<QuadBatch>();
    ui_ = std::make_unique<UiRenderer>(*this);
    font_ = Font::Default();
    if (!font_) Log::Warn("SceneRenderer.Init: no font at '{0}'; texts draw nothing", Font::kDefaultPath);
    return true;
}

// Null means there is nothing to load: no sprite or an empty path. A relative path is taken from
// the resource root, and unlike in TextureForResource the extension must already be there.
const Texture* SceneRenderer::TextureOf(const Sprite* sprite) {
    if (!sprite || sprite->texture.empty()) return nullptr;
    std::filesystem::path p = sprite->texture;
    if (p.is_relative()) p = Resources::Root() / p;
    return textures_.Get(p).get();
}

// Resource names may omit the extension: "ui/icon" is looked up as ui/icon.png under the resource
// root, while "ui/icon.jpg" keeps its own. An empty name means no texture.
const Texture* SceneRenderer::TextureForResource(const std::string& path) {
    if (path.empty()) return nullptr;
    std::filesystem::path p = path;
    if (p.extension().empty()) p += ".png";
    if (p.is_relative()) p = Resources::Root() / p;
    return textures_.Get(p).get();
}

// The glyph atlas is uploaded on the first request, which needs a current GL context, and reused
// afterwards. Null when Init found no font.
const Texture* SceneRenderer::FontTexture() {
    if (!font_) return nullptr;
    if (!fontTexture_) fontTexture_ = std::make_unique<Texture>(font_->atlasSize(), font_->atlasSize(), font_->atlas().data());
    return fontTexture_.get();
}

// A primitive kind takes precedence over the mesh, and null comes back only when neither is given.
// The renderer keeps ownership, and a later call may rebuild the entry, so callers should use the
// pointer at once and not store it.
const GpuMesh* SceneRenderer::MeshFor(int primitive, const std::shared_ptr<Mesh>& mesh) {
    if (primitive != static_cast<int>(PrimitiveType::None)) {
        auto& slot = primitives_[primitive];
        if (!slot) {
            Primitive kind = Primitive::Cube;
            switch (static_cast<PrimitiveType>(primitive)) {
                case PrimitiveType::Sphere: kind = Primitive::Sphere; break;
                case PrimitiveType::Cylinder: kind = Primitive::Cylinder; break;
                case PrimitiveType::Capsule: kind = Primitive::Capsule; break;
                case PrimitiveType::Plane: kind = Primitive::Plane; break;
                case PrimitiveType::Torus: kind = Primitive::Torus; break;
                // A kind not listed above is drawn as a cube.
                default: kind = Primitive::Cube; break;
            }
            slot = std::make_unique<GpuMesh>(MakePrimitive(kind));
        }
        return slot.get();
    }
    if (!mesh) return nullptr;
    // The key is only an address, which a new mesh can take over after the old one dies; the weak
    // owner tells the two apart without keeping the mesh alive.
    auto& e = meshes_[mesh.get()];
    // Rebuild when the pointer was reused by a new mesh or the geometry changed size.
    if (!e.gpu || e.owner.expired() || e.owner.lock() != mesh || e.vertices != mesh->vertices.size() ||
        e.triangles != mesh->triangles.size()) {
        MeshData d;
        d.positions = mesh->vertices;
        d.normals = mesh->normals;
        d.uvs = mesh->uv;
        // Every negative index becomes the same value, the largest 32-bit one, instead of wrapping
        // to various large numbers.
        for (int i : mesh->triangles) d.indices.push_back(i < 0 ? 0xFFFFFFFFu : static_cast<uint32_t>(i));
        e.owner = mesh;
        e.vertices = mesh->vertices.size();
        e.triangles = mesh->triangles.size();
        e.gpu = std::make_unique<GpuMesh>(std::move(d));
    }
    return e.gpu.get();
}

// Returns a GPU mesh whose index buffer is regrouped so that each range needs one material and one
// bone matrix. The entry is reused while owner and counts match, by the same test as in MeshFor,
// and is rebuilt in place otherwise.
const SceneRenderer::SkinnedEntry* SceneRenderer::SkinnedFor(const std::shared_ptr<Mesh>& mesh) {
    if (!mesh) return nullptr;
    auto& e = skinned_[mesh.get()];
    if (e.gpu && !e.owner.expired() && e.owner.lock() == mesh && e.vertices == mesh->vertices.size() &&
        e.triangles == mesh->triangles.size())
        return &e;
    // Triangles ordered by slot, then by the bone of their first vertex: one draw per group.
    MeshData d;
    d.positions = mesh->vertices;
    d.normals = mesh->normals;
    d.uvs = mesh->uv;
    // A rebuilt entry still carries the ranges of its former index buffer.
    e.ranges.clear();
    for (int slot = 0; slot < mesh->subMeshCount(); ++slot) {
        const std::vector<int>& tris = mesh->SubMeshTriangles(slot);
        // The ordered map makes the groups come out by rising bone number, with -1 first when
        // present, so the draw order is repeatable.
        std::map<int, std::vector<uint32_t>> byBone;
        // A trailing incomplete triangle is dropped: 7 indices give triangles at 0 and 3 only.
        for (std::size_t t = 0; t + 2 < tris.size(); t += 3) {
            const int v = tris[t];
            // The whole triangle follows its first vertex. A vertex past the end of boneIndices
            // puts it in group -1.
            const int bone = v < static_cast<int>(mesh->boneIndices.size()) ? mesh->boneIndices[static_cast<std::size_t>(v)] : -1;
            auto& list = byBone[bone];
            for (int k = 0; k < 3; ++k) list.push_back(static_cast<uint32_t>(tris[t + k]));
        }
        for (auto& [bone, list] : byBone) {
            // The start is the index count so far, so the range must be recorded before its
            // indices are appended. Groups of 6 and 9 indices get starts 0 and 6.
            e.ranges.push_back({slot, bone, static_cast<GLsizei>(d.indices.size()), static_cast<GLsizei>(list.size())});
            d.indices.insert(d.indices.end(), list.begin(), list.end());
        }
    }
    e.owner = mesh;
    e.vertices = mesh->vertices.size();
    e.triangles = mesh->triangles.size();
    e.gpu = std::make_unique<GpuMesh>(std::move(d));
    return &e;
}

// Prepares the target for one camera. Depth and Nothing leave the colours in place, so a camera
// with a higher depth can draw over the picture of an earlier one. The depth clear only works
// while depth writes are on, which DrawCamera restores at its end.
void SceneRenderer::ClearFor(Camera& cam, const Matrix4x4& viewProj) {
    switch (cam.clearFlags) {
        case CameraClearFlags::SolidColor: {
            Color c = cam.backgroundColor;
            glClearColor(c.r, c.g, c.b, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            break;
        }
        case CameraClearFlags::Skybox: {
            Sky sky = CurrentSky(cam.backgroundColor);
            // For a plain sky the horizon equals the sky colour, so this clear is already the
            // finished sky; a gradient is painted over it.
            glClearColor(sky.horizon.r, sky.horizon.g, sky.horizon.b, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            if (sky.gradient) DrawSky(viewProj);
            break;
        }
        case CameraClearFlags::Depth: glClear(GL_DEPTH_BUFFER_BIT); break;
        case CameraClearFlags::Nothing: break;
    }
}

void SceneRenderer::DrawSky(const Matrix4x4& viewProj) {
    // The fallback is never seen: DrawSky runs only for a gradient, and CurrentSky reports one
    // only when a skybox material exists.
    Sky sky = CurrentSky(Color::black());
    // With the depth test off GL writes no depth either, so the cleared depth survives and the
    // scene draws in front. DrawCamera turns the test on again.
    glDisable(GL_DEPTH_TEST);
    sky_.Use();
    // The inverse takes clip-space positions back to world space, which is what colouring by view
    // direction needs.
    glUniformMatrix4fv(sky_.Uniform("uInvViewProj"), 1, GL_FALSE, viewProj.inverse().data());
    glUniform3f(sky_.Uniform("uTop"), sky.top.r, sky.top.g, sky.top.b);
    glUniform3f(sky_.Uniform("uHorizon"), sky.horizon.r, sky.horizon.g, sky.horizon.b);
    glUniform3f(sky_.Uniform("uBottom"), sky.bottom.r, sky.bottom.g, sky.bottom.b);
    glUniform1f(sky_.Uniform("uExponent"), sky.exponent);
    // The batch's vertex layout serves: only positions are read.
    batch_->Begin(&sky_, Matrix4x4::identity());
    batch_->SetTexture(nullptr, TextureMode::None);
    // With the identity matrix these are clip-space corners, so the quad fills the viewport
    // whatever the camera.
    const Vector3 q[4] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    batch_->AddQuad(q, kUnitUv, Color::white());
    batch_->End();
}

void SceneRenderer::Render(int width, int height) {
    stats_ = {};
    // The batch counts its own draw calls, added to stats_ at the end of the frame; mesh draws are
    // counted directly.
    batch_->ResetStats();
    glViewport(0, 0, width, height);
    // Both sides of a surface are drawn; the see-through pass drops back faces with a shader
    // switch instead.
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque target stays opaque: drawing alpha 0.5 over 1
    // gives 0.5 + 1 x 0.5 = 1. With the colour factors it would be 0.25 + 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

    auto cams = Camera::allCameras();
    // Lower depth draws first, so higher ones end up on top; the stable sort keeps cameras of
    // equal depth in their listed order.
    std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    for (Camera* cam : cams) {
        DrawCamera(*cam, width, height);
        ++stats_.cameras;
    }
    // The UI covers the scene whatever depth the cameras left behind.
    glDisable(GL_DEPTH_TEST);
    ui_->Render(width, height, stats_);
    stats_.drawCalls += batch_->drawCalls();
}

// Runs the passes for one camera. Surfaces that write depth come first, so that the blended passes
// after them are hidden correctly behind solid geometry.
void SceneRenderer::DrawCamera(Camera& cam, int width, int height) {
    const Matrix4x4 view = cam.worldToCameraMatrix();
    const Matrix4x4 viewProj = cam.projectionMatrix() * view;
    const Vector3 eye = cam.transform()->position();
    ClearFor(cam, viewProj);
    DrawLists d = Gather();

    glEnable(GL_DEPTH_TEST);
    // Equal depth passes, so of two surfaces at the same depth the later one shows.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    // glUniform calls act on the program in use, so this must come before them, and the lit shader
    // must stay in use until the last mesh is drawn.
    lit_.Use();
    Lighting light = CurrentLighting();
    glUniformMatrix4fv(lit_.Uniform("uViewProj"), 1, GL_FALSE, viewProj.data());
    glUniform3f(lit_.Uniform("uLightDir"), light.direction.x, light.direction.y, light.direction.z);
    glUniform3f(lit_.Uniform("uLightColor"), light.color.r, light.color.g, light.color.b);
    glUniform3f(lit_.Uniform("uAmbient"), light.ambient.r, light.ambient.g, light.ambient.b);
    glUniform3f(lit_.Uniform("uCameraPos"), eye.x, eye.y, eye.z);
    // A camera without fog sends mode 0, which is off, and the other fog values no longer matter.
    glUniform1i(lit_.Uniform("uFogMode"), cam.useFog ? light.fogMode : 0);
    glUniform3f(lit_.Uniform("uFogColor"), light.fogColor.r, light.fogColor.g, light.fogColor.b);
    glUniform1f(lit_.Uniform("uFogStart"), light.fogStart);
    glUniform1f(lit_.Uniform("uFogEnd"), light.fogEnd);
    glUniform1f(lit_.Uniform("uFogDensity"), light.fogDensity);
    glUniform1i(lit_.Uniform("uTexture"), 0);
    glUniform1i(lit_.Uniform("uBackFacesOff"), 0);

    // Opaque meshes first, then see-through ones from far to near.
    std::vector<std::pair<float, MeshRenderer*>> transparent;
    // Sends one material to the lit shader. Without a material the mesh is white, lit and
    // untextured. The uniforms keep their values between draws, so each one is set every time, or
    // the previous mesh's look would leak into the next.
    auto useMaterial = [&](const std::shared_ptr<Material>& mat) {
        const Color c = mat ? mat->color : Color::white();
        const Texture* tex = mat ? TextureForResource(mat->mainTexture) : nullptr;
        glUniform4f(lit_.Uniform("uColor"), c.r, c.g, c.b, c.a);
        // The shader name decides by substring: a name containing "Unlit" or "Sprite" turns
        // lighting off.
        const bool unlitShader = mat && (mat->shader.find("Unlit") != std::string::npos ||
                                         mat->shader.find("Sprite") != std::string::npos);
        glUniform1i(lit_.Uniform("uLit"), unlitShader ? 0 : 1);
        glUniform1i(lit_.Uniform("uUseTexture"), tex ? 1 : 0);
        const Vector2 scale = mat ? mat->textureScale : Vector2{1, 1}, offset = mat ? mat->textureOffset : Vector2{};
        glUniform4f(lit_.Uniform("uUvTransform"), scale.x, scale.y, offset.x, offset.y);
        // Repeating is on only when the material tiles or shifts its texture: scale (2, 1)
        // repeats, scale (1, 1) with no offset does not. It is set for each draw because materials
        // with different scales can share a texture.
        if (tex) tex->SetRepeat(scale != Vector2{1, 1} || offset != Vector2{});
    };
    auto useModel = [&](const Matrix4x4& model) {
        float nm[9];
        NormalMatrix(model, nm);
        glUniformMatrix4fv(lit_.Uniform("uModel"), 1, GL_FALSE, model.data());
        glUniformMatrix3fv(lit_.Uniform("uNormalMatrix"), 1, GL_FALSE, nm);
    };
    auto drawMesh = [&](MeshRenderer* mr) {
        const GpuMesh* gpu = MeshFor(static_cast<int>(mr->primitive), mr->mesh);
        if (!gpu) return;
        useModel(mr->transform()->localToWorldMatrix());
        useMaterial(mr->sharedMaterial());
        gpu->Draw();
        ++stats_.meshes;
        ++stats_.drawCalls;
    };
    // Each group of a skinned mesh is drawn with its slot's material and its bone's matrix.
    auto drawSkinned = [&](SkinnedMeshRenderer* smr) {
        const SkinnedEntry* e = SkinnedFor(smr->mesh);
        if (!e) return;
        for (const SkinRange& r : e->ranges) {
            const auto slot = static_cast<std::size_t>(r.slot);
            // The bone's matrix takes the place of the object's own matrix; group -1 passes -1
            // here.
            useModel(smr->BoneMatrix(r.bone));
            // A slot without an entry in the material list falls back to the plain white look of
            // useMaterial.
            useMaterial(slot < smr->sharedMaterials.size() ? smr->sharedMaterials[slot] : nullptr);
            e->gpu->DrawRange(r.first, r.count);
            ++stats_.drawCalls;
        }
        ++stats_.meshes;
    };
    for (MeshRenderer* mr : d.meshes) {
        if (Culled(cam, mr)) continue;
        // Only the material's alpha decides, not the texture's. The limit just below 1 keeps
        // rounding from pushing an opaque colour into the sorted pass. Distance is measured to the
        // object's origin.
        if (MaterialColor(*mr).a < 0.999f) {
            transparent.push_back({Vector3::Distance(eye, mr->transform()->position()), mr});
            continue;
        }
        drawMesh(mr);
    }
    // Skinned meshes are not sorted by distance: they draw here, with depth writes on, whatever
    // the alpha of their materials.
    for (SkinnedMeshRenderer* smr : d.skinned)
        if (!Culled(cam, smr)) drawSkinned(smr);
    // Blending mixes with what is already there, so the mesh at distance 12 must be drawn before
    // the one at 3.
    std::stable_sort(transparent.begin(), transparent.end(), [](auto& a, auto& b) { return a.first > b.first; });
    // Without depth writes a see-through box would blend its far side over its near one.
    glDepthMask(GL_FALSE);
    glUniform1i(lit_.Uniform("uBackFacesOff"), 1);
    for (auto& [dist, mr] : transparent) drawMesh(mr);
    glUniform1i(lit_.Uniform("uBackFacesOff"), 0);

    // Sprites, lines, trails and particles: blended, depth tested, not written.
    const Matrix4x4 camToWorld = cam.cameraToWorldMatrix();
    // The camera's right and up axes in world space, used to turn particle quads towards it.
    // Normalizing removes any scale, which would otherwise resize the particles.
    const Vector3 camRight = camToWorld.MultiplyVector(Vector3::right()).normalized();
    const Vector3 camUp = camToWorld.MultiplyVector(Vector3::up()).normalized();
    batch_->Begin(&unlit_, viewProj);

    // Decals: a quad in the projector's x-y plane, in the material's colour and texture.
    for (DecalProjector* dp : d.decals) {
        if (Culled(cam, dp)) continue;
        // Gather only checked that a material is set; one that is not a Material is skipped here.
        auto mat = std::dynamic_pointer_cast<Material>(dp->material);
        if (!mat) continue;
        // Half sizes, since the quad is centred on the projector; the corners then follow its
        // position, rotation and scale.
        const float hx = dp->size.x * 0.5f, hy = dp->size.y * 0.5f;
        const Transform* t = dp->transform();
        const Vector3 q[4] = {t->TransformPoint({-hx, -hy, 0}), t->TransformPoint({hx, -hy, 0}),
                              t->TransformPoint({hx, hy, 0}), t->TransformPoint({-hx, hy, 0})};
        const Texture* tex = TextureForResource(mat->mainTexture);
        batch_->SetTexture(tex, tex ? TextureMode::Rgba : TextureMode::None);
        batch_->AddQuad(q, kUnitUv, mat->color);
    }
    batch_->SetTexture(nullptr, TextureMode::None);

    std::vector<SpriteRenderer*> sprites;
    for (auto* s : d.sprites)
        if (!Culled(cam, s)) sprites.push_back(s);
    // Sprites write no depth, so among themselves the later one covers the earlier. Equal orders
    // keep the order in which they were gathered.
    std::stable_sort(sprites.begin(), sprites.end(), [](auto* a, auto* b) { return a->sortingOrder < b->sortingOrder; });
    for (SpriteRenderer* sr : sprites) {
        const Sprite* sp = sr->sprite.get();
        // Pixels become world units: 200 pixels at 100 per unit are 2 units wide. A density of
        // zero or less counts as 100, which avoids the division by zero, and a renderer without a
        // sprite gets a 1 x 1 square.
        Vector2 size = sp ? sp->size / (sp->pixelsPerUnit > 0 ? sp->pixelsPerUnit : 100) : Vector2{1, 1};
        Vector2 pivot = sp ? sp->pivot : Vector2{0.5f, 0.5f};
        const Matrix4x4& m = sr->transform()->localToWorldMatrix();
        // The pivot is a fraction of the size and lands on the object's origin: size 2 x 1 with
        // pivot (0.5, 0) spans x from -1 to 1 and y from 0 to 1.
        float x0 = -pivot.x * size.x, y0 = -pivot.y * size.y, x1 = x0 + size.x, y1 = y0 + size.y;
        const Vector3 q[4] = {m.MultiplyPoint3x4({x0, y0, 0}), m.MultiplyPoint3x4({x1, y0, 0}),
                              m.MultiplyPoint3x4({x1, y1, 0}), m.MultiplyPoint3x4({x0, y1, 0})};
        // Flipping swaps texture coordinates instead of corners, so the sprite mirrors within its
        // rectangle and does not move about an off-centre pivot.
        float u0 = sr->flipX ? 1.f : 0.f, u1 = 1 - u0, v0 = sr->flipY ? 1.f : 0.f, v1 = 1 - v0;
        const Vector2 uv[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
        const Texture* tex = TextureOf(sp);
        batch_->SetTexture(tex, TextureMode::Rgba);
        batch_->AddQuad(q, uv, sr->color * MaterialColor(*sr));
    }
    // Lines, trails and particles are plain colour, so the last sprite's texture must not stay
    // set.
    batch_->SetTexture(nullptr, TextureMode::None);
    for (LineRenderer* lr : d.lines) {
        if (Culled(cam, lr)) continue;
        // A copy, because the steps below move and add points that must not reach the component.
        std::vector<Vector3> pts = lr->positions;
        if (!lr->useWorldSpace)
            for (auto& p : pts) p = lr->transform()->TransformPoint(p);
        // Closing needs at least three points; with two it would only retrace the line. The added
        // point counts towards t, so a closed triangle has corners at 0, 1/3, 2/3 and 1.
        if (lr->loop && pts.size() > 2) pts.push_back(pts.front());
        const Color tint = MaterialColor(*lr);
        Ribbon(*batch_, pts, eye,
               [&](float t) { return (lr->startWidth + (lr->endWidth - lr->startWidth) * t) * lr->widthMultiplier; },
               [&](float t) { return lr->colorGradient.Evaluate(t) * tint; });
    }
    for (TrailRenderer* tr : d.trails) {
        if (Culled(cam, tr)) continue;
        // Newest point at the object, so the trail runs from the head (t = 0) back to the tail.
        std::vector<Vector3> pts;
        for (int i = tr->positionCount() - 1; i >= 0; --i) pts.push_back(tr->GetPosition(i));
        // The live position joins the newest recorded point to the object. If the two coincide,
        // Ribbon skips the empty segment; with no recorded points a single point remains and
        // nothing is drawn.
        pts.insert(pts.begin(), tr->transform()->position());
        const Color tint = MaterialColor(*tr);
        Ribbon(*batch_, pts, eye,
               [&](float t) { return (tr->startWidth + (tr->endWidth - tr->startWidth) * t) * tr->widthMultiplier; },
               [&](float t) { return tr->colorGradient.Evaluate(t) * tint; });
    }
    for (ParticleSystem* ps : d.particles) {
        if (Culled(cam, ps)) continue;
        // Headless particles keep only their count: spread that many billboards over one
        // lifetime along stable pseudo-random directions from the emitter.
        const int n = ps->particleCount();
        const Vector3 origin = ps->transform()->position();
        Color tint = ps->startColor;
        if (auto* psr = ps->GetComponent<ParticleSystemRenderer>()) tint = tint * MaterialColor(*psr);
        for (int i = 0; i < n; ++i) {
            // The hash depends only on the index, so particle i keeps its direction from frame to
            // frame instead of flickering.
            uint32_t h = Hash(static_cast<uint32_t>(i) * 2654435761u + 17);
            // The low 16 bits choose a heading over the full turn and the high 16 bits a tilt of
            // up to 0.5 radians, about 29 degrees, so one hash gives two separate values.
            float yaw = (h & 0xFFFF) / 65535.f * 6.2831853f;
            float pitch = ((h >> 16) & 0xFFFF) / 65535.f * 0.5f;  // within a cone around +y
            Vector3 dir{std::sin(pitch) * std::cos(yaw), std::cos(pitch), std::sin(pitch) * std::sin(yaw)};
            // Ages are spread evenly, each in the middle of its share: 4 particles with a lifetime
            // of 2 get 0.25, 0.75, 1.25 and 1.75. The loop body runs only for n above 0, so the
            // division is defined.
            float age = ps->startLifetime * (i + 0.5f) / n;
            // The direction turns with the emitter, and the distance is speed times age, in a
            // straight line.
            Vector3 p = origin + ps->transform()->TransformDirection(dir) * (ps->startSpeed * age);
            Color c = tint;
            // Higher indices are older and fainter: with 4 particles the alpha factors are 1,
            // 0.75, 0.5 and 0.25.
            c.a *= 1.f - static_cast<float>(i) / n;
            float hs = ps->startSize * 0.5f;
            Billboard(*batch_, p, camRight, camUp, hs, hs, c, kUnitUv);
        }
    }
    // Ended before depth writes return, so quads still waiting in the batch are drawn without
    // them.
    batch_->End();
    // glClear obeys the depth mask; left off, the next camera or frame could not clear its depth.
    glDepthMask(GL_TRUE);
}

}  // namespace engine::render
