/*
 * Holds one process-wide table of tags, layer names and layer pairs that must not collide, which
 * the Tags and LayerMask queries read. ProjectSettings::Load resets the table to its defaults and
 * then lays tags.json and layers.json over them. Bad layer entries and collision pairs are logged
 * and skipped, so the rest of the file still counts.
 */
#include "engine/scene/layers.h"

#include "engine/log/log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <fstream>

namespace engine {
namespace {

// The constructor calls Reset, so queries made before any Load see the built-in names. Slots
// without a name, such as 3, hold an empty string.
struct Settings {
    std::vector<std::string> tags;
    std::array<std::string, 32> layers;
    std::vector<std::pair<int, int>> ignored;
    Settings() { Reset(); }
    void Reset() {
        tags = {"Untagged", "MainCamera", "Respawn", "Finish", "EditorOnly", "Player", "GameController"};
        layers = {};
        layers[0] = "Default";
        layers[1] = "TransparentFX";
        layers[2] = "Ignore Raycast";
        layers[4] = "Water";
        layers[5] = "UI";
        ignored.clear();
    }
};

Settings& S() {
    static Settings s;
    return s;
}

}  // namespace

bool Tags::IsDefined(std::string_view tag) {
    const auto& t = S().tags;
    return std::find(t.begin(), t.end(), tag) != t.end();
}

const std::vector<std::string>& Tags::All() { return S().tags; }

int LayerMask::NameToLayer(std::string_view name) {
    const auto& l = S().layers;
    // Unnamed slots are skipped, so an empty name gives -1 instead of the first free slot. If two
    // slots share a name, the lowest index wins.
    for (int i = 0; i < 32; ++i)
        if (!l[i].empty() && l[i] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer > 31) return {};
    return S().layers[layer];
}

// With the default names, "Default" and "UI" give bit 0 and bit 5, which is 33. Unknown names add
// no bit. The shift is unsigned so that layer 31 works.
uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    uint32_t mask = 0;
    for (auto n : names)
        if (int l = NameToLayer(n); l >= 0) mask |= 1u << l;
    return mask;
}

// A pair matches in either order, and layers collide unless listed. A pair naming one layer twice
// stops that layer colliding with itself.
bool LayerMask::Collides(int a, int b) {
    for (auto [x, y] : S().ignored)
        if ((x == a && y == b) || (x == b && y == a)) return false;
    return true;
}

const std::vector<std::pair<int, int>>& LayerMask::IgnoredPairs() { return S().ignored; }

void ProjectSettings::ResetToDefaults() { S().Reset(); }

void ProjectSettings::Load(const std::filesystem::path& dir) {
    Settings& s = S();
    // Starts from the defaults, so a second Load does not pile up entries from the first.
    s.Reset();
    // False covers both an absent file, which is silent, and a malformed one, which is logged.
    auto read = [](const std::filesystem::path& file, nlohmann::json& out) {
        std::ifstream in(file);
        if (!in) return false;
        try {
            out = nlohmann::json::parse(in);
            return true;
        } catch (const std::exception& e) {
            Log::Error("ProjectSettings.Load: '{}': {}", file.string(), e.what());
            return false;
        }
    };
    nlohmann::json tags;
    // IsDefined searches the list being extended, so repeats within the file are dropped as well.
    if (read(dir / "tags.json", tags) && tags.contains("tags"))
        for (auto& t : tags["tags"])
            if (t.is_string() && !Tags::IsDefined(t.get<std::string>())) s.tags.push_back(t.get<std::string>());
    nlohmann::json layers;
    if (read(dir / "layers.json", layers)) {
        if (layers.contains("layers") && layers["layers"].is_object())
            for (auto& [index, name] : layers["layers"].items()) {
                int i = std::atoi(index.c_str());
                if (i >= 0 && i < 32 && name.is_string()) s.layers[i] = name.get<std::string>();
                else Log::Error("ProjectSettings.Load: layers.json: bad layer entry '{}'", index);
            }
        // Must come after the layer names are in place, because the pairs are looked up by those
        // names.
        if (layers.contains("ignoreCollisions"))
            for (auto& pair : layers["ignoreCollisions"]) {
                if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) {
                    Log::Error("ProjectSettings.Load: layers.json: ignoreCollisions entries are [layerA, layerB]");
                    continue;
                }
                int a = LayerMask::NameToLayer(pair[0].get<std::string>());
                int b = LayerMask::NameToLayer(pair[1].get<std::string>());
                if (a < 0 || b < 0) {
                    Log::Error("ProjectSettings.Load: layers.json: unknown layer in {}", pair.dump());
                    continue;
                }
                s.ignored.emplace_back(a, b);
            }
    }
}

}  // namespace engine
