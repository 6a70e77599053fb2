#pragma once
// Zip archives (libzip): safe extraction into a folder and reading entries into memory.
// An archive is refused as a whole, with nothing written, when any entry is absolute, has a
// ".." part, is a link or a device, or would land outside the folder through a link already
// in it (every folder an entry needs is checked before it is made, each after its parent).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct ZipExtractResult {
    bool ok = false;
    std::string error;               // why the archive was refused or failed, naming the entry
    std::vector<std::string> files;  // entries written, relative to the folder
};

// Extracts every entry of `archive` under `folder` (created when missing). Existing files
// are replaced.
ZipExtractResult ExtractZip(const std::filesystem::path& archive, const std::filesystem::path& folder);

// False (with the reason) for an entry name that must never be written: empty, absolute
// ("/x", "\\x", "C:x"), or with a "." or ".." part. Backslashes count as separators.
bool IsSafeZipEntryName(std::string_view name, std::string* why = nullptr);

// Read access to an archive's entries (resource bundles).
class ZipReader {
public:
    struct Entry {
        std::string name;
        uint64_t size = 0;
        bool directory = false;
        bool link = false;  // a symbolic link or another special file
    };
    ~ZipReader();
    // Null (with the reason) when the file is missing or not a zip archive.
    static std::unique_ptr<ZipReader> Open(const std::filesystem::path& file, std::string* error = nullptr);
    const std::vector<Entry>& entries() const { return entries_; }
    // The bytes of entry `index`; nullopt (with the reason) when it cannot be read.
    std::optional<std::string> Read(std::size_t index, std::string* error = nullptr) const;

private:
    ZipReader() = default;
    void* archive_ = nullptr;  // zip_t
    std::vector<Entry> entries_;
};

}  // namespace engine
