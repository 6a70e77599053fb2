// artgen: writes the court's generated art into a resources folder.
//   artgen <resources folder>   (normally content/resources)
// Meshes/rim.mesh, Meshes/court_lines.mesh, Meshes/chair.mesh, Textures/ball.png, wood.png and
// shadow.png; the shot effect's words Sprites/Labels/*.png with their .sprite stubs; the
// player figure Meshes/player_body.mesh, Meshes/hair_1..3.mesh and the decal shapes
// Textures/decals/*.png; the avatar pictures Sprites/avatars/textures/avatar_<id>.png (0 in greys), the
// settings icons Sprites/ui/textures/avatar_select.png, sound_on.png and sound_off.png, the gem
// Sprites/ui/textures/gem.png (white: the UI tints it), the campaign boosters' badges
// Sprites/ui/textures/item_1..4.png and the versus items' item_101..103.png (in their own colours); the
// level select's globe (Meshes/globe.mesh, Textures/earth.png, clouds.png), its icons
// (Sprites/levels/textures/), the city pictures (Sprites/city/textures/) and the site panel's
// ball pictures ball/textures/ball.png and money_ball.png (white: the UI tints them) and the
// flying ball of a clean goal Sprites/ui/textures/ball_ui.png (in its own colours); the
// achievements' cup trophy.png, the single modes' marks mode_9901..9907.png, the all-star league's medal Sprites/allstar/textures/medal.png, the store's tab marks shop_tab_ball.png and shop_tab_pole.png
// (white: the UI tints them) and the guide's hand guide_hand.png (in its own colours); the
// mini-games' marks mode_9801..9805.png, the store's decor and court tabs shop_tab_decor.png and
// shop_tab_scene.png, the challenges' combo.png and levels.png (white: the UI tints them); the
// rank boards' medals Sprites/textures/medal_1..3.png and the all-star leagues' emblems
// Sprites/allstar/textures/allstar_1..14.png (in their own colours).
#include "artgen.h"

