#pragma once
// Looking at what the window drew: this frame's picture (kept as NAME.png in $SWISH_COURT_SHOTS
// when that is set) and a colour test around a projected point.
#include "engine/core/math/math.h"
#include "engine/render/image.h"
#include "engine/render/register.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace view_probe {

inline engine::render::Bitmap Shot(const std::string& name) {
    if (const char* dir = std::getenv("SWISH_COURT_SHOTS"))
        engine::render::SaveScreenshot(std::filesystem::path(dir) / (name + ".png"));
    return engine::render::CurrentWindow()->ReadPixels();
}

// True when any pixel of a small cross around the projected point passes.
inline bool Around(const engine::render::Bitmap& shot, engine::Vector3 p, const std::function<bool(engine::Color32)>& test,
                   int reach = 3) {
    const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
    for (auto [dx, dy] : {std::pair{0, 0}, {reach, 0}, {-reach, 0}, {0, reach}, {0, -reach}})
        if (test(shot.AtScreen(x + dx, y + dy))) return true;
    return false;
}

}  // namespace view_probe
