// artgen: writes the court's generated art into a resources folder.
//   artgen <resources folder>   (normally content/resources)
// Meshes/rim.mesh, Meshes/court_lines.mesh, Textures/ball.png, wood.png and shadow.png; the
// player figure Meshes/player_body.mesh, Meshes/hair_1..3.mesh and the decal shapes
// Textures/decals/*.png.
#include "artgen.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: artgen <resources folder>\n");
        return 2;
    }
    const std::filesystem::path root = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(root / "Meshes", ec);
    std::filesystem::create_directories(root / "Textures/decals", ec);
    // The rim's tube is drawn a little thicker than the collider's 1 cm, so it reads at a
    // distance; the ring radius is the collider's.
    bool ok = artgen::RimMesh(0.2386, 0.013).Write(root / "Meshes/rim.mesh");
    ok = artgen::CourtLines(0.05).Write(root / "Meshes/court_lines.mesh") && ok;
    ok = artgen::BallTexture(512, 256).WritePng(root / "Textures/ball.png") && ok;
    ok = artgen::WoodTexture(512).WritePng(root / "Textures/wood.png") && ok;
    ok = artgen::ShadowTexture(64).WritePng(root / "Textures/shadow.png") && ok;
    ok = artgen::FigureBody().Write(root / "Meshes/player_body.mesh") && ok;
    for (int style = 1; style <= 3; ++style)
        ok = artgen::Hair(style).Write(root / ("Meshes/hair_" + std::to_string(style) + ".mesh")) && ok;
    for (const char* shape : {"star", "bolt", "badge", "chevron", "ball"})
        ok = artgen::DecalTexture(shape, 128).WritePng(root / "Textures/decals" / (std::string(shape) + ".png")) && ok;
    if (!ok) {
        std::fprintf(stderr, "artgen: could not write into %s\n", root.string().c_str());
        return 1;
    }
    return 0;
}
