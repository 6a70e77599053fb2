// The player figure's body and hair styles as rigidly skinned .mesh files.
//
// The body is the court figure's parts (legs, shorts, torso, neck, head, two-part arms, hands,
// shoes) merged into one mesh with one submesh per material slot: skin 0, clothes 1, shoes 2,
// eyes 3. Each part follows one bone; the bind pose is the figure standing with every bone
// unrotated, so a bone's vertices are the part in that bone's own space and the template's
// transforms (and the animator's tracks) pose them. Hair meshes follow one bone, the head.
#include "artgen.h"

#include <cmath>

namespace artgen {

namespace {

constexpr double kPi = 3.14159265358979323846;

enum Shape { kSphere, kCapsule, kCylinder, kBox };

// One part: a unit shape (sphere of diameter 1, capsule and cylinder 2 tall with radius 0.5,
// cube 1 x 1 x 1, as the engine's primitives) scaled and moved in its bone's space.
struct Part {
    Shape shape;
    int slot, bone;
    Vec3 at, scale;
};

struct Vertex {
    Vec3 p, n;
    double u, v;
};

// Rings of a surface of revolution round y: (radius, height) with the normal's (x, y) in the
// profile plane.
std::vector<Vertex> Revolve(const std::vector<std::pair<double, double>>& rings, const std::vector<std::pair<double, double>>& normals,
                            int segments, std::vector<int>& tris) {
    std::vector<Vertex> out;
    for (std::size_t r = 0; r < rings.size(); ++r)
        for (int s = 0; s <= segments; ++s) {
            double a = 2 * kPi * s / segments, c = std::cos(a), sn = std::sin(a);
            out.push_back({{rings[r].first * c, rings[r].second, rings[r].first * sn},
                           {normals[r].first * c, normals[r].second, normals[r].first * sn},
                           static_cast<double>(s) / segments, static_cast<double>(r) / (rings.size() - 1)});
        }
    const int stride = segments + 1;
    for (int r = 0; r + 1 < static_cast<int>(rings.size()); ++r)
        for (int s = 0; s < segments; ++s) {
            int a = r * stride + s, b = a + stride;
            tris.insert(tris.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
    return out;
}

std::vector<Vertex> UnitShape(Shape shape, std::vector<int>& tris) {
    std::vector<std::pair<double, double>> rings, normals;
    switch (shape) {
        case kSphere:
            for (int i = 0; i <= 12; ++i) {
                double phi = -kPi / 2 + kPi * i / 12;
                rings.push_back({0.5 * std::cos(phi), 0.5 * std::sin(phi)});
                normals.push_back({std::cos(phi), std::sin(phi)});
            }
            return Revolve(rings, normals, 18, tris);
        case kCapsule:
            for (int cap = 0; cap < 2; ++cap)
                for (int i = 0; i <= 6; ++i) {
                    double phi = cap == 0 ? -kPi / 2 + (kPi / 2) * i / 6 : (kPi / 2) * i / 6;
                    rings.push_back({0.5 * std::cos(phi), (cap == 0 ? -0.5 : 0.5) + 0.5 * std::sin(phi)});
                    normals.push_back({std::cos(phi), std::sin(phi)});
                }
            return Revolve(rings, normals, 18, tris);
        case kCylinder: {
            // Side, then a closing disc at each end (the rings meet the axis).
            rings = {{0, -1}, {0.5, -1}, {0.5, -1}, {0.5, 1}, {0.5, 1}, {0, 1}};
            normals = {{0, -1}, {0, -1}, {1, 0}, {1, 0}, {0, 1}, {0, 1}};
            return Revolve(rings, normals, 18, tris);
        }
        case kBox: {
            std::vector<Vertex> out;
            const Vec3 faces[6][3] = {{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
                                      {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                                      {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}};
            for (const auto& f : faces) {
                const Vec3 &n = f[0], &du = f[1], &dv = f[2];
                const int base = static_cast<int>(out.size());
                for (int k = 0; k < 4; ++k) {
                    double su = (k == 1 || k == 2) ? 0.5 : -0.5, sv = k >= 2 ? 0.5 : -0.5;
                    out.push_back({{n.x * 0.5 + du.x * su + dv.x * sv, n.y * 0.5 + du.y * su + dv.y * sv,
                                    n.z * 0.5 + du.z * su + dv.z * sv},
                                   n, su + 0.5, sv + 0.5});
                }
                tris.insert(tris.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
            }
            return out;
        }
    }
    return {};
}

// Adds a part in mesh space: its bone's bind position plus the part's own placement.
void AddPart(MeshOut& m, const Part& part, const std::vector<Vec3>& bindPositions) {
    std::vector<int> tris;
    const std::vector<Vertex> verts = UnitShape(part.shape, tris);
    const Vec3 origin = bindPositions[static_cast<std::size_t>(part.bone)];
    const int base = static_cast<int>(m.vertices.size());
    for (const Vertex& v : verts) {
        const Vec3& s = part.scale;
        m.vertices.push_back({origin.x + part.at.x + v.p.x * s.x, origin.y + part.at.y + v.p.y * s.y,
                              origin.z + part.at.z + v.p.z * s.z});
        // A scaled shape's normal: divided by the scale, then made unit length.
        Vec3 n{v.n.x / s.x, v.n.y / s.y, v.n.z / s.z};
        double len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        m.normals.push_back(len > 0 ? Vec3{n.x / len, n.y / len, n.z / len} : Vec3{0, 1, 0});
        m.uv.emplace_back(v.u, v.v);
        m.boneIndices.push_back(part.bone);
    }
    if (m.submeshes.size() <= static_cast<std::size_t>(part.slot)) m.submeshes.resize(static_cast<std::size_t>(part.slot) + 1);
    for (int t : tris) m.submeshes[static_cast<std::size_t>(part.slot)].push_back(base + t);
}

MeshOut Build(const std::vector<Part>& parts, const std::vector<Vec3>& bindPositions) {
    MeshOut m;
    m.bindOffsets = bindPositions;
    for (const Part& p : parts) AddPart(m, p, bindPositions);
    return m;
}

}  // namespace

// Bones, in the order the template lists them: Model (legs, shorts, shoes), Model/Body (torso,
// neck), Model/Head, Model/ShoulderR, .../ElbowR, Model/ShoulderL, .../ElbowL. The figure faces
// -x; R is on +z.
MeshOut FigureBody() {
    const std::vector<Vec3> bones = {{0, 0, 0},        {0, 1.34, 0},      {0, 1.86, 0},      {0, 1.62, 0.24},
                                     {0, 1.31, 0.24},  {0, 1.62, -0.24},  {0, 1.31, -0.24}};
    enum { kSkin = 0, kClothes = 1, kShoes = 2, kEyes = 3 };
    std::vector<Part> parts = {
        {kBox, kShoes, 0, {-0.05, 0.05, -0.12}, {0.3, 0.1, 0.13}},
        {kBox, kShoes, 0, {-0.05, 0.05, 0.12}, {0.3, 0.1, 0.13}},
        {kCapsule, kSkin, 0, {0, 0.5, -0.12}, {0.15, 0.44, 0.15}},
        {kCapsule, kSkin, 0, {0, 0.5, 0.12}, {0.15, 0.44, 0.15}},
        {kCapsule, kClothes, 0, {0, 0.96, 0}, {0.3, 0.2, 0.5}},
        {kCapsule, kClothes, 1, {0, 0, 0}, {0.28, 0.34, 0.5}},
        {kCylinder, kSkin, 1, {0, 0.36, 0}, {0.11, 0.06, 0.11}},
        {kSphere, kSkin, 2, {0, 0, 0}, {0.23, 0.26, 0.23}},
        {kSphere, kEyes, 2, {-0.1, 0.02, 0.042}, {0.028, 0.036, 0.028}},
        {kSphere, kEyes, 2, {-0.1, 0.02, -0.042}, {0.028, 0.036, 0.028}},
    };
    for (int side = 0; side < 2; ++side) {
        const int shoulder = side == 0 ? 3 : 5, elbow = shoulder + 1;
        parts.push_back({kCapsule, kSkin, shoulder, {0, -0.155, 0}, {0.1, 0.175, 0.1}});
        parts.push_back({kSphere, kClothes, shoulder, {0, -0.02, 0}, {0.15, 0.16, 0.15}});
        parts.push_back({kCapsule, kSkin, elbow, {0, -0.13, 0}, {0.085, 0.15, 0.085}});
        parts.push_back({kSphere, kSkin, elbow, {0, -0.3, 0}, {0.1, 0.11, 0.09}});
    }
    return Build(parts, bones);
}

// Hair in the head bone's space (the head: an ellipsoid of radii 0.115, 0.13, 0.115).
MeshOut Hair(int style) {
    const std::vector<Vec3> head = {{0, 0, 0}};
    std::vector<Part> parts;
    switch (style) {
        case 1:  // short: a close cap, set back a little
            parts = {{kSphere, 0, 0, {0.015, 0.05, 0}, {0.235, 0.18, 0.235}}};
            break;
        case 2:  // round and full, off the forehead
            parts = {{kSphere, 0, 0, {0.05, 0.085, 0}, {0.27, 0.25, 0.3}}};
            break;
        default:  // a crest from the forehead to the crown over a close crop
            parts = {{kSphere, 0, 0, {0.02, 0.035, 0}, {0.236, 0.17, 0.236}},
                     {kSphere, 0, 0, {0.01, 0.115, 0}, {0.25, 0.11, 0.06}}};
            break;
    }
    return Build(parts, head);
}

}  // namespace artgen
