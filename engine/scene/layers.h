#pragma once
// Tags and the 32 physics layers with their collision matrix, read from content/settings
// (tags.json, layers.json).
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Tags {
public:
    static bool IsDefined(std::string_view tag);  // "Untagged", "MainCamera" and the file's tags
    static const std::vector<std::string>& All();
};

class LayerMask {
public:
    // -1 for an unknown name.
    static int NameToLayer(std::string_view name);
    static std::string LayerToName(int layer);
    static uint32_t GetMask(std::initializer_list<std::string_view> names);
    // Whether the settings let these two layers collide.
    static bool Collides(int a, int b);
    // Layer pairs that never collide, from the settings.
    static const std::vector<std::pair<int, int>>& IgnoredPairs();
};

class ProjectSettings {
public:
    // Reads tags.json and layers.json from the settings folder (content/settings); a missing
    // file keeps the built-in defaults, a malformed one is logged.
    static void Load(const std::filesystem::path& settingsDir);
    static void ResetToDefaults();
};

}  // namespace engine
