#pragma once
// The decal materials offered at one position (of a pole or a player figure) and their lookup
// by decal id. A decal material's name is a word, "_" and the decal id in decimal ("decal_12"
// is decal 12); a name without a number after its first "_" is not supported (it reads as 0).
// Header-only: the configuration library reads pole templates through it.
#include "engine/view/material.h"

#include <charconv>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace swish::decal {

using Materials = std::vector<std::shared_ptr<engine::Material>>;
using MaterialMap = std::map<int32_t, std::shared_ptr<engine::Material>>;

// The second "_"-separated part of the name as a decimal integer; 0 when there is none.
inline int32_t NameToId(const std::string& name) {
    const auto first = name.find('_');
    if (first == std::string::npos) return 0;
    const auto end = name.find('_', first + 1);
    const std::string part = name.substr(first + 1, end == std::string::npos ? std::string::npos : end - first - 1);
    int32_t id = 0;
    auto [p, ec] = std::from_chars(part.data(), part.data() + part.size(), id);
    return ec == std::errc() && p == part.data() + part.size() ? id : 0;
}

// Maps each material's id to it, in order: a later material with the same id wins.
inline void BuildMap(const Materials& materials, MaterialMap& map) {
    map.clear();
    for (const auto& m : materials)
        if (m) map[NameToId(m->name)] = m;
}

// The material mapped to the id, else the first material (null when there is none). A map not
// built yet (a figure that was never enabled) is built first.
inline std::shared_ptr<engine::Material> ById(const Materials& materials, MaterialMap& map, int32_t id) {
    if (map.empty() && !materials.empty()) BuildMap(materials, map);
    auto it = map.find(id);
    if (it != map.end()) return it->second;
    return materials.empty() ? nullptr : materials.front();
}

}  // namespace swish::decal
