// The city pictures of the level select's card: a sky, a sun or moon, a skyline of seeded
// buildings (with lit windows at night) and a foreground of water or sand, in each city's
// colours, and for the bridge city an arched bridge across its river.
#include "artgen.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace artgen {

namespace {

struct Rgb {
    double r, g, b;
};
Rgb Mix(Rgb a, Rgb b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

uint32_t Hash(uint32_t a, uint32_t seed) {
    uint32_t h = a * 374761393u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}
double Rand(uint32_t a, uint32_t seed) { return (Hash(a, seed) & 0xFFFFFF) / 16777216.0; }

enum class Ground { Water, Sand };

struct Look {
    Rgb skyTop, skyLow, sun, skyline, window, near, far;  // near/far: the foreground's colours
    double sunX, sunY, sunRadius;  // fractions of the picture (y up)
    double horizon;                // fraction of the height where the ground begins
    double skylineMin, skylineMax; // building heights above the horizon, fractions
    double buildingWidth;          // mean width, fraction of the picture's width
    double windowsLit;             // share of lit windows
    bool spires;                   // pointed roofs
    Ground kind;
    bool bridge;
    uint32_t seed;
};

Look LookOf(const std::string& prefab) {
    // sky top, sky low, sun or moon, skyline, windows, foreground near and far; then the numbers
    if (prefab == "env_harbor")
        return {{0.22, 0.5, 0.86}, {0.72, 0.86, 0.97}, {1, 0.97, 0.85}, {0.2, 0.27, 0.38}, {0.85, 0.9, 1},
                {0.12, 0.38, 0.62}, {0.3, 0.55, 0.75}, 0.8, 0.8, 0.07, 0.34, 0.18, 0.5, 0.045, 0.15, false,
                Ground::Water, false, 3};
    if (prefab == "env_bridge")
        return {{0.38, 0.3, 0.55}, {0.98, 0.62, 0.4}, {1, 0.85, 0.55}, {0.25, 0.17, 0.22}, {1, 0.8, 0.5},
                {0.3, 0.22, 0.33}, {0.62, 0.42, 0.4}, 0.22, 0.62, 0.1, 0.3, 0.14, 0.3, 0.06, 0.3, true,
                Ground::Water, true, 5};
    if (prefab == "env_dunes")
        return {{0.35, 0.62, 0.9}, {0.96, 0.9, 0.7}, {1, 0.98, 0.8}, {0.62, 0.44, 0.28}, {0.95, 0.85, 0.6},
                {0.88, 0.66, 0.38}, {0.95, 0.78, 0.5}, 0.72, 0.7, 0.09, 0.36, 0.03, 0.12, 0.07, 0, false,
                Ground::Sand, false, 7};
    if (prefab == "env_neon")
        return {{0.06, 0.03, 0.18}, {0.42, 0.1, 0.45}, {0.95, 0.9, 1}, {0.08, 0.06, 0.16}, {0.3, 0.95, 1},
                {0.1, 0.05, 0.22}, {0.35, 0.1, 0.4}, 0.78, 0.82, 0.05, 0.3, 0.2, 0.6, 0.05, 0.55, false,
                Ground::Water, false, 11};
    if (prefab == "env_coral")
        return {{0.25, 0.62, 0.9}, {0.8, 0.94, 0.98}, {1, 0.98, 0.82}, {0.95, 0.92, 0.85}, {0.4, 0.55, 0.7},
                {0.1, 0.62, 0.7}, {0.35, 0.8, 0.82}, 0.2, 0.78, 0.08, 0.36, 0.04, 0.16, 0.06, 0.1, false,
                Ground::Water, false, 13};
    return {{0.3, 0.5, 0.8}, {0.8, 0.88, 0.95}, {1, 1, 0.9}, {0.3, 0.3, 0.35}, {1, 1, 1}, {0.3, 0.4, 0.3},
            {0.4, 0.5, 0.4}, 0.7, 0.75, 0.08, 0.35, 0, 0, 0.1, 0, false, Ground::Sand, false, 1};
}

// The skyline's height (a fraction above the horizon) at u, and the building's left edge and width.
struct Building {
    double left, width, height;
};
std::vector<Building> Skyline(const Look& look) {
    std::vector<Building> out;
    double u = -0.02;
    for (uint32_t i = 0; u < 1.02; ++i) {
        const double w = look.buildingWidth * (0.6 + 0.8 * Rand(i, look.seed));
        const double h = look.skylineMin + (look.skylineMax - look.skylineMin) * Rand(i, look.seed + 1);
        out.push_back({u, w, h});
        u += w * (0.85 + 0.2 * Rand(i, look.seed + 2));
    }
    return out;
}

// Skyline cover at (u, height above the horizon); lit says whether a window glows there.
bool InSkyline(const std::vector<Building>& city, const Look& look, double u, double above, double aspect, bool& lit) {
    for (std::size_t i = 0; i < city.size(); ++i) {
        const Building& b = city[i];
        if (u < b.left || u > b.left + b.width) continue;
        double top = b.height;
        if (look.spires) top += 0.12 * (1 - std::abs((u - b.left) / b.width * 2 - 1));  // a pitched roof
        if (above > top) continue;
        // Windows: a grid inside the wall, a seeded share of them lit.
        const double cw = 0.012, ch = cw * aspect;
        const int col = static_cast<int>((u - b.left) / cw), row = static_cast<int>(above / ch);
        const bool inCell = std::fmod(u - b.left, cw) > cw * 0.4 && std::fmod(above, ch) > ch * 0.45;
        lit = inCell && above < b.height - ch && Rand(static_cast<uint32_t>(i * 977 + col * 31 + row), look.seed + 9) <
                                                     look.windowsLit;
        return true;
    }
    return false;
}

// The bridge: arches of stone across the picture, deck at `deck` above the horizon.
bool InBridge(double u, double above) {
    constexpr double deck = 0.1, thickness = 0.03, span = 0.2;
    if (above > deck || above < -0.02) return false;
    if (above > deck - thickness) return true;
    const double f = std::fmod(u + span * 0.5, span) / span;  // 0..1 across one arch
    const double archTop = (deck - thickness) * (1 - std::pow(2 * f - 1, 2));
    return above > archTop || std::abs(f - 0.5) > 0.46;
}

}  // namespace

Image CityPicture(const std::string& prefab, int w, int h) {
    const Look look = LookOf(prefab);
    const std::vector<Building> city = Skyline(look);
    const double aspect = static_cast<double>(w) / h;
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double u = (x + 0.5) / w, v = 1 - (y + 0.5) / h;
            // 1. Sky and sun (or moon).
            Rgb c = Mix(look.skyLow, look.skyTop, (v - look.horizon) / (1 - look.horizon));
            const double sd = std::hypot((u - look.sunX) * aspect, v - look.sunY);
            c = Mix(c, look.sun, 0.35 * std::exp(-std::pow(sd / (look.sunRadius * 2.5), 2)));
            if (sd < look.sunRadius) c = look.sun;
            const double above = v - look.horizon;
            bool lit = false;
            // 2. The skyline (and the bridge) on the horizon.
            if (look.bridge && InBridge(u, above)) {
                c = Mix(look.skyline, {0.55, 0.42, 0.38}, 0.45);
            } else if (above >= 0 && InSkyline(city, look, u, above, aspect, lit)) {
                c = lit ? look.window : Mix(look.skyline, look.skyLow, 0.15 * (1 - above / look.skylineMax));
            } else if (above < 0) {
                // 3. The foreground: water with waves and a dim reflection, or rolling sand.
                const double depth = -above / look.horizon;
                if (look.kind == Ground::Water) {
                    c = Mix(look.far, look.near, std::pow(depth, 0.6));
                    const double wave = std::sin(u * 90 + std::sin(v * 140) * 2 + depth * 40);
                    c = Mix(c, {1, 1, 1}, wave > 0.96 ? 0.35 : 0);
                    bool litR = false;
                    if (InSkyline(city, look, u + 0.004 * std::sin(v * 300), -above * 1.2, aspect, litR))
                        c = Mix(c, litR ? look.window : look.skyline, 0.35 * (1 - depth));
                } else {
                    const double dune = 0.5 + 0.5 * std::sin(u * 11 + 3 * std::sin(u * 4 + v * 9) + depth * 6);
                    c = Mix(look.far, look.near, 0.55 * dune + 0.45 * depth);
                }
            }
            img.Set(x, y, c.r, c.g, c.b);
        }
    return img;
}

}  // namespace artgen
