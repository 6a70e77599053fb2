/*
 * Hashes text or a file with an OpenSSL digest and returns hexadecimal text. The public functions
 * only pick the algorithm: OfText feeds the data in one update, OfFile feeds it block by block,
 * and both end in Finish, which closes the digest and passes its bytes to Hex.
 */
#include "engine/platform/digest.h"

#include <openssl/evp.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>

namespace engine {
namespace {
using Ctx = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

std::string Hex(const unsigned char* d, unsigned n, HexCase c) {
    const char* digits = c == HexCase::Lower ? "0123456789abcdef" : "0123456789ABCDEF";
    std::string out;
    for (unsigned i = 0; i < n; ++i) {
        out.push_back(digits[d[i] >> 4]);
        out.push_back(digits[d[i] & 15]);
    }
    return out;
}

// Ends the digest, so the context takes no more data afterwards. n receives the real length: 16
// bytes for MD5 give 32 characters, 20 for SHA-1 give 40.
std::string Finish(EVP_MD_CTX* ctx, HexCase c) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned n = 0;
    EVP_DigestFinal_ex(ctx, md, &n);
    return Hex(md, n, c);
}

std::string OfText(const EVP_MD* type, std::string_view data, HexCase c) {
    Ctx ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    EVP_DigestInit_ex(ctx.get(), type, nullptr);
    EVP_DigestUpdate(ctx.get(), data.data(), data.size());
    return Finish(ctx.get(), c);
}

std::optional<std::string> OfFile(const EVP_MD* type, const std::filesystem::path& file, HexCase c,
                                  std::string* error) {
    std::error_code ec;
    // Tested first because opening a folder as a stream can succeed on Linux and fail only on
    // reading.
    if (std::filesystem::is_directory(file, ec)) {
        if (error) *error = "'" + file.string() + "' is a folder";
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot open '" + file.string() + "': " + std::strerror(errno);
        return std::nullopt;
    }
    Ctx ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    EVP_DigestInit_ex(ctx.get(), type, nullptr);
    char block[65536];
    while (in) {
        in.read(block, sizeof(block));
        // The last read usually comes up short and marks the stream failed, yet its bytes count:
        // 70000 bytes arrive as 65536, then 4464.
        if (in.gcount() > 0) EVP_DigestUpdate(ctx.get(), block, static_cast<std::size_t>(in.gcount()));
    }
    // Plain end of file does not set bad, so this catches only real read errors.
    if (in.bad()) {
        if (error) *error = "cannot read '" + file.string() + "'";
        return std::nullopt;
    }
    return Finish(ctx.get(), c);
}
}  // namespace

std::string Md5Hex(std::string_view data, HexCase c) { return OfText(EVP_md5(), data, c); }
std::string Sha1Hex(std::string_view data, HexCase c) { return OfText(EVP_sha1(), data, c); }
std::optional<std::string> Md5FileHex(const std::filesystem::path& f, HexCase c, std::string* error) {
    return OfFile(EVP_md5(), f, c, error);
}
std::optional<std::string> Sha1FileHex(const std::filesystem::path& f, HexCase c, std::string* error) {
    return OfFile(EVP_sha1(), f, c, error);
}

}  // namespace engine
