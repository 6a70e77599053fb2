/*
 * Builds the primitive shapes as indexed triangles and repairs incomplete mesh data. Flat shapes
 * are put together from AddQuad; round ones sweep a profile around the y axis, through Revolve or,
 * for the torus, a loop of its own. Vertices are duplicated where a normal or uv has to jump, as
 * at cube edges, cylinder rims and uv seams.
 */
#include "engine/render/mesh_data.h"

#include <cmath>

namespace engine::render {

namespace {

constexpr float kPi = 3.14159265358979f;

// Appends four corners of its own, so neighbouring faces keep flat normals and a cube has 24
// vertices. The normal is stored as given, not computed from du and dv.
void AddQuad(MeshData& m, Vector3 origin, Vector3 du, Vector3 dv, Vector3 normal) {
    uint32_t base = static_cast<uint32_t>(m.positions.size());
    const Vector2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
        m.positions.push_back(origin + du * uv[i].x + dv * uv[i].y);
        m.normals.push_back(normal);
        m.uvs.push_back(uv[i]);
    }
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

MeshData Cube() {
    MeshData m;
    const float h = 0.5f;
    AddQuad(m, {-h, -h, h}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    AddQuad(m, {h, -h, -h}, {-1, 0, 0}, {0, 1, 0}, {0, 0, -1});
    AddQuad(m, {h, -h, h}, {0, 0, -1}, {0, 1, 0}, {1, 0, 0});
    AddQuad(m, {-h, -h, -h}, {0, 0, 1}, {0, 1, 0}, {-1, 0, 0});
    AddQuad(m, {-h, h, -h}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0});
    AddQuad(m, {-h, -h, h}, {1, 0, 0}, {0, 0, -1}, {0, -1, 0});
    return m;
}

// A sphere-like surface of revolution: rings from bottom to top, each ring a radius and a height.
MeshData Revolve(const std::vector<std::pair<float, float>>& rings, const std::vector<Vector3>& ringNormals,
                 int segments) {
    MeshData m;
    for (size_t r = 0; r < rings.size(); ++r) {
        // The <= repeats the first vertex at the end of the ring, so u reaches 1 instead of
        // wrapping back: 24 segments make 25 vertices. v divides by rings.size() - 1, so at least
        // two rings are needed.
        for (int s = 0; s <= segments; ++s) {
            float a = 2 * kPi * s / segments;
            float c = std::cos(a), sn = std::sin(a);
            m.positions.push_back({rings[r].first * c, rings[r].second, rings[r].first * sn});
            Vector3 n = ringNormals[r];
            m.normals.push_back(Vector3{n.x * c, n.y, n.x * sn}.normalized());
            m.uvs.push_back({static_cast<float>(s) / segments, static_cast<float>(r) / (rings.size() - 1)});
        }
    }
    uint32_t stride = segments + 1;
    for (uint32_t r = 0; r + 1 < rings.size(); ++r)
        for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
            // b is the vertex above a on the next ring. With stride 25, ring 1 and segment 2 give
            // a = 27 and b = 52, so the triangles are 27, 52, 28 and 28, 52, 53.
            uint32_t a = r * stride + s, b = a + stride;
            m.indices.insert(m.indices.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
    return m;
}

// Seventeen rings from pole to pole, with phi as latitude. The unit normal is the position's
// direction, so both share one cosine and sine.
MeshData Sphere() {
    std::vector<std::pair<float, float>> rings;
    std::vector<Vector3> normals;
    const int stacks = 16;
    for (int i = 0; i <= stacks; ++i) {
        float phi = -kPi / 2 + kPi * i / stacks;
        rings.push_back({0.5f * std::cos(phi), 0.5f * std::sin(phi)});
        normals.push_back({std::cos(phi), std::sin(phi), 0});
    }
    return Revolve(rings, normals, 24);
}

// Both caps include their widest ring, at y -0.5 and 0.5. Revolve joins these two like other
// neighbours, and that band is the straight wall.
MeshData Capsule() {
    std::vector<std::pair<float, float>> rings;
    std::vector<Vector3> normals;
    const int half = 8;
    for (int i = 0; i <= half; ++i) {  // bottom cap
        float phi = -kPi / 2 + (kPi / 2) * i / half;
        rings.push_back({0.5f * std::cos(phi), -0.5f + 0.5f * std::sin(phi)});
        normals.push_back({std::cos(phi), std::sin(phi), 0});
    }
    for (int i = 0; i <= half; ++i) {  // top cap
        float phi = (kPi / 2) * i / half;
        rings.push_back({0.5f * std::cos(phi), 0.5f + 0.5f * std::sin(phi)});
        normals.push_back({std::cos(phi), std::sin(phi), 0});
    }
    return Revolve(rings, normals, 24);
}

MeshData Cylinder() {
    MeshData m = Revolve({{0.5f, -1}, {0.5f, 1}}, {{1, 0, 0}, {1, 0, 0}}, 24);
    // The caps get rim vertices of their own because their normals point along y, not outward as
    // on the wall.
    for (float y : {-1.f, 1.f}) {  // caps
        uint32_t centre = static_cast<uint32_t>(m.positions.size());
        m.positions.push_back({0, y, 0});
        m.normals.push_back({0, y, 0});
        m.uvs.push_back({0.5f, 0.5f});
        for (int s = 0; s <= 24; ++s) {
            float a = 2 * kPi * s / 24;
            m.positions.push_back({0.5f * std::cos(a), y, 0.5f * std::sin(a)});
            m.normals.push_back({0, y, 0});
            m.uvs.push_back({0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
        }
        // The last triangle uses centre + 24 and centre + 25, the repeated rim point, so no
        // wrap-around is needed.
        for (uint32_t s = 0; s < 24; ++s) m.indices.insert(m.indices.end(), {centre, centre + 1 + s, centre + 2 + s});
    }
    return m;
}

MeshData Torus() {
    MeshData m;
    const int ring = 32, tube = 12;
    const float R = 0.5f, r = 0.1f;
    for (int i = 0; i <= ring; ++i) {
        float a = 2 * kPi * i / ring;
        Vector3 centre{R * std::cos(a), 0, R * std::sin(a)};
        Vector3 out{std::cos(a), 0, std::sin(a)};
        for (int j = 0; j <= tube; ++j) {
            float b = 2 * kPi * j / tube;
            // Unit length, since out and the y axis are perpendicular. j = 0 lies at radius 0.6, j
            // = 6 at 0.4.
            Vector3 n = out * std::cos(b) + Vector3{0, std::sin(b), 0};
            m.positions.push_back(centre + n * r);
            m.normals.push_back(n);
            m.uvs.push_back({static_cast<float>(i) / ring, static_cast<float>(j) / tube});
        }
    }
    const uint32_t stride = tube + 1;
    for (uint32_t i = 0; i < static_cast<uint32_t>(ring); ++i)
        for (uint32_t j = 0; j < static_cast<uint32_t>(tube); ++j) {
            uint32_t a = i * stride + j, b = a + stride;
            m.indices.insert(m.indices.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
    return m;
}

}  // namespace

// Indices are filtered first because the normals are rebuilt by following them into positions.
// Triangles are dropped whole, along with one or two leftover indices at the end.
void MeshData::Repair() {
    const uint32_t n = static_cast<uint32_t>(positions.size());
    std::vector<uint32_t> kept;
    kept.reserve(indices.size());
    for (size_t i = 0; i + 2 < indices.size(); i += 3)
        if (indices[i] < n && indices[i + 1] < n && indices[i + 2] < n)
            kept.insert(kept.end(), {indices[i], indices[i + 1], indices[i + 2]});
    indices = std::move(kept);
    if (uvs.size() != n) uvs.resize(n, Vector2{0, 0});
    if (normals.size() != n) {
        normals.assign(n, Vector3::zero());
        for (size_t i = 0; i < indices.size(); i += 3) {
            Vector3 a = positions[indices[i]], b = positions[indices[i + 1]], c = positions[indices[i + 2]];
            // Left unnormalised: its length is twice the triangle's area, so larger faces weigh
            // more in the sum.
            Vector3 f = Vector3::Cross(b - a, c - a);
            for (int k = 0; k < 3; ++k) normals[indices[i + k]] = normals[indices[i + k]] + f;
        }
        // A vertex that no triangle uses, or whose faces cancel out, has a zero sum with no
        // direction and gets up.
        for (auto& v : normals) v = v.sqrMagnitude() > 0 ? v.normalized() : Vector3::up();
    }
}

MeshData MakePrimitive(Primitive kind) {
    switch (kind) {
        case Primitive::Cube: return Cube();
        case Primitive::Sphere: return Sphere();
        case Primitive::Capsule: return Capsule();
        case Primitive::Cylinder: return Cylinder();
        case Primitive::Plane: {
            MeshData m;
            AddQuad(m, {-5, 0, -5}, {10, 0, 0}, {0, 0, 10}, {0, 1, 0});
            return m;
        }
        case Primitive::Torus: return Torus();
        case Primitive::Quad: {
            MeshData m;
            AddQuad(m, {-0.5f, -0.5f, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1});
            return m;
        }
    }
    return Cube();
}

}  // namespace engine::render
