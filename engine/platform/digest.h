#pragma once
// MD5 and SHA-1 digests (OpenSSL EVP) as hexadecimal text.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class HexCase { Lower, Upper };

std::string Md5Hex(std::string_view data, HexCase hexCase = HexCase::Lower);
std::string Sha1Hex(std::string_view data, HexCase hexCase = HexCase::Lower);
// Digest of a file's bytes, read in blocks; nullopt with the reason when it cannot be read.
std::optional<std::string> Md5FileHex(const std::filesystem::path& file, HexCase hexCase = HexCase::Lower,
                                      std::string* error = nullptr);
std::optional<std::string> Sha1FileHex(const std::filesystem::path& file, HexCase hexCase = HexCase::Lower,
                                       std::string* error = nullptr);

}  // namespace engine
