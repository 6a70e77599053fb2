#pragma once
// The content manifest "files.txt": one line per file, "relative/path|md5" (further "|" fields
// are ignored, a "\r" before the "\n" is tolerated, empty lines are skipped).
//
// Paths come from the resource server, so every one is checked before it names a file: an
// absolute path, a ".." part, a backslash, a drive prefix, a NUL or a path that normalises
// outside the data folder is refused, and with it the whole manifest.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace swish {

struct ManifestLine {
    std::string path;  // relative to the data folder, trimmed
    std::string md5;   // lower-case hex as written (trimmed); empty when the line has none
};

struct Manifest {
    std::vector<ManifestLine> lines;
    std::string error;  // why it was refused; empty when fine
    bool ok() const { return error.empty(); }
};

// The text with every byte that is not printable ASCII (and the backslash) written as "\xNN",
// so a bad line from a server reaches the log as readable text, never as raw bytes.
std::string EscapeForLog(std::string_view text);

// False (with the reason) for a relative path that must not name a file under `root`.
bool IsSafeContentPath(std::string_view path, const std::filesystem::path& root, std::string* why = nullptr);

// Parses a manifest and checks every path against `root`. With `requireDigest`, a line without
// a 32-digit hex digest is refused too (downloaded files are verified against it).
Manifest ParseManifest(std::string_view text, const std::filesystem::path& root, bool requireDigest);

// "a.b.c" versions: -1, 0 or 1 like DataPlayer::compareVersion; nullopt when a part of either
// is not a decimal integer (callers decide what an unreadable version means).
std::optional<int> CompareVersionChecked(std::string_view ver1, std::string_view ver2);

}  // namespace swish
