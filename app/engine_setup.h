#pragma once
// Registers every module's types and installs every module into the current runtime, in a fixed
// order. The one place that knows all modules.
#include <cstdint>

namespace swish_app {
void RegisterAllTypes();
void InstallAllModules();
// A seed for the game's random draws when none is given: from the clock.
uint32_t ClockSeed();
}  // namespace swish_app
