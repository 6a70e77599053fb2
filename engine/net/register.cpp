/*
 * Empty registration and installation functions: calling them changes nothing.
 */
#include "engine/net/register.h"

namespace engine {
void RegisterNetTypes() {}
void InstallNetModule() {}
}  // namespace engine
