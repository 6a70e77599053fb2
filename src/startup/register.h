#pragma once

namespace swish {
// Registers the start-up and script-host classes with the meta registry. Idempotent.
void RegisterStartupTypes();
// Adds the start-up module to the current runtime: the "StartUp" command of the host facade and
// the end-of-frame drop of the buffers scripts made. Safe to call more than once.
void InstallStartupModule();
}  // namespace swish
