#pragma once

namespace engine {
// Net has no meta types of its own yet; kept for the fixed module order. Safe to call twice.
void RegisterNetTypes();
// Results reach the main thread through MainThread::Post, which the frame loop drains, so
// the net module adds no phase hook. Safe to call twice.
void InstallNetModule();
}  // namespace engine
