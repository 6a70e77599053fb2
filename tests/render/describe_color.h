#pragma once
// A pixel's colour as the render tests print it beside a failed check.
#include "engine/core/math/color.h"

#include <fmt/format.h>

#include <string>

inline std::string Describe(engine::Color32 c) { return fmt::format("({}, {}, {})", int(c.r), int(c.g), int(c.b)); }
