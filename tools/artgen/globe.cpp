// The level select's globe: a fine sphere mesh, the earth's surface and its cloud layer.
// The surface is an equirectangular picture (u = longitude from -180 at +x towards +z, v =
// latitude from the south pole) of coarse continent outlines whose coasts a fixed noise roughens;
// the colours follow latitude (ice, tundra, forest, desert belts) and the sea deepens away from
// the coasts. Everything is seeded, so the bytes are the same on every run.
#include "artgen.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace artgen {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Degrees, longitude east and latitude north. The outline tests treat the two as plain x and y on
// a flat map.
struct LonLat {
    double lon, lat;
};
using Outline = std::vector<LonLat>;

// Coarse coasts, degrees (longitude east, latitude north), each a closed polygon.
const std::vector<Outline>& Lands() {
    // Built once, on the first call. An outline doesn't repeat its first point, since Inside joins
    // the last back to it. Inside knows no wrap at 180 degrees, so land across the date line has
    // to be given as two outlines that meet there: Eurasia ends on 180 between latitudes 65 and
    // 68.5, and Chukotka starts on -180 between the same two. Outlines may overlap, because one
    // hit is enough for IsLand.
    static const std::vector<Outline> lands = {
        // North America
        {{-168, 66}, {-162, 70}, {-156, 71.5}, {-140, 70}, {-128, 70}, {-115, 68}, {-95, 72}, {-82, 73}, {-80, 66},
         {-86, 64}, {-94, 60}, {-92, 57}, {-82, 55}, {-79, 52}, {-77, 60}, {-70, 61}, {-64, 60}, {-60, 55}, {-56, 52},
         {-60, 47}, {-66, 45}, {-70, 42}, {-74, 40.5}, {-76, 37}, {-76, 35}, {-81, 31}, {-80, 25.5}, {-82, 27},
         {-84, 30}, {-89, 30}, {-94, 29.5}, {-97, 27}, {-97, 22}, {-95, 19}, {-91, 19}, {-90, 21}, {-87, 21},
         {-88, 16}, {-84, 15}, {-83, 10}, {-79, 9}, {-77, 8}, {-80, 7}, {-83, 8}, {-86, 11}, {-88, 13},
         {-92, 14.5}, {-96, 16}, {-105, 20}, {-106, 23}, {-109, 26}, {-112, 29}, {-114.5, 31.5}, {-113, 29},
         {-111, 25}, {-110, 23}, {-112, 24.5}, {-114, 27.5}, {-116, 30}, {-117, 32.5}, {-121, 35}, {-124, 40},
         {-124, 47}, {-124, 49}, {-130, 55}, {-136, 58}, {-142, 60}, {-150, 61}, {-155, 58}, {-160, 56},
         {-165, 54.5}, {-158, 58}, {-162, 60}, {-166, 62}, {-165, 65}},
        // Greenland
        {{-73, 78}, {-60, 82}, {-30, 83.5}, {-20, 82}, {-18, 77}, {-20, 72}, {-25, 69}, {-33, 68}, {-40, 65},
         {-43, 60}, {-48, 61}, {-52, 65}, {-54, 68}, {-56, 72}, {-62, 76}, {-70, 77}},
        // Arctic islands of North America
        {{-62, 66.5}, {-64, 70}, {-72, 72}, {-80, 73.5}, {-89, 71.5}, {-78, 67}, {-72, 67.5}, {-68, 63.5}, {-64.5, 63.8}},
        {{-80, 77}, {-62, 82}, {-75, 83}, {-95, 81}, {-90, 77}},
        {{-120, 72}, {-100, 73}, {-105, 69}, {-118, 69}},
        {{-59.3, 47.6}, {-55.5, 51.6}, {-52.7, 47.5}, {-56, 47}},
        // Caribbean
        {{-85, 21.8}, {-82, 23.1}, {-77.5, 21.8}, {-74.2, 20.2}, {-77.7, 19.9}, {-80, 21.7}, {-83, 22}},
        {{-74.4, 18.5}, {-72.7, 19.9}, {-69.5, 19.6}, {-68.3, 18.6}, {-71.5, 17.7}},
        // South America
        {{-80, 9}, {-77, 8.5}, {-75, 11}, {-72, 12}, {-68, 10.5}, {-62, 10.5}, {-60, 8}, {-55, 6}, {-52, 5},
         {-50, 1}, {-48, -1}, {-44, -2.5}, {-39, -3.5}, {-35, -5.5}, {-35, -9}, {-39, -13}, {-39, -18}, {-41, -22},
         {-45, -23.5}, {-48, -26}, {-49, -29}, {-53, -33.5}, {-57, -35}, {-57, -37}, {-62, -39}, {-65, -41},
         {-64, -43}, {-67, -46}, {-66, -48}, {-69, -51}, {-68.5, -53}, {-72, -54}, {-74.5, -52}, {-75.5, -47},
         {-74, -43}, {-73.5, -37}, {-71.5, -32}, {-71, -27}, {-70.5, -18}, {-76, -14}, {-79, -8}, {-81, -6},
         {-80.5, -2}, {-80, 1}, {-78.5, 2}, {-77.5, 4}, {-77.5, 7}},
        // Africa
        {{-17, 21}, {-16, 24}, {-13, 27.5}, {-10, 30}, {-9.5, 33}, {-6, 35.8}, {-2, 35.2}, {3, 36.8}, {10, 37.2},
         {11, 33.5}, {15, 32.3}, {19, 30.5}, {20, 32}, {25, 31.7}, {32, 31.3}, {34, 27.5}, {37, 22}, {39, 16},
         {43, 12.5}, {51, 12}, {51, 10}, {48, 5}, {42, -1}, {40, -5}, {39, -9}, {40.5, -15}, {35, -19},
         {35.5, -24}, {32.5, -28.5}, {28, -33}, {20, -35}, {18, -33}, {15.5, -27}, {12, -17}, {13.5, -12},
         {12, -6}, {9, -1}, {9.5, 3.5}, {6, 4.5}, {2, 6.3}, {-2, 4.8}, {-7.5, 4.3}, {-13, 8}, {-15, 11},
         {-17, 14.5}, {-16.5, 19}},
        {{44, -25}, {47, -25}, {50, -15.5}, {49, -12}, {47.5, -13.5}, {44, -17}, {43.5, -22}},
        // Eurasia, from Iberia north about Scandinavia, east along the Arctic, round Asia and back
        // along the Mediterranean
        {{-9, 43}, {-1.5, 43.5}, {-1, 46}, {-4.5, 48}, {-1.5, 49.5}, {2, 51}, {4, 52}, {8, 54}, {8.5, 57},
         {10.5, 57.5}, {10.5, 54.5}, {14, 54}, {20, 54.5}, {21, 57}, {24, 58.5}, {28, 60}, {23, 60}, {21, 61},
         {21.5, 64}, {25, 65.5}, {22, 65.8}, {18, 62.5}, {19, 60}, {16, 56.5}, {12.5, 56}, {11, 59}, {8, 58},
         {5.5, 59}, {5, 62}, {10, 64}, {13, 67}, {17, 69}, {23, 70.5}, {30, 70}, {33, 69}, {41, 67}, {44, 68.5},
         {53, 68.5}, {60, 69.5}, {68, 72}, {72, 72.5}, {80, 73}, {87, 75}, {100, 77.5}, {106, 77}, {113, 73.5},
         {128, 72}, {140, 72.5}, {150, 71.5}, {160, 70}, {170, 69.5}, {180, 68.5}, {180, 65}, {178, 64.5},
         {174, 61.5}, {170, 60}, {163, 58}, {162, 56}, {158, 52}, {156.5, 51}, {156, 57}, {160, 61.5},
         {155, 59.5}, {143, 59.5}, {137, 54.5}, {141, 52}, {140, 48}, {135, 43}, {130, 42.5}, {129, 40},
         {129.5, 35.5}, {126.5, 34.5}, {126, 37}, {125, 39.5}, {122, 40}, {121.5, 39}, {118, 38.5}, {119, 37},
         {122.5, 37}, {120.5, 34}, {121.5, 31}, {122, 29.5}, {119.5, 25.5}, {117, 23.5}, {113, 22.2}, {110, 21},
         {108, 21.5}, {106, 19.5}, {108.5, 15.5}, {109, 11.5}, {105, 8.6}, {105, 10.5}, {103, 10.5},
         {100.5, 13.5}, {99.5, 10}, {101, 6.5}, {103.5, 1.3}, {101, 2.8}, {98.5, 7.8}, {98, 16}, {94.5, 16},
         {94, 19}, {92, 21.5}, {90, 22}, {87, 21.5}, {85, 19.5}, {81, 15}, {80, 10}, {77.5, 8}, {76, 10},
         {74, 14}, {72.7, 20}, {70, 21}, {67, 24.5}, {62, 25}, {57, 25.5}, {56.5, 27}, {52, 27.8}, {50, 30},
         {48, 30}, {49.5, 27}, {51.5, 24.5}, {54, 24}, {56, 26.2}, {57, 23.5}, {59.5, 22.5}, {57.5, 19},
         {55, 17}, {52, 16}, {45, 13}, {43, 13}, {42.5, 15.5}, {39, 21}, {36, 27}, {35, 28}, {34.5, 29.5},
         {34.5, 31.5}, {35, 33}, {35.8, 35.5}, {36, 36.8}, {34, 36.3}, {32.5, 36.1}, {30.5, 36.5}, {28, 36.7},
         {27, 37.5}, {26.3, 39.5}, {26.5, 40.3}, {23, 40.5}, {24, 38}, {22, 36.5}, {21, 38.5}, {19.5, 40},
         {19.5, 42}, {16, 43.5}, {13.5, 45.5}, {12.3, 45}, {14, 42}, {16, 41.3}, {18.5, 40.2}, {16.5, 38.5},
         {15.7, 38}, {16, 39.5}, {15.5, 40.2}, {14, 41}, {12, 42}, {10.5, 43}, {9, 44.3}, {7, 43.6}, {4, 43.4},
         {3, 42.5}, {3.2, 41.8}, {0.5, 40.5}, {-0.5, 38.5}, {-2, 36.7}, {-5.5, 36}, {-6.5, 37}, {-8.8, 37},
         {-8.8, 40}, {-8.8, 42.5}},
        // Chukotka, across the date line
        {{-180, 68.5}, {-175, 67.5}, {-170, 66}, {-172, 64.5}, {-180, 65}},
        // Islands of Europe
        {{-5.5, 50}, {1.5, 51}, {1.7, 52.7}, {0, 53.5}, {-1.5, 55}, {-2, 57}, {-3.5, 58.6}, {-5, 58.6},
         {-6.2, 56.5}, {-5, 55}, {-3, 54.5}, {-4.5, 53.2}, {-4.5, 52}, {-5.3, 51.7}, {-3.5, 51.3}},
        {{-10, 51.5}, {-6, 52}, {-6, 54}, {-7.5, 55.3}, {-10, 54.3}},
        {{-24, 65.5}, {-22, 66.4}, {-16, 66.5}, {-13.5, 65}, {-18, 63.4}, {-22.5, 63.8}},
        // Islands of Asia
        {{130.9, 34}, {135, 33.5}, {140, 35}, {141, 38}, {142, 40}, {141.5, 41.5}, {140, 40.5}, {139.5, 38},
         {137, 37}, {135.5, 35.6}, {133, 35.5}, {131, 34.6}},
        {{140, 42}, {141.5, 45.5}, {145.5, 43.5}, {143, 42}},
        {{129.7, 33.5}, {131.7, 33.9}, {131.5, 31.5}, {130.2, 31.2}},
        {{80, 6}, {81.8, 7}, {81.3, 8.8}, {80, 9.8}, {79.8, 8}},
        {{95.2, 5.6}, {98, 4}, {104, -1}, {106, -3}, {105.8, -5.8}, {104, -5}, {101, -2}, {98.5, 1.5}, {95.5, 4}},
        {{105.2, -6.8}, {108, -6.3}, {112, -6.8}, {114.5, -7.8}, {110, -8.2}, {106, -7.5}},
        {{109, 2}, {110, 1.5}, {111, 2.8}, {113, 3.2}, {115.5, 5.5}, {117.5, 7}, {119, 5}, {118, 1}, {117.5, -1},
         {116, -4}, {114, -3.5}, {111.5, -3}, {110, -1.5}, {109, 0}},
        {{119.5, -5.5}, {120.5, -2}, {121, 1}, {124.5, 1.4}, {122, -1}, {121, -4}, {122, -5}},
        {{131, -1}, {134, -1}, {138, -1.5}, {141, -2.6}, {145, -4}, {148, -6}, {150, -10.5}, {147, -10},
         {144, -8}, {141, -9}, {138, -8}, {138, -6}, {135, -4.5}, {132, -4}},
        {{120, 18.5}, {122.2, 18.5}, {122, 14}, {124, 12.5}, {125.5, 9.5}, {126, 7}, {125, 6}, {122, 7}, {123, 10},
         {121, 13}, {120, 15}},
        {{120.2, 22.5}, {121.9, 25.2}, {121.5, 23}, {120.8, 21.9}},
        // Australia and New Zealand
        {{113.5, -22}, {114, -26}, {115, -34}, {118, -35}, {124, -33.8}, {129, -31.6}, {132, -32}, {135, -35},
         {138, -35.5}, {138, -34}, {140, -37.8}, {144, -38.3}, {146.5, -39}, {150, -37.5}, {151.5, -33},
         {153.5, -28}, {153, -25}, {150.5, -22}, {146, -18.5}, {145.5, -15}, {143.5, -14}, {142.5, -10.7},
         {141.5, -13}, {141.5, -16.5}, {140, -17.5}, {136, -15.5}, {137, -12}, {132.5, -11.5}, {130, -13},
         {129, -15}, {126, -14}, {122.5, -17}, {121, -19.5}, {117, -20.7}},
        {{144.7, -40.7}, {148.3, -40.9}, {148, -43.2}, {146, -43.5}},
        {{172.7, -34.4}, {174.5, -36}, {176, -37.5}, {178.5, -37.7}, {177, -39.5}, {176, -41.5}, {174.7, -41.3},
         {174.6, -39.8}, {173.8, -39.2}, {174.8, -38}, {174.3, -37}},
        {{172.7, -40.5}, {174.3, -41.7}, {173, -43.5}, {171.2, -44.5}, {169, -46.6}, {166.5, -46}, {168, -44},
         {170.5, -42.7}},
        // the Antarctic Peninsula (the rest of Antarctica is a latitude rule)
        {{-68, -64}, {-57, -63}, {-60, -66}, {-62, -72}, {-75, -72}},
    };
    return lands;
}

