// The rim and the court lines as .mesh files.
#include "artgen.h"

#include <cmath>
#include <cstdio>
#include <fstream>

namespace artgen {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Court measures, metres (the ring's centre is the origin).
constexpr double kBaselineX = -1.575;   // ring centre 1.575 m in from the baseline
constexpr double kHalfWidth = 7.5;      // a 15 m wide court
constexpr double kHalfCourtX = kBaselineX + 14;
constexpr double kLaneHalfWidth = 2.45;
constexpr double kFreeThrowX = kBaselineX + 5.8;
constexpr double kCircleRadius = 1.8;   // free-throw and centre circles
constexpr double kThreeRadius = 6.75;
constexpr double kThreeCornerZ = 6.6;
constexpr double kRestrictedRadius = 1.25;

std::string Num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4f", std::abs(v) < 5e-5 ? 0.0 : v);
    return buf;
}

// A straight line from a to b on the floor (x, z), `w` wide.
void Segment(MeshOut& m, double ax, double az, double bx, double bz, double w) {
    double dx = bx - ax, dz = bz - az, len = std::sqrt(dx * dx + dz * dz);
    if (len <= 0) return;
    double nx = -dz / len * w / 2, nz = dx / len * w / 2;
    const Vec3 c[4] = {{ax - nx, 0, az - nz}, {bx - nx, 0, bz - nz}, {bx + nx, 0, bz + nz}, {ax + nx, 0, az + nz}};
    m.FloorQuad(c);
}

// An arc round (cx, cz) of radius r from angle a0 to a1 (radians, 0 along +x, pi/2 along +z).
void Arc(MeshOut& m, double cx, double cz, double r, double a0, double a1, double w) {
    const int n = std::max(4, static_cast<int>(std::abs(a1 - a0) * r / 0.08));  // ~8 cm pieces
    for (int i = 0; i < n; ++i) {
        double s = a0 + (a1 - a0) * i / n, e = a0 + (a1 - a0) * (i + 1) / n;
        double ri = r - w / 2, ro = r + w / 2;
        const Vec3 c[4] = {{cx + ri * std::cos(s), 0, cz + ri * std::sin(s)}, {cx + ro * std::cos(s), 0, cz + ro * std::sin(s)},
                           {cx + ro * std::cos(e), 0, cz + ro * std::sin(e)}, {cx + ri * std::cos(e), 0, cz + ri * std::sin(e)}};
        m.FloorQuad(c);
    }
}

void DashedArc(MeshOut& m, double cx, double cz, double r, double a0, double a1, double w, int dashes) {
    const double step = (a1 - a0) / (2 * dashes - 1);
    for (int i = 0; i < dashes; ++i) Arc(m, cx, cz, r, a0 + 2 * i * step, a0 + (2 * i + 1) * step, w);
}

}  // namespace

