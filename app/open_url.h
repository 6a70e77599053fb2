#pragma once
// The device's part of GameLinks: opening an address outside the game (the update panel's store
// page). On a desktop session the address goes to the desktop's opener (xdg-open, started
// without a shell); headless, under the tests, or for anything but an http(s) address, it is
// only logged.
#include <string>

namespace swish_app {
// Fills GameLinks::openUrl. Called by InstallAllModules.
void InstallDeviceLinks();
// What the slot does with one address; true when the opener was started.
bool OpenUrlOutside(const std::string& url);
}  // namespace swish_app