// Inland seas, cut out of the land.
const std::vector<Outline>& Seas() {
    // These lie within the Eurasian outline, which runs past them without a gap, so they count as
    // water only because IsLand asks for them first.
    static const std::vector<Outline> seas = {
        {{28, 41.5}, {28.5, 43.5}, {29.5, 45}, {30.5, 46.5}, {33, 46}, {33.5, 44.5}, {36, 45.2}, {38, 47},
         {39, 47.2}, {37.5, 45}, {39.5, 44}, {41.5, 41.5}, {38, 41}, {35, 42}, {33, 42}, {31, 41.2}, {29, 41.2}},
        {{47, 45}, {49, 46.5}, {51.5, 47}, {53, 46}, {53, 45}, {51, 44.5}, {52, 42}, {53, 40}, {54, 37.5},
         {51, 36.8}, {49, 38}, {49.5, 40}, {47.5, 41.5}, {47.5, 43}, {46.8, 44.5}},
    };
    return seas;
}

// Even-odd test: counts the edges that a line running east from the point crosses, an odd count
// meaning inside. The edge from (10, 0) to (20, 10) is crossed at longitude 15 for latitude 5, so
// a point at 12 flips the answer and one at 16 doesn't.
bool Inside(const Outline& poly, double lon, double lat) {
    bool in = false;
    // j trails i by one and starts at the last point, which closes the polygon. For an empty
    // outline the loop never runs and the answer is false.
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const LonLat &a = poly[i], &b = poly[j];
        // The first test passes only when the edge's ends lie on different sides of the latitude,
        // so the division never meets a zero height. Pairing > with its negation also gives a
        // shared corner to just one side, so a line through it isn't counted wrongly.
        if ((a.lat > lat) != (b.lat > lat) && lon < (b.lon - a.lon) * (lat - a.lat) / (b.lat - a.lat) + a.lon) in = !in;
    }
    return in;
}

