#pragma once
// Registers every module's types and installs every module into the current runtime, in a fixed
// order. The one place that knows all modules.
namespace swish_app {
void RegisterAllTypes();
void InstallAllModules();
}  // namespace swish_app
