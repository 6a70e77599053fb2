#pragma once
// artgen: the court's generated art. Meshes are written in the engine's .mesh JSON form and
// textures as PNG; both are the same bytes on every run, so regenerating leaves the tree alone.
#include <filesystem>
#include <string>
#include <vector>

namespace artgen {

struct Vec3 {
    double x = 0, y = 0, z = 0;
};

// Triangles with one normal and one uv per vertex.
struct MeshOut {
    std::vector<Vec3> vertices, normals;
    std::vector<std::pair<double, double>> uv;
    std::vector<int> triangles;
    // When set, written in place of `triangles`: one triangle list per material slot.
    std::vector<std::vector<int>> submeshes;
    // A rigid skin: the bone of every vertex, and each bone's position in mesh space at bind
    // time (its bind pose moves mesh space by minus that; bones are unrotated when bound).
    std::vector<int> boneIndices;
    std::vector<Vec3> bindOffsets;

    // A flat quad on the floor (y = 0) through four corners in order, facing up.
    void FloorQuad(const Vec3 c[4]);
    // An axis-aligned box, its faces outwards.
    void Box(const Vec3& centre, const Vec3& size);
    // Writes {"vertices", "normals", "uv", "triangles" or "submeshes", and "boneIndices" with
    // "bindposes" for a skin}; false when the file cannot be written.
    bool Write(const std::filesystem::path& file) const;
};

// Metres. The rim: a ring in the xz plane round the origin.
MeshOut RimMesh(double ringRadius, double tubeRadius);
// A spectator's chair in one mesh (frame, seat and back), for the sitter facing -z.
MeshOut ChairMesh();
// The court's painted lines in court coordinates: the ring's centre at the origin, the
// baseline behind it along -x, lines `width` wide, on the floor plane y = 0.
MeshOut CourtLines(double width);
// The player figure's body, rigidly skinned to seven bones (figure.cpp lists them), with the
// material slots skin 0, clothes 1, shoes 2 and eyes 3.
MeshOut FigureBody();
// Hair style 1, 2 or 3 on the head bone (one bone, bound where the head is).
MeshOut Hair(int style);

// RGBA, rows top first.
struct Image {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    Image(int w, int h) : width(w), height(h), rgba(static_cast<std::size_t>(w) * h * 4, 255) {}
    void Set(int x, int y, double r, double g, double b, double a = 1);
    bool WritePng(const std::filesystem::path& file) const;
};

// A ball's surface for the sphere's uv (u around from +x towards +z, v from the bottom pole):
// light grey pebbled leather with dark seams, tinted by the ball's material colour.
Image BallTexture(int width, int height);
// Maple planks running along u, for a floor tiled every two metres.
Image WoodTexture(int size);
// A round soft shadow: white, opaque in the middle, fading to clear at the edge.
Image ShadowTexture(int size);
// Avatar `index` of `count`: a round badge in a hue of its own with a player's head and
// shoulders in a jersey of the opposite hue; clear outside the badge. A negative index draws the
// same figure in greys: the picture of a row without a player's own avatar.
Image AvatarTexture(int size, int index, int count);
// A white ring (to tint) that frames a round picture: the in-use mark of an avatar cell.
Image RingTexture(int size);
// A white speaker icon (to tint): with sound waves when on, crossed out when off.
Image SpeakerTexture(int size, bool on);
// Decal shapes, white on clear (the material's colour tints them): "star", "bolt", "badge",
// "chevron" and "ball".
Image DecalTexture(const std::string& shape, int size);

// ---- the level select's globe (globe.cpp) ----
// A unit-radius-times-`radius` sphere with the primitive sphere's uv, finer.
MeshOut SphereMesh(int stacks, int segments, double radius);
// The earth's surface for the sphere's uv: seas, continents, deserts, forests and ice.
Image EarthTexture(int width, int height);
// White clouds whose alpha is their thickness, for a layer just above the surface.
Image CloudTexture(int width, int height);

// ---- the level select's icons (icons.cpp): white on clear, square ----
Image LockIcon(int size);
Image SunIcon(int size);
Image MoonIcon(int size);
Image ArrowIcon(int size);  // a chevron pointing right
Image GridIcon(int size);
Image PlayIcon(int size);
Image CloseIcon(int size);
Image DunkIcon(int size);  // a ball with its seams (also the site panel's ball picture)
Image MoneyBallIcon(int size);  // the ball inside a ring: a rack's money ball
// A ball in its own colours (orange leather, dark seams), for the flying ball of a clean goal.
Image BallPicture(int size);
Image PinIcon(int size);    // points down
Image GemIcon(int size);    // the gem currency's stone
Image TrophyIcon(int size);  // an achievement's cup
Image ModeIcon(int code, int size);  // single-play mode 9901..9907, white on clear
Image MedalIcon(int size);   // a league rank's medal on its ribbon
Image PoleIcon(int size);    // a backboard and ring on a post
Image HandIcon(int size);    // a pointing hand in its own colours (white, dark outline)
Image MiniGameIcon(int code, int size);  // daily mini-game 9801..9805, white on clear
Image BrushIcon(int size);    // a paint brush: the store's decor tab
Image SkylineIcon(int size);  // a city skyline: the store's court (scene) tab
Image FlameIcon(int size);    // a flame: a combo challenge
Image FlagIcon(int size);     // a chequered flag: a campaign level challenge
// A ranking's medal for rank 1, 2 or 3 in its own colours (gold, silver, bronze).
Image MedalPicture(int rank, int size);
// An all-star league's emblem (league 1..14) in its own colours.
Image LeagueEmblem(int league, int size);
// A white rounded square for sliced frames; the corner radius as a fraction of the size.
Image RoundPanel(int size, double radiusFraction);
// A campaign booster's badge: its white mark on a disc of its colour (1 balls, 2 time, 3 aim
// dots, 4 hint).
Image BoosterIcon(int itemId, int size);
// A versus item's badge (101 board move, 102 board hide, 103 obstacle): its white mark on a
// disc of its colour.
Image VsItemIcon(int itemId, int size);

// ---- the city pictures of the level select's card (cities.cpp) ----
// One picture per court prefab name ("env_harbor", ...); a plain sky for an unknown name.
Image CityPicture(const std::string& prefab, int width, int height);

// The colours of a word: the fill runs from `top` to `bottom`, ringed by `outline` (RGB 0..1).
struct LabelStyle {
    double top[3], bottom[3], outline[3];
};
// One line of bold text centred in a w x h PNG (clear ground, outline and a soft shadow); false
// when the font cannot be read or the file not written.
bool LabelTexture(const LabelStyle& style, const std::string& text, int w, int h, const std::filesystem::path& file);

}  // namespace artgen
