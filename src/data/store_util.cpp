/*
 * Small conversions for the data stores, stateless apart from one cached version text: whatever
 * JoinIdList writes, ParseIdList reads back as the same ids in the same order, and an empty list
 * travels as an empty text.
 */
#include "src/data/store_util.h"

#include "src/data/db_controller.h"

#include "engine/platform/device.h"
#include "engine/platform/digest.h"

#include <cctype>
#include <charconv>
#include <limits>

namespace swish::data {

Database* Con() { return DBController::getCon(); }

std::vector<int32_t> ParseIdList(std::string_view text) {
    std::vector<int32_t> ids;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(',', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view piece = text.substr(start, end - start);
        while (!piece.empty() && std::isspace(static_cast<unsigned char>(piece.front()))) piece.remove_prefix(1);
        while (!piece.empty() && std::isspace(static_cast<unsigned char>(piece.back()))) piece.remove_suffix(1);
        // std::from_chars takes a minus sign but no plus, so a leading plus is cut off first.
        if (!piece.empty() && piece.front() == '+') piece.remove_prefix(1);
        int32_t v = 0;
        auto [p, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), v);
        // The whole piece must be one number: "7x" stops early and "3000000000" is out of range,
        // so both are dropped. "1, +4,,7x" gives 1 and 4.
        if (!piece.empty() && ec == std::errc() && p == piece.data() + piece.size()) ids.push_back(v);
        if (end == text.size()) break;
        start = end + 1;
    }
    return ids;
}

std::string JoinIdList(const std::vector<int32_t>& ids) {
    std::string s;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (i) s += ',';
        s += std::to_string(ids[i]);
    }
    return s;
}

bool Contains(const std::vector<int32_t>& ids, int32_t id) {
    for (int32_t x : ids)
        if (x == id) return true;
    return false;
}

std::string LocalNowText() { return DateTime::NowLocal().ToString(); }
std::string ServerNowText() { return TimeManager::getDateTime().ToString(); }

DateTime ParseOr(const std::string& text, DateTime fallback) {
    auto t = DateTime::Parse(text);
    return t ? *t : fallback;
}

const std::string& AppVersion() {
    // Asked from the device once, on first use; later calls return a reference to the same string.
    static const std::string v = engine::Device::AppVersion();
    return v;
}

std::string Sha1Upper(std::string_view text) { return engine::Sha1Hex(text, engine::HexCase::Upper); }

}  // namespace swish::data