// Mixes a lattice point and a seed into 32 bits. The coordinates can be negative, and the casts to
// unsigned make the products wrap in a defined way. Changing a constant here changes every coast,
// colour patch and cloud.
uint32_t Hash(int x, int y, int z, uint32_t seed) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 static_cast<uint32_t>(z) * 2147483647u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

// Eases 0..1 with a flat slope at both ends, so neighbouring noise cells join without a crease.
// 0.25 becomes 0.15625, while 0, 0.5 and 1 stay put.
double Fade(double t) { return t * t * (3 - 2 * t); }

// Value noise in 3D, in [0, 1): sampled on the unit sphere it has no seam at the date line.
double Noise3(double x, double y, double z, uint32_t seed) {
    // floor, not a plain cast, because half of the sphere has negative coordinates: -0.3 belongs
    // to cell -1 with fraction 0.7, whereas a cast would give cell 0 and a negative fraction.
    const int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y)), zi = static_cast<int>(std::floor(z));
    const double fx = Fade(x - xi), fy = Fade(y - yi), fz = Fade(z - zi);
    // The low 24 bits divided by 2^24, which keeps a corner's value below 1.
    auto v = [&](int dx, int dy, int dz) { return (Hash(xi + dx, yi + dy, zi + dz, seed) & 0xFFFFFF) / 16777216.0; };
    auto lerp = [](double a, double b, double t) { return a + (b - a) * t; };
    // Blends the eight corners along x, then y, then z. In the names the first digit is the y
    // corner and the second the z corner.
    const double x00 = lerp(v(0, 0, 0), v(1, 0, 0), fx), x10 = lerp(v(0, 1, 0), v(1, 1, 0), fx);
    const double x01 = lerp(v(0, 0, 1), v(1, 0, 1), fx), x11 = lerp(v(0, 1, 1), v(1, 1, 1), fx);
    return lerp(lerp(x00, x10, fy), lerp(x01, x11, fy), fz);
}

