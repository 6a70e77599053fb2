// artgen: writes the court's generated art into a resources folder.
//   artgen <resources folder>   (normally content/resources)
// Meshes/rim.mesh, court_lines.mesh, chair.mesh, Textures/ball.png, wood.png and shadow.png, and the
// shot effect's words Sprites/Labels/*.png with their .sprite stubs.
#include "artgen.h"

#include <cstdio>
#include <fstream>

namespace {

// The word's picture and the stub that gives it its size in the world (pixelsPerUnit).
bool Label(const std::filesystem::path& dir, const char* name, const char* text, const artgen::LabelStyle& style,
           int w, int h, int pixelsPerUnit) {
    // The picture sits in a folder of its own: beside the stub, a PNG of the same name would
    // answer the stub's resource path itself, at 100 pixels per unit.
    const std::string png = std::string("art/") + name + ".png";
    std::error_code ec;
    std::filesystem::create_directories(dir / "art", ec);
    if (!artgen::LabelTexture(style, text, w, h, dir / png)) return false;
    std::ofstream stub(dir / (std::string(name) + ".sprite"));
    stub << "{\n  \"size\": [" << w << ", " << h << "],\n  \"pixelsPerUnit\": " << pixelsPerUnit
         << ",\n  \"texture\": \"" << png << "\"\n}\n";
    return static_cast<bool>(stub);
}

bool Labels(const std::filesystem::path& dir) {
    const artgen::LabelStyle gold{{1, 0.95, 0.55}, {1, 0.62, 0.1}, {0.35, 0.12, 0.02}};
    const artgen::LabelStyle white{{1, 1, 1}, {0.75, 0.9, 1}, {0.06, 0.16, 0.42}};
    const artgen::LabelStyle grey{{0.92, 0.92, 0.92}, {0.62, 0.62, 0.66}, {0.16, 0.16, 0.2}};
    const artgen::LabelStyle fire{{1, 0.9, 0.3}, {1, 0.3, 0.08}, {0.3, 0.04, 0.02}};
    bool ok = Label(dir, "goal_0", "NICE!", white, 480, 160, 240);
    ok = Label(dir, "goal_1", "GREAT!", white, 480, 160, 240) && ok;
    ok = Label(dir, "goal_2", "SWISH!", gold, 480, 160, 240) && ok;
    ok = Label(dir, "miss", "MISS", grey, 360, 140, 240) && ok;
    const char* combos[] = {"COMBO x2", "COMBO x3", "COMBO x4", "COMBO x5", "ON FIRE!"};
    for (int i = 0; i < 5; ++i)
        ok = Label(dir, ("combo_" + std::to_string(i + 2)).c_str(), combos[i], i < 4 ? gold : fire, 400, 120, 300) && ok;
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: artgen <resources folder>\n");
        return 2;
    }
    const std::filesystem::path root = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(root / "Meshes", ec);
    std::filesystem::create_directories(root / "Textures", ec);
    std::filesystem::create_directories(root / "Sprites/Labels", ec);
    // The rim's tube is drawn a little thicker than the collider's 1 cm, so it reads at a
    // distance; the ring radius is the collider's.
    bool ok = artgen::RimMesh(0.2386, 0.013).Write(root / "Meshes/rim.mesh");
    ok = artgen::CourtLines(0.05).Write(root / "Meshes/court_lines.mesh") && ok;
    ok = artgen::ChairMesh().Write(root / "Meshes/chair.mesh") && ok;
    ok = artgen::BallTexture(512, 256).WritePng(root / "Textures/ball.png") && ok;
    ok = artgen::WoodTexture(512).WritePng(root / "Textures/wood.png") && ok;
    ok = artgen::ShadowTexture(64).WritePng(root / "Textures/shadow.png") && ok;
    ok = Labels(root / "Sprites/Labels") && ok;
    if (!ok) {
        std::fprintf(stderr, "artgen: could not write into %s\n", root.string().c_str());
        return 1;
    }
    return 0;
}
