// The ball and floor textures as PNG.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "artgen.h"

#include "engine/core/math/color.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace artgen {

namespace {

constexpr double kPi = 3.14159265358979323846;

// A fixed hash noise in [0, 1): the same picture on every machine.
double Noise(int x, int y, uint32_t seed) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xFFFFFF) / 16777216.0;
}

double Smooth(double e0, double e1, double x) {
    double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

double Degrees(double radians) { return radians * 180 / kPi; }

}  // namespace

void Image::Set(int x, int y, double r, double g, double b, double a) {
    unsigned char* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    const double c[4] = {r, g, b, a};
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(std::lround(std::clamp(c[i], 0.0, 1.0) * 255));
}

bool Image::WritePng(const std::filesystem::path& file) const {
    return stbi_write_png(file.string().c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

Image BallTexture(int w, int h) {
    Image img(w, h);
    // Seams: two great circles at right angles (the equator, the meridian through +-x) and two
    // curved seams round the +-z poles, 50 degrees out, crossing the equator.
    constexpr double kSeamHalfDegrees = 1.4;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double u = (x + 0.5) / w, v = 1 - (y + 0.5) / h;
            double a = 2 * kPi * u, phi = -kPi / 2 + kPi * v;
            double py = std::sin(phi), pz = std::cos(phi) * std::sin(a);
            double d = std::min({std::abs(Degrees(std::asin(py))), std::abs(Degrees(std::asin(pz))),
                                 std::abs(Degrees(std::acos(std::min(1.0, std::abs(pz)))) - 50)});
            double seam = 1 - Smooth(kSeamHalfDegrees - 0.5, kSeamHalfDegrees + 0.5, d);
            double pebble = 0.93 + 0.07 * Noise(x, y, 7);
            double c = pebble * (1 - seam) + 0.1 * seam;
            img.Set(x, y, c, c, c);
        }
    return img;
}

Image WoodTexture(int size) {
    Image img(size, size);
    constexpr int kPlanks = 10;  // across v; the tile is two metres, so 20 cm planks
    const int plank = size / kPlanks;
    for (int y = 0; y < size; ++y) {
        const int row = y / plank;
        const double tone = 0.9 + 0.12 * Noise(row, 0, 3);             // each plank a little different
        const double joint = (0.15 + 0.7 * Noise(row, 1, 5)) * size;  // where its boards meet
        for (int x = 0; x < size; ++x) {
            double grain = 0.5 + 0.5 * std::sin((x * 0.045 + 6 * Noise(row, x / 64, 9)) + y * 0.9);
            double fleck = Noise(x, y, 11);
            double k = tone * (0.94 + 0.05 * grain + 0.02 * fleck);
            bool gap = (y % plank == 0) || std::abs(x - joint) < 0.8 || std::abs(x - std::fmod(joint + size / 2.0, size)) < 0.8;
            if (gap) k *= 0.72;
            img.Set(x, y, 0.86 * k, 0.66 * k, 0.44 * k);
        }
    }
    return img;
}

Image ShadowTexture(int size) {
    Image img(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            double dx = (x + 0.5) / size * 2 - 1, dy = (y + 0.5) / size * 2 - 1;
            double r = std::sqrt(dx * dx + dy * dy);
            img.Set(x, y, 1, 1, 1, 1 - Smooth(0.35, 1.0, r));
        }
    return img;
}

namespace {

using engine::Color;

Color Hsv(double h, double s, double v) {
    return Color::HSVToRGB(static_cast<float>(h), static_cast<float>(s), static_cast<float>(v));
}

Color Mix(const Color& a, const Color& b, double t) { return Color::Lerp(a, b, static_cast<float>(t)); }

}  // namespace

Image AvatarTexture(int size, int index, int count) {
    Image img(size, size);
    const double hue = static_cast<double>(index) / count;
    // A negative index is nobody in particular: the same figure in greys.
    const double tone = index < 0 ? 0 : 1;
    const Color badge = Hsv(hue, 0.55 * tone, 0.85 - 0.25 * (1 - tone)), rim = Hsv(hue, 0.7 * tone, 0.45 - 0.1 * (1 - tone));
    const Color jersey = Hsv(hue + 0.5, 0.75 * tone, 0.8);
    const Color skin = index < 0 ? Hsv(0, 0, 0.93)
                                 : Hsv(0.07 + 0.02 * (index % 3), 0.35 + 0.15 * (index % 4), 0.95 - 0.12 * (index % 5));
    const double px = 2.0 / size;  // one pixel in badge units (the badge spans -1 .. 1)
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double dx = (x + 0.5) * px - 1, dy = 1 - (y + 0.5) * px;  // +y up
            const double r = std::sqrt(dx * dx + dy * dy);
            Color c = Mix(badge, Hsv(hue, 0.4 * tone, 1.0), std::clamp(0.5 + 0.5 * dy, 0.0, 1.0) * 0.35);
            // Shoulders: the top of a wide ellipse below the centre, in the jersey colour.
            const double sx = dx / 0.72, sy = (dy + 0.95) / 0.62;
            const double shoulders = 1 - Smooth(1 - px, 1 + px, std::sqrt(sx * sx + sy * sy));
            c = Mix(c, jersey, shoulders);
            // The collar: a small skin-coloured notch at the top of the jersey.
            const double nx = dx / 0.2, ny = (dy + 0.3) / 0.16;
            c = Mix(c, skin, shoulders * (1 - Smooth(1 - 2 * px, 1 + 2 * px, std::sqrt(nx * nx + ny * ny))));
            // The head.
            const double hx = dx / 0.3, hy = (dy - 0.18) / 0.34;
            c = Mix(c, skin, 1 - Smooth(1 - px * 3, 1 + px * 3, std::sqrt(hx * hx + hy * hy)));
            // A rim round the badge, clear beyond it.
            c = Mix(c, rim, Smooth(0.86, 0.9, r));
            img.Set(x, y, c.r, c.g, c.b, 1 - Smooth(0.97 - px, 0.97 + px, r));
        }
    return img;
}