// Fractal noise of a point of the unit sphere, `octaves` layers from `scale` up, in [0, 1).
double Fbm(double x, double y, double z, double scale, int octaves, uint32_t seed) {
    // Each layer has half the strength and twice the frequency of the one before, and dividing by
    // the summed strengths brings the result back to [0, 1): five layers add up to 0.96875. At
    // least one octave is needed, or this divides zero by zero.
    double sum = 0, amp = 0.5, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        // Layer o uses seed + o, so a call takes up a run of seeds. The callers' seeds lie far
        // enough apart that no two fields share one, for example 61 to 63 and 67 to 69 in
        // LandColour.
        sum += amp * Noise3(x * scale, y * scale, z * scale, seed + o);
        norm += amp;
        amp *= 0.5;
        scale *= 2;
    }
    return sum / norm;
}

// An eased step from 0 at e0 to 1 at e1, clamped outside them. The two edges must differ.
// Smooth(8, 25, 16.5) is 0.5.
double Smooth(double e0, double e1, double x) { return Fade(std::clamp((x - e0) / (e1 - e0), 0.0, 1.0)); }

struct Rgb {
    double r, g, b;
};
// Does not clamp t; the callers here pass constants or scaled Smooth results, which stay in 0..1.
Rgb Mix(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

// Where the deserts lie: soft ellipses (centre and radii in degrees), the driest 1.
double Dryness(double lon, double lat) {
    struct Blob {
        double lon, lat, rLon, rLat;
    };
    static const Blob deserts[] = {{10, 23, 30, 9},  {46, 23, 12, 9},   {62, 31, 12, 6},  {102, 42, 18, 6},
                                   {132, -25, 16, 9}, {-111, 32, 8, 7},  {20, -23, 8, 7},  {-69, -23, 3, 9},
                                   {62, 43, 13, 5},  {-8, 21, 10, 8},   {-68, -42, 4, 7}};
    // Each ellipse falls off as a bell: 1 at its centre and about 0.37 one radius out. Taking the
    // largest instead of the sum keeps overlapping deserts from exceeding 1. The longitude
    // difference isn't wrapped, which doesn't show because even the easternmost centre, 132 with
    // radius 16, is three radii short of the date line.
    double d = 0;
    for (const Blob& b : deserts) {
        const double dx = (lon - b.lon) / b.rLon, dy = (lat - b.lat) / b.rLat;
        d = std::max(d, std::exp(-(dx * dx + dy * dy)));
    }
    return d;
}

struct Sphere {
    double x, y, z;
};
// Must agree with SphereMesh: longitude -180 is angle 0 at +x, -90 is at +z, and north is +y. The
// noise is sampled at these points, so both edges of the picture get matching values.
Sphere OnSphere(double lon, double lat) {
    const double a = (lon + 180) * kPi / 180, p = lat * kPi / 180;
    return {std::cos(p) * std::cos(a), std::sin(p), std::cos(p) * std::sin(a)};
}

bool IsLand(double lon, double lat) {
    // The two waves add up to at most 4 degrees, so this coast wanders between latitudes -75 and
    // -67. Coming first, it spares the outlines from having to reach the pole.
    if (lat < -71 + 2.5 * std::sin(lon * kPi / 60) + 1.5 * std::sin(lon * kPi / 23)) return true;  // Antarctica
    for (const Outline& sea : Seas())
        if (Inside(sea, lon, lat)) return false;
    // Reached only after the inland seas are ruled out. The point 35 east, 43 north is inside both
    // the first sea and Eurasia, and would turn to land if the two loops changed places.
    for (const Outline& land : Lands())
        if (Inside(land, lon, lat)) return true;
    return false;
}

// Three box blurs of the land mask: how much land lies near each pixel (shallow water, coasts).
std::vector<double> NearLand(const std::vector<unsigned char>& land, int w, int h, int radius) {
    // Starts from 1 for land and 0 for sea, so the result stays in 0..1. Each pass blurs along the
    // rows from a into b, then down the columns from b back into a, which is far cheaper than a
    // square window. Three passes come close to a smooth bell and reach 3 * radius pixels from the
    // coast.
    std::vector<double> a(land.begin(), land.end()), b(a.size());
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                double s = 0;
                // Columns wrap, as the picture's left and right edges meet. The second + w is for
                // negative remainders: x = 0 with d = -1 gives -1, which becomes w - 1.
                for (int d = -radius; d <= radius; ++d) s += a[static_cast<std::size_t>(y) * w + ((x + d) % w + w) % w];
                b[static_cast<std::size_t>(y) * w + x] = s / (2 * radius + 1);
            }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                double s = 0;
                // Rows don't wrap: beyond a pole the edge row is repeated.
                for (int d = -radius; d <= radius; ++d) s += b[static_cast<std::size_t>(std::clamp(y + d, 0, h - 1)) * w + x];
                a[static_cast<std::size_t>(y) * w + x] = s / (2 * radius + 1);
            }
    }
    return a;
}

