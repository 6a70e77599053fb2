#pragma once
// The upload URLs of the four journals: the row's columns as query keys in the server's fixed
// order (integers in decimal, times as "yyyy-MM-dd HH:mm:ss", texts percent-encoded).
#include "src/data/data_all_star.h"
#include "src/data/data_booking.h"
#include "src/data/data_levels_try.h"
#include "src/data/data_mini_game.h"

#include <cstdint>
#include <string>

namespace swish {

// "/report_level?uid=": the row holds no uid, so the player's uid of the moment is given.
std::string LevelTryUploadUrl(const DataLevelTry& row, int64_t uid);
// "/report_booking?uid=".
std::string BookingUploadUrl(const DataBookingItem& row);
// "/report_mini?uid=".
std::string MiniGameUploadUrl(const DataMiniGameItem& row);
// "/allstar_report?uid=", with the row's seq_local as "seq".
std::string AllStarUploadUrl(const DataAllStarItem& row);

}  // namespace swish
