#pragma once
// All of the engine's maths types.
#include "engine/core/math/color.h"
#include "engine/core/math/geometry.h"
#include "engine/core/math/mathf.h"
#include "engine/core/math/matrix.h"
#include "engine/core/math/quaternion.h"
#include "engine/core/math/vector.h"