// Paints in layers, each partly covering those before, so the order matters: latitude greens,
// steppe patches, dry belts, mountains, and then the cold colours, which must come late to cover
// the rest.
Rgb LandColour(double lon, double lat, const Sphere& s) {
    // Shared by the steppe patches, the dryness and the cold limits below, which therefore vary
    // together.
    const double n = Fbm(s.x, s.y, s.z, 6, 5, 41);
    const double alat = std::abs(lat);
    const Rgb jungle{0.10, 0.33, 0.11}, forest{0.20, 0.42, 0.16}, steppe{0.50, 0.52, 0.28}, savanna{0.6, 0.58, 0.3}, desert{0.82, 0.7, 0.46},
        mountain{0.45, 0.37, 0.25}, tundra{0.47, 0.48, 0.38}, ice{0.93, 0.95, 0.98};
    Rgb c = Mix(jungle, forest, Smooth(8, 25, alat));
    c = Mix(c, steppe, 0.35 * Smooth(0.55, 0.8, n));
    // The dry belts, their edges moved about by the noise: savanna, then desert.
    const double dry = Dryness(lon + 14 * (Fbm(s.x, s.y, s.z, 3, 3, 61) - 0.5), lat + 8 * (Fbm(s.x, s.y, s.z, 3, 3, 67) - 0.5)) +
                       0.4 * (n - 0.5);
    // Savanna is complete at 0.42, just where desert begins, so every desert gets a savanna rim.
    // At a dryness of 0.56 the ground is half savanna, half desert.
    c = Mix(c, savanna, Smooth(0.12, 0.42, dry));
    c = Mix(c, desert, Smooth(0.42, 0.7, dry));
    c = Mix(c, mountain, 0.6 * Smooth(0.66, 0.8, Fbm(s.x, s.y, s.z, 11, 3, 77)));
    // The noise shifts the tundra and ice limits by up to 3 degrees either way, so they don't
    // follow a straight parallel.
    c = Mix(c, tundra, Smooth(55, 66, alat + 6 * (n - 0.5)));
    c = Mix(c, ice, Smooth(68, 74, alat + 6 * (n - 0.5)));
    const bool greenland = lon > -75 && lon < -15 && lat > 60;
    // Ice by place, since the latitude rule starts only around 68 and would leave southern
    // Greenland bare. The box applies to whatever land falls in it, and a tenth of the colour
    // beneath still shows.
    if (greenland || lat < -60) c = Mix(c, ice, 0.9);
    const double grain = 0.9 + 0.2 * Fbm(s.x, s.y, s.z, 40, 2, 5);
    return {c.r * grain, c.g * grain, c.b * grain};
}

