#pragma once
// Registers every module's types and installs every module into the current runtime, in a fixed
// order. The one place that knows all modules.
#include <cstdint>

namespace swish_app {
void RegisterAllTypes();
void InstallAllModules();
// The advertising stand-in's answers for a person at the game (set after InstallAllModules):
// every load fills after 60 frames and every rewarded showing earns, then closes. `mode` (the
// SWISH_ADS setting) tries the other paths: "never" (every load fails with "No fill") or "close"
// (showings close unearned); null or empty keeps the default, anything else is logged and
// ignored.
void ConfigureAdsStandIn(const char* mode);
// A seed for the game's random draws when none is given: from the clock.
uint32_t ClockSeed();
}  // namespace swish_app
