#pragma once

namespace swish {
// Meta registration of the session and account components (for scenes and the scripts).
// Safe to call twice.
void RegisterNetworkTypes();
// Fills the session's and the account's slots of GameLinks (clock sync, level to play). The
// module adds no phase hook: its components run in Update and in routines.
void InstallNetworkModule();
}  // namespace swish
