#pragma once

namespace swish {
// Registers the campaign's classes (the round controller and its revive panel as built so far,
// the level select and the chapter globe) with the meta registry; idempotent. Needs the engine's
// core, view, UI and tween types, swish::RegisterConfigTypes() and swish::RegisterMainTypes()
// (PageView) first.
void RegisterLevelsTypes();
}  // namespace swish
