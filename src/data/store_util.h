#pragma once
// Helpers shared by the data stores: id list texts, the two clocks as stored text, the app
// version and the journals' SHA-1 texts.
#include "src/common/time_manager.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace swish {

class Database;

namespace data {

Database* Con();

// Decimal ids split at ","; pieces that are not a 32-bit integer (blanks and a sign allowed)
// are skipped, duplicates kept.
std::vector<int32_t> ParseIdList(std::string_view text);
// "1,4,7": decimal ids joined by "," without blanks.
std::string JoinIdList(const std::vector<int32_t>& ids);
bool Contains(const std::vector<int32_t>& ids, int32_t id);

// The device's local time and the server clock as "yyyy-MM-dd HH:mm:ss".
std::string LocalNowText();
std::string ServerNowText();
// A stored time text, or `fallback` when it does not parse.
DateTime ParseOr(const std::string& text, DateTime fallback);

const std::string& AppVersion();
// Upper-case SHA-1 of the UTF-8 bytes: an unkeyed checksum the server expects, not a proof.
std::string Sha1Upper(std::string_view text);

}  // namespace data
}  // namespace swish