void MeshOut::FloorQuad(const Vec3 c[4]) {
    const int base = static_cast<int>(vertices.size());
    for (int i = 0; i < 4; ++i) {
        vertices.push_back(c[i]);
        normals.push_back({0, 1, 0});
        uv.emplace_back(i == 1 || i == 2 ? 1 : 0, i >= 2 ? 1 : 0);
    }
    triangles.insert(triangles.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
}

void MeshOut::Box(const Vec3& centre, const Vec3& size) {
    const double h[3] = {size.x / 2, size.y / 2, size.z / 2};
    // Each face: its normal axis and sign; corners round it, triangles wound so that
    // (b - a) x (c - a) points along the normal, as the floor quads are.
    for (int axis = 0; axis < 3; ++axis)
        for (int sign : {-1, 1}) {
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            const double du[4] = {-1, 1, 1, -1}, dv[4] = {-1, -1, 1, 1};
            const int base = static_cast<int>(vertices.size());
            for (int i = 0; i < 4; ++i) {
                double p[3] = {0, 0, 0};
                p[axis] = sign * h[axis];
                p[u] = du[i] * h[u];
                p[v] = dv[i] * h[v];
                vertices.push_back({centre.x + p[0], centre.y + p[1], centre.z + p[2]});
                double n[3] = {0, 0, 0};
                n[axis] = sign;
                normals.push_back({n[0], n[1], n[2]});
                uv.emplace_back(du[i] > 0 ? 1 : 0, dv[i] > 0 ? 1 : 0);
            }
            // u x v is +axis for this cyclic order: keep 0-1-2 when the face looks along +axis.
            if (sign > 0) triangles.insert(triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
            else triangles.insert(triangles.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
        }
}

bool MeshOut::Write(const std::filesystem::path& file) const {
    std::ofstream out(file, std::ios::binary);
    if (!out) return false;
    auto vec3s = [&](const char* key, const std::vector<Vec3>& v) {
        out << " \"" << key << "\": [";
        for (std::size_t i = 0; i < v.size(); ++i)
            out << (i ? "," : "") << (i % 6 == 0 ? "\n  " : "") << "[" << Num(v[i].x) << "," << Num(v[i].y) << "," << Num(v[i].z) << "]";
        out << "\n ]";
    };
    out << "{\n";
    vec3s("vertices", vertices);
    out << ",\n";
    vec3s("normals", normals);
    out << ",\n \"uv\": [";
    for (std::size_t i = 0; i < uv.size(); ++i)
        out << (i ? "," : "") << (i % 8 == 0 ? "\n  " : "") << "[" << Num(uv[i].first) << "," << Num(uv[i].second) << "]";
    out << "\n ]";
    auto ints = [&](const std::vector<int>& v, const char* indent) {
        for (std::size_t i = 0; i < v.size(); ++i) out << (i ? "," : "") << (i % 24 == 0 ? indent : "") << v[i];
    };
    if (submeshes.empty()) {
        out << ",\n \"triangles\": [";
        ints(triangles, "\n  ");
        out << "\n ]";
    } else {
        out << ",\n \"submeshes\": [";
        for (std::size_t s = 0; s < submeshes.size(); ++s) {
            out << (s ? "," : "") << "\n  [";
            ints(submeshes[s], "\n   ");
            out << "\n  ]";
        }
        out << "\n ]";
    }
    if (!boneIndices.empty()) {
        out << ",\n \"boneIndices\": [";
        ints(boneIndices, "\n  ");
        out << "\n ],\n \"bindposes\": [";
        for (std::size_t b = 0; b < bindOffsets.size(); ++b) {
            const Vec3& o = bindOffsets[b];
            out << (b ? "," : "") << "\n  [1,0,0,0, 0,1,0,0, 0,0,1,0, " << Num(-o.x) << "," << Num(-o.y) << "," << Num(-o.z) << ",1]";
        }
        out << "\n ]";
    }
    out << "\n}\n";
    return static_cast<bool>(out);
}

MeshOut ChairMesh() {
    MeshOut m;
    m.Box({0, 0.2, 0}, {0.38, 0.4, 0.34});      // the frame under the seat
    m.Box({0, 0.42, 0}, {0.44, 0.06, 0.42});    // the seat
    m.Box({0, 0.68, 0.2}, {0.44, 0.48, 0.05});  // the back, behind the sitter (who faces -z)
    return m;
}

MeshOut RimMesh(double R, double r) {
    MeshOut m;
    const int ring = 48, tube = 8;
    for (int i = 0; i <= ring; ++i) {
        double a = 2 * kPi * i / ring;
        Vec3 out{std::cos(a), 0, std::sin(a)};
        for (int j = 0; j <= tube; ++j) {
            double b = 2 * kPi * j / tube;
            Vec3 n{out.x * std::cos(b), std::sin(b), out.z * std::cos(b)};
            m.vertices.push_back({R * out.x + r * n.x, r * n.y, R * out.z + r * n.z});
            m.normals.push_back(n);
            m.uv.emplace_back(static_cast<double>(i) / ring, static_cast<double>(j) / tube);
        }
    }
    for (int i = 0; i < ring; ++i)
        for (int j = 0; j < tube; ++j) {
            int a = i * (tube + 1) + j, b = a + tube + 1;
            m.triangles.insert(m.triangles.end(), {a, a + 1, b, a + 1, b + 1, b});
        }
    return m;
}

MeshOut CourtLines(double w) {
    MeshOut m;
    // Boundary of our half: baseline, sidelines, the half-court line.
    Segment(m, kBaselineX, -kHalfWidth, kBaselineX, kHalfWidth, w);
    Segment(m, kBaselineX, -kHalfWidth, kHalfCourtX, -kHalfWidth, w);
    Segment(m, kBaselineX, kHalfWidth, kHalfCourtX, kHalfWidth, w);
    Segment(m, kHalfCourtX, -kHalfWidth, kHalfCourtX, kHalfWidth, w);
    // The key: lane sides and the free-throw line.
    Segment(m, kBaselineX, -kLaneHalfWidth, kFreeThrowX, -kLaneHalfWidth, w);
    Segment(m, kBaselineX, kLaneHalfWidth, kFreeThrowX, kLaneHalfWidth, w);
    Segment(m, kFreeThrowX, -kLaneHalfWidth, kFreeThrowX, kLaneHalfWidth, w);
    // Free-throw circle: solid outside the key, dashed inside it.
    Arc(m, kFreeThrowX, 0, kCircleRadius, -kPi / 2, kPi / 2, w);
    DashedArc(m, kFreeThrowX, 0, kCircleRadius, kPi / 2, 3 * kPi / 2, w, 6);
    // Three-point line: straight in the corners, then the arc round the ring.
    const double cornerEndX = std::sqrt(kThreeRadius * kThreeRadius - kThreeCornerZ * kThreeCornerZ);
    const double cornerAngle = std::asin(kThreeCornerZ / kThreeRadius);
    Segment(m, kBaselineX, -kThreeCornerZ, cornerEndX, -kThreeCornerZ, w);
    Segment(m, kBaselineX, kThreeCornerZ, cornerEndX, kThreeCornerZ, w);
    Arc(m, 0, 0, kThreeRadius, -cornerAngle, cornerAngle, w);
    // Restricted area under the ring, and our half of the centre circle.
    Arc(m, 0, 0, kRestrictedRadius, -kPi / 2, kPi / 2, w);
    Arc(m, kHalfCourtX, 0, kCircleRadius, kPi / 2, 3 * kPi / 2, w);
    return m;
}

}  // namespace artgen