// nearLand is the blurred mask: 0 far out, about 0.5 beside a long straight coast, where the
// shallow colour reaches a share of about 0.59. Pack ice shows only in the north, because IsLand
// has already claimed everything that far south.
Rgb SeaColour(double lat, double nearLand) {
    const Rgb deep{0.04, 0.15, 0.38}, open{0.06, 0.23, 0.5}, shallow{0.1, 0.38, 0.6}, pack{0.85, 0.9, 0.95};
    Rgb c = Mix(deep, open, Smooth(0.0, 0.15, nearLand));
    c = Mix(c, shallow, 0.8 * Smooth(0.3, 0.6, nearLand));
    return Mix(c, pack, Smooth(78, 86, std::abs(lat)));
}

}  // namespace

// Works in two passes over the picture, because the sea's colour needs the finished land mask of
// its surroundings. The blur radius grows with the width, so the shallows span a similar angle at
// any size: a width of 2048 gives radius 8, a reach of 24 pixels or about 4 degrees.
Image EarthTexture(int w, int h) {
    // 1. Land or sea per pixel, the coast moved about by a fixed noise.
    std::vector<unsigned char> land(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Samples pixel centres, with row 0 in the north, so no sample falls exactly on a pole
            // or on the date line.
            const double lon = (x + 0.5) / w * 360 - 180, lat = 90 - (y + 0.5) / h * 180;
            const Sphere s = OnSphere(lon, lat);
            // Degrees of longitude shrink towards the poles, so the shift is divided by the cosine
            // to keep its size on the ground: up to 1.1 degrees at the equator and 2.2 at latitude
            // 60. The floor of 0.2 stops it at 5.5, where it would otherwise grow without limit.
            const double dLon = 2.2 * (Fbm(s.x, s.y, s.z, 9, 4, 11) - 0.5) / std::max(0.2, std::cos(lat * kPi / 180));
            const double dLat = 2.2 * (Fbm(s.x, s.y, s.z, 9, 4, 23) - 0.5);
            // The noise moves the point that is looked up, not the outlines, so one field roughens
            // lands, inland seas and the Antarctic coast alike.
            land[static_cast<std::size_t>(y) * w + x] = IsLand(lon + dLon, lat + dLat) ? 1 : 0;
        }
    // 2. How near each sea pixel lies to land, and the colours.
    const std::vector<double> near = NearLand(land, w, h, std::max(1, w / 256));
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * w + x;
            const double lon = (x + 0.5) / w * 360 - 180, lat = 90 - (y + 0.5) / h * 180;
            // Colours use the pixel's true position, without the coast's shift. The blurred value
            // is read for sea pixels only.
            const Rgb c = land[i] ? LandColour(lon, lat, OnSphere(lon, lat)) : SeaColour(lat, near[i]);
            img.Set(x, y, c.r, c.g, c.b);
        }
    return img;
}

