/*
 * Turns the text of a content manifest into checked entries and compares dotted version strings.
 * ParseManifest splits the text into lines and fields, passes each path through IsSafeContentPath
 * and, on request, each digest through IsHexDigest. It is all or nothing: the first bad line
 * empties the result and leaves only an error text, in which EscapeForLog has made the path
 * printable. The helpers work on views into the caller's text, which must outlive them; the
 * entries own their strings.
 */
#include "src/startup/manifest.h"

#include <cctype>
#include <charconv>
#include <fmt/format.h>

namespace swish {
namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// Accepts both letter cases, and the digest is stored as written, so a comparison by the caller
// has to allow for upper-case digits.
bool IsHexDigest(std::string_view s) {
    if (s.size() != 32) return false;
    for (char c : s)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// Empty pieces are kept: "a||b" gives "a", "" and "b", and an empty text gives one empty piece.
// The result therefore has at least one element, which ParseManifest relies on for fields[0].
std::vector<std::string_view> Split(std::string_view s, char sep) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (true) {
        std::size_t at = s.find(sep, start);
        out.push_back(s.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) break;
        start = at + 1;
    }
    return out;
}

}  // namespace

std::string EscapeForLog(std::string_view text) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    // The unsigned type keeps bytes from 0x80 up positive, so c >> 4 stays within 0 to 15 as an
    // index. A newline becomes \x0a, and a backslash becomes \x5c, so it cannot be mistaken for
    // the start of an escape.
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7f && c != '\\') {
            out.push_back(static_cast<char>(c));
        } else {
            out += "\\x";
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

// Works on the text alone and does not look at the disk. The reason is written only on refusal; on
// success why keeps its old content.
bool IsSafeContentPath(std::string_view path, const std::filesystem::path& root, std::string* why) {
    auto refuse = [&](const char* reason) {
        if (why) *why = reason;
        return false;
    };
    if (path.empty()) return refuse("empty path");
    if (path.find('\0') != std::string_view::npos) return refuse("NUL in path");
    if (path.find('\\') != std::string_view::npos) return refuse("backslash in path");
    if (path.front() == '/') return refuse("absolute path");
    if (path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':')
        return refuse("drive prefix");
    // Compares whole parts, so "a..b" passes, while "a/../b" is refused although it would
    // normalise to a place inside the root.
    for (std::string_view part : Split(path, '/'))
        if (part == "..") return refuse("'..' part");
    const std::filesystem::path base = root.lexically_normal();
    const std::filesystem::path full = (root / std::filesystem::path(std::string(path))).lexically_normal();
    // With root "data", the path "lua/Main.lua" gives "lua/Main.lua" back. An empty result means
    // the two paths have no relative form, and a leading ".." means the path climbs out.
    auto rel = full.lexically_relative(base);
    if (rel.empty() || *rel.begin() == "..") return refuse("outside the data folder");
    return true;
}

Manifest ParseManifest(std::string_view text, const std::filesystem::path& root, bool requireDigest) {
    Manifest m;
    int number = 0;
    for (std::string_view line : Split(text, '\n')) {
        // Counts blank lines too, so the number in an error matches the line in the text.
        ++number;
        if (Trim(line).empty()) continue;
        auto fields = Split(line, '|');
        ManifestLine entry;
        entry.path = std::string(Trim(fields[0]));
        if (fields.size() > 1) entry.md5 = std::string(Trim(fields[1]));
        std::string why;
        if (!IsSafeContentPath(entry.path, root, &why)) {
            m.error = fmt::format("line {0} '{1}': {2}", number, EscapeForLog(entry.path), why);
            m.lines.clear();
            return m;
        }
        if (requireDigest && !IsHexDigest(entry.md5)) {
            m.error = fmt::format("line {0} '{1}': no md5 digest", number, EscapeForLog(entry.path));
            m.lines.clear();
            return m;
        }
        m.lines.push_back(std::move(entry));
    }
    return m;
}

std::optional<int> CompareVersionChecked(std::string_view ver1, std::string_view ver2) {
    // Equal texts count as equal without being parsed, so "1.x" against "1.x" gives 0, while "1.x"
    // against "1.0" gives nullopt.
    if (ver1 == ver2) return 0;
    auto parse = [](std::string_view v, std::vector<long long>& out) {
        for (std::string_view part : Split(v, '.')) {
            long long n = 0;
            auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), n);
            if (part.empty() || ec != std::errc() || end != part.data() + part.size()) return false;
            out.push_back(n);
        }
        return true;
    };
    std::vector<long long> a, b;
    if (!parse(ver1, a) || !parse(ver2, b)) return std::nullopt;
    // The shorter version is padded with zeros: "1.2" equals "1.2.0" and is below "1.2.1". Parts
    // compare as numbers, so "1.10" is above "1.9".
    std::size_t n = std::max(a.size(), b.size());
    a.resize(n, 0);
    b.resize(n, 0);
    for (std::size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return a[i] > b[i] ? 1 : -1;
    return 0;
}

}  // namespace swish
