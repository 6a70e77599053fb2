#pragma once

namespace swish {
// Registers the progression classes, records and enums with the meta registry (idempotent),
// and the members of the home, campaign and dunk classes that they read. Needs the engine's
// types and swish::RegisterConfigTypes() first.
void RegisterProgressionTypes();
}  // namespace swish
