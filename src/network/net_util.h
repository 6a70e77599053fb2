#pragma once
// Small helpers of the session and the account bootstrap: lenient JSON reads, trimming, a
// version comparison that never throws, and URLs with their account values masked for logs.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace swish {

std::string Trim(std::string_view text);
// A 32-bit integer member (0 when absent or not a number; numeric text is read too).
int32_t JsonInt(const nlohmann::json& obj, std::string_view key);
bool JsonHas(const nlohmann::json& obj, std::string_view key);
// A text member ("" when absent; numbers give their text).
std::string JsonText(const nlohmann::json& obj, std::string_view key);
// -1, 0 or 1 comparing dotted versions part by part; a part that is not a number counts as 0.
int32_t SafeCompareVersion(const std::string& a, const std::string& b);
// The url with the values of uid=, did= and device= replaced by "***".
std::string RedactUrl(std::string_view url);

}  // namespace swish
