#pragma once
// Small helpers of the session and the account bootstrap: lenient JSON reads, trimming, the
// test of a version text, and URLs with their account values masked for logs.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace swish {

std::string Trim(std::string_view text);
// A 32-bit integer member (0 when absent or not a number; numeric text is read too).
int32_t JsonInt(const nlohmann::json& obj, std::string_view key);
// A 64-bit integer member, read the same way (the uid and device id are kept in 64 bits).
int64_t JsonInt64(const nlohmann::json& obj, std::string_view key);
bool JsonHas(const nlohmann::json& obj, std::string_view key);
// A text member ("" when absent; numbers give their text).
std::string JsonText(const nlohmann::json& obj, std::string_view key);
// A version text: decimal parts separated by single dots ("0.1.0", "2"); nothing else.
bool IsVersionText(std::string_view text);
// The url with the values of uid=, did= and device= replaced by "***".
std::string RedactUrl(std::string_view url);

}  // namespace swish
