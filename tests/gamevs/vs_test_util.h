#pragma once
// Helpers the versus tests share: a fresh saved state in the world's data folder, and the hold
// whose aim error lies closest to 0.
#include "src/data/db_controller.h"
#include "src/game/aim_meter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace gamevs_test {

// The database in that folder with every table and the stores loaded (a previous test's
// connection and caches dropped first).
inline void FreshSavedState(const std::filesystem::path& folder) {
    swish::DBController::CloseForTests();
    swish::ResetDataStoresForTests();
    ASSERT_TRUE(swish::DBController::Open(folder));
    ASSERT_TRUE(swish::DBController::initTables());
    swish::InitDataStores();
}

inline void CloseSavedState() {
    swish::DBController::CloseForTests();
    swish::ResetDataStoresForTests();
}

// Frames of 1/60 s of holding whose aim error at the release lies closest to 0 (the meter
// counts the touch-down frame).
inline int PerfectHoldFrames() {
    int best = 0;
    float bestErr = 2;
    for (int n = 1; n < 40; ++n) {
        float e = -1;
        for (int i = 0; i < n; ++i) e = swish::AimMeterHold::Grow(e, 6, 1.0f / 60);
        if (std::abs(e) < bestErr) bestErr = std::abs(e), best = n;
    }
    return best;
}

}  // namespace gamevs_test