#include <cstdio>
#include <fstream>
#include <string>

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
    std::filesystem::create_directories(root / "Textures/decals", ec);
    std::filesystem::create_directories(root / "Sprites/avatars/textures", ec);
    std::filesystem::create_directories(root / "Sprites/ui/textures", ec);
    std::filesystem::create_directories(root / "Sprites/levels/textures", ec);
    std::filesystem::create_directories(root / "Sprites/city/textures", ec);
    std::filesystem::create_directories(root / "Sprites/Labels", ec);
    std::filesystem::create_directories(root / "ball/textures", ec);
    // The rim's tube is drawn a little thicker than the collider's 1 cm, so it reads at a
    // distance; the ring radius is the collider's.
    bool ok = artgen::RimMesh(0.2386, 0.013).Write(root / "Meshes/rim.mesh");
    ok = artgen::CourtLines(0.05).Write(root / "Meshes/court_lines.mesh") && ok;
    ok = artgen::ChairMesh().Write(root / "Meshes/chair.mesh") && ok;
    ok = artgen::BallTexture(512, 256).WritePng(root / "Textures/ball.png") && ok;
    ok = artgen::WoodTexture(512).WritePng(root / "Textures/wood.png") && ok;
    ok = artgen::ShadowTexture(64).WritePng(root / "Textures/shadow.png") && ok;
    ok = Labels(root / "Sprites/Labels") && ok;
    ok = artgen::FigureBody().Write(root / "Meshes/player_body.mesh") && ok;
    for (int style = 1; style <= 3; ++style)
        ok = artgen::Hair(style).Write(root / ("Meshes/hair_" + std::to_string(style) + ".mesh")) && ok;
    for (const char* shape : {"star", "bolt", "badge", "chevron", "ball"})
        ok = artgen::DecalTexture(shape, 128).WritePng(root / "Textures/decals" / (std::string(shape) + ".png")) && ok;
    constexpr int kAvatars = 10;  // the rows of Config/AvatarsData
    for (int id = 1; id <= kAvatars; ++id)
        ok = artgen::AvatarTexture(128, id - 1, kAvatars)
                 .WritePng(root / "Sprites/avatars/textures" / ("avatar_" + std::to_string(id) + ".png")) &&
             ok;
    ok = artgen::AvatarTexture(128, -1, kAvatars).WritePng(root / "Sprites/avatars/textures/avatar_0.png") && ok;
    ok = artgen::RingTexture(128).WritePng(root / "Sprites/ui/textures/avatar_select.png") && ok;
    ok = artgen::SpeakerTexture(64, true).WritePng(root / "Sprites/ui/textures/sound_on.png") && ok;
    ok = artgen::SpeakerTexture(64, false).WritePng(root / "Sprites/ui/textures/sound_off.png") && ok;
    ok = artgen::GemIcon(64).WritePng(root / "Sprites/ui/textures/gem.png") && ok;
    for (int id = 1; id <= 4; ++id)
        ok = artgen::BoosterIcon(id, 96).WritePng(root / "Sprites/ui/textures" / ("item_" + std::to_string(id) + ".png")) && ok;
    for (int id = 101; id <= 103; ++id)
        ok = artgen::VsItemIcon(id, 96).WritePng(root / "Sprites/ui/textures" / ("item_" + std::to_string(id) + ".png")) && ok;
    ok = artgen::BallPicture(64).WritePng(root / "Sprites/ui/textures/ball_ui.png") && ok;
    ok = artgen::TrophyIcon(96).WritePng(root / "Sprites/ui/textures/trophy.png") && ok;
    for (int code = 9901; code <= 9907; ++code)
        ok = artgen::ModeIcon(code, 128).WritePng(root / "Sprites/ui/textures" / ("mode_" + std::to_string(code) + ".png")) && ok;
    std::filesystem::create_directories(root / "Sprites/allstar/textures", ec);
    ok = artgen::MedalIcon(96).WritePng(root / "Sprites/allstar/textures/medal.png") && ok;
    ok = artgen::DunkIcon(96).WritePng(root / "Sprites/ui/textures/shop_tab_ball.png") && ok;
    ok = artgen::PoleIcon(96).WritePng(root / "Sprites/ui/textures/shop_tab_pole.png") && ok;
    ok = artgen::HandIcon(128).WritePng(root / "Sprites/ui/textures/guide_hand.png") && ok;
    for (int code = 9801; code <= 9805; ++code)
        ok = artgen::MiniGameIcon(code, 96).WritePng(root / "Sprites/ui/textures" / ("mode_" + std::to_string(code) + ".png")) && ok;
    ok = artgen::BrushIcon(96).WritePng(root / "Sprites/ui/textures/shop_tab_decor.png") && ok;
    ok = artgen::SkylineIcon(96).WritePng(root / "Sprites/ui/textures/shop_tab_scene.png") && ok;
    ok = artgen::FlameIcon(96).WritePng(root / "Sprites/ui/textures/combo.png") && ok;
    ok = artgen::FlagIcon(96).WritePng(root / "Sprites/ui/textures/levels.png") && ok;
    std::filesystem::create_directories(root / "Sprites/textures", ec);
    for (int rank = 1; rank <= 3; ++rank)
        ok = artgen::MedalPicture(rank, 72).WritePng(root / "Sprites/textures" / ("medal_" + std::to_string(rank) + ".png")) && ok;
    for (int league = 1; league <= 14; ++league)
        ok = artgen::LeagueEmblem(league, 256)
                 .WritePng(root / "Sprites/allstar/textures" / ("allstar_" + std::to_string(league) + ".png")) &&
             ok;
    ok = artgen::SphereMesh(32, 64, 0.5).Write(root / "Meshes/globe.mesh") && ok;
    ok = artgen::EarthTexture(1024, 512).WritePng(root / "Textures/earth.png") && ok;
    ok = artgen::CloudTexture(512, 256).WritePng(root / "Textures/clouds.png") && ok;
    const std::filesystem::path icons = root / "Sprites/levels/textures";
    ok = artgen::LockIcon(96).WritePng(icons / "lock.png") && ok;
    ok = artgen::SunIcon(96).WritePng(icons / "sun.png") && ok;
    ok = artgen::MoonIcon(96).WritePng(icons / "moon.png") && ok;
    ok = artgen::ArrowIcon(96).WritePng(icons / "arrow.png") && ok;
    ok = artgen::GridIcon(96).WritePng(icons / "grid.png") && ok;
    ok = artgen::PlayIcon(96).WritePng(icons / "play.png") && ok;
    ok = artgen::CloseIcon(96).WritePng(icons / "close.png") && ok;
    ok = artgen::DunkIcon(96).WritePng(icons / "dunk.png") && ok;
    ok = artgen::PinIcon(96).WritePng(icons / "pin.png") && ok;
    ok = artgen::DunkIcon(96).WritePng(root / "ball/textures/ball.png") && ok;
    ok = artgen::MoneyBallIcon(96).WritePng(root / "ball/textures/money_ball.png") && ok;
    ok = artgen::RoundPanel(64, 0.3).WritePng(icons / "round_panel.png") && ok;
    for (const char* prefab : {"env_harbor", "env_bridge", "env_dunes", "env_neon", "env_coral"})
        ok = artgen::CityPicture(prefab, 320, 200).WritePng(root / "Sprites/city/textures" / (std::string(prefab) + ".png")) && ok;
    if (!ok) {
        std::fprintf(stderr, "artgen: could not write into %s\n", root.string().c_str());
        return 1;
    }
    return 0;
}
