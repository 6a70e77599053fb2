#pragma once

namespace swish {
// Registers the versus classes, records and enums with the meta registry (idempotent). Needs
// the shot loop's types (RegisterGameTypes) and the widgets' and shop seams' types first.
void RegisterGameVsTypes();
}  // namespace swish
