#pragma once

namespace swish {
// Registers DBController, the three stores the scripts reach (DataPlayer, DataLevels,
// DataItems) with their records, and the saved state's enums. Idempotent.
void RegisterDataTypes();
// Fills the saved state's slots of GameLinks (player uid, rate flag, newest version, highest
// open day level) that the foundation services read. Called by the app's start-up.
void InstallDataModule();
}  // namespace swish