// White throughout, with the cover held in alpha. Scaling the sphere point before sampling keeps
// the picture seamless, since both sides of the date line still map to the same place.
Image CloudTexture(int w, int h) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double lon = (x + 0.5) / w * 360 - 180, lat = 90 - (y + 0.5) / h * 180;
            const Sphere s = OnSphere(lon, lat);
            // Streaks along the latitudes: the noise is stretched east-west.
            const double n = Fbm(s.x * 0.6, s.y * 1.6, s.z * 0.6, 4, 5, 97);
            // Ranges from 1 at the equator and latitude 60 down to 0.5 at 30 and at the poles.
            // With 0.5 the value below stays under 0.58, which limits alpha there to about 0.26;
            // at the equator a noise of 0.53 already gives 0.425.
            const double band = 0.75 + 0.25 * std::cos(lat * kPi / 30);  // fewer clouds in the dry belts
            const double a = Smooth(0.5, 0.72, n * band + 0.08) * 0.85;
            img.Set(x, y, 1, 1, 1, a);
        }
    return img;
}

// Makes (stacks + 1) * (segments + 1) vertices: 2 stacks of 4 segments give 15 vertices and 16
// triangles. Both counts must be at least 1, as they are divided by.
MeshOut SphereMesh(int stacks, int segments, double radius) {
    MeshOut m;
    for (int r = 0; r <= stacks; ++r) {
        const double phi = -kPi / 2 + kPi * r / stacks;
        // Runs to segments inclusive, so the last column repeats the first one's positions with u
        // = 1 instead of 0. With shared vertices the last strip would squeeze the whole picture
        // backwards into itself. The pole rows repeat a single point in the same way, each copy
        // with its own u.
        for (int s = 0; s <= segments; ++s) {
            const double a = 2 * kPi * s / segments;
            const Vec3 n{std::cos(phi) * std::cos(a), std::sin(phi), std::cos(phi) * std::sin(a)};
            m.vertices.push_back({n.x * radius, n.y * radius, n.z * radius});
            m.normals.push_back(n);
            m.uv.push_back({static_cast<double>(s) / segments, static_cast<double>(r) / stacks});
        }
    }
    const int stride = segments + 1;
    for (int r = 0; r < stacks; ++r)
        for (int s = 0; s < segments; ++s) {
            // b lies one row north of a, and the order a, b, a + 1 makes the triangle's cross
            // product point outwards. At each pole one triangle of every quad has no area.
            const int a = r * stride + s, b = a + stride;
            m.triangles.insert(m.triangles.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
    return m;
}

}  // namespace artgen
