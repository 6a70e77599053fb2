#pragma once

namespace swish {
// Registers DBController, the three stores the scripts reach (DataPlayer, DataLevels,
// DataItems) with their records, and the saved state's enums. Idempotent.
void RegisterDataTypes();
}  // namespace swish