Image RingTexture(int size) {
    Image img(size, size);
    const double px = 2.0 / size;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double dx = (x + 0.5) * px - 1, dy = (y + 0.5) * px - 1;
            const double r = std::sqrt(dx * dx + dy * dy);
            img.Set(x, y, 1, 1, 1, Smooth(0.84 - px, 0.84 + px, r) * (1 - Smooth(0.98 - px, 0.98 + px, r)));
        }
    return img;
}

Image SpeakerTexture(int size, bool on) {
    Image img(size, size);
    const double px = 2.0 / size;
    auto inside = [&](double d) { return 1 - Smooth(-px, px, d); };  // d: signed distance, < 0 inside
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double dx = (x + 0.5) * px - 1, dy = 1 - (y + 0.5) * px;
            // The box and the cone widening to the right.
            const double box = std::max(std::abs(dx + 0.62) - 0.16, std::abs(dy) - 0.22);
            const double coneHalf = 0.22 + (dx + 0.46) * 0.9;
            const double cone = std::max({std::abs(dy) - coneHalf, -(dx + 0.46), dx - 0.02});
            double a = std::max(inside(box), inside(cone));
            if (on) {
                // Two arcs to the right of the cone.
                const double r = std::sqrt((dx - 0.02) * (dx - 0.02) + dy * dy);
                const bool right = dx > 0.1 && std::abs(dy) < (dx - 0.02) * 1.1;
                for (double radius : {0.38, 0.66})
                    if (right) a = std::max(a, inside(std::abs(r - radius) - 0.07));
            } else {
                // A cross to the right of the cone.
                const double cx = dx - 0.5, cy = dy;
                const double d1 = std::abs(cx - cy) / std::sqrt(2.0), d2 = std::abs(cx + cy) / std::sqrt(2.0);
                const double arm = std::max(std::abs(cx), std::abs(cy)) - 0.3;
                a = std::max(a, inside(std::max(std::min(d1, d2) - 0.07, arm)));
            }
            img.Set(x, y, 1, 1, 1, a);
        }
    return img;
}

namespace {

// Point in polygon (even-odd), points in the unit square with y up.
bool InPolygon(double x, double y, const std::vector<std::pair<double, double>>& poly) {
    bool in = false;
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        auto [xi, yi] = poly[i];
        auto [xj, yj] = poly[j];
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
    }
    return in;
}

std::vector<std::pair<double, double>> Star(int points, double outer, double inner) {
    std::vector<std::pair<double, double>> p;
    for (int i = 0; i < points * 2; ++i) {
        double a = kPi / 2 + kPi * i / points, r = i % 2 ? inner : outer;
        p.emplace_back(0.5 + r * std::cos(a), 0.5 + r * std::sin(a));
    }
    return p;
}

// Whether a point of the unit square (y up) lies in the shape.
bool InShape(const std::string& shape, double x, double y) {
    const double dx = x - 0.5, dy = y - 0.5, r = std::sqrt(dx * dx + dy * dy);
    if (shape == "star") return InPolygon(x, y, Star(5, 0.48, 0.2));
    if (shape == "bolt")
        return InPolygon(x, y, {{0.62, 0.97}, {0.22, 0.45}, {0.47, 0.45}, {0.36, 0.03}, {0.8, 0.58}, {0.54, 0.58}});
    if (shape == "badge") return r < 0.47 && (r > 0.4 || r < 0.33);
    if (shape == "chevron") {
        // Two stripes bent into a V, one above the other.
        auto vee = [](double top) {
            return std::vector<std::pair<double, double>>{{0.06, top}, {0.5, top - 0.3}, {0.94, top},
                                                         {0.94, top - 0.15}, {0.5, top - 0.45}, {0.06, top - 0.15}};
        };
        return InPolygon(x, y, vee(0.93)) || InPolygon(x, y, vee(0.55));
    }
    if (shape == "ball") {
        if (r >= 0.47) return false;
        const double seam = 0.025;
        const double curve = std::abs(std::sqrt(std::pow(dx - 0.55, 2) + dy * dy) - 0.42);
        const double curve2 = std::abs(std::sqrt(std::pow(dx + 0.55, 2) + dy * dy) - 0.42);
        return std::abs(dx) > seam && std::abs(dy) > seam && curve > seam && curve2 > seam;
    }
    return false;
}

}  // namespace

Image DecalTexture(const std::string& shape, int size) {
    Image img(size, size);
    constexpr int kSub = 4;  // 4 x 4 samples a pixel: smooth edges
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            int hits = 0;
            for (int sy = 0; sy < kSub; ++sy)
                for (int sx = 0; sx < kSub; ++sx)
                    hits += InShape(shape, (x + (sx + 0.5) / kSub) / size, 1 - (y + (sy + 0.5) / kSub) / size);
            img.Set(x, y, 1, 1, 1, static_cast<double>(hits) / (kSub * kSub));
        }
    return img;
}

}  // namespace artgen
