#pragma once

namespace swish {
// Registers the bus, its bag and the event-name constants with the meta registry. Idempotent.
void RegisterCommonTypes();
// Adds the common module's frame hooks to the current runtime (frees bags scripts made).
void InstallCommonModule();
}  // namespace swish
