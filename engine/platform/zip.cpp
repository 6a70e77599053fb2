/*
 * Reads zip archives through libzip and unpacks them into a folder. ExtractZip opens a ZipReader,
 * which lists the entries up front, and goes over that list twice: CheckEntries judges names,
 * kinds and landing places before any entry is written, then the second pass makes folders and
 * writes files, testing each place again. The first failure ends the work with its reason in the
 * result. The reader owns the libzip handle, and Read takes the same indexes as entries().
 */
#include "engine/platform/zip.h"

#include "engine/log/log.h"

#include <zip.h>

#include <sys/stat.h>

#include <fstream>

namespace engine {
namespace fs = std::filesystem;

bool IsSafeZipEntryName(std::string_view name, std::string* why) {
    auto fail = [&](const char* reason) {
        if (why) *why = reason;
        return false;
    };
    if (name.empty()) return fail("empty name");
    if (name.find('\0') != std::string_view::npos) return fail("NUL in name");
    if (name[0] == '/' || name[0] == '\\') return fail("absolute path");
    // Refused on Linux too, so a name is judged the same on every platform.
    if (name.size() >= 2 && name[1] == ':') return fail("drive path");
    std::size_t start = 0;
    // The end of the name is a valid start, so the last part is seen even when empty. 'a/' yields
    // 'a' and an empty final part, which passes, while the empty part inside 'a//b' is refused.
    while (start <= name.size()) {
        std::size_t end = name.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = name.size();
        std::string_view part = name.substr(start, end - start);
        if (part == "..") return fail("'..' in path");
        if (part == "." ) return fail("'.' in path");
        if (part.empty() && end != name.size()) return fail("empty path part");
        start = end + 1;
    }
    return true;
}

ZipReader::~ZipReader() {
    // Discarding closes and frees the archive without writing anything back.
    if (archive_) zip_discard(static_cast<zip_t*>(archive_));
}

std::unique_ptr<ZipReader> ZipReader::Open(const fs::path& file, std::string* error) {
    int code = 0;
    zip_t* za = zip_open(file.c_str(), ZIP_RDONLY, &code);
    if (!za) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, code);
        if (error) *error = "cannot open '" + file.string() + "': " + zip_error_strerror(&ze);
        zip_error_fini(&ze);
        return nullptr;
    }
    // The constructor is private, which rules out make_unique. Once archive_ is set, the reader's
    // destructor closes the archive.
    std::unique_ptr<ZipReader> r(new ZipReader());
    r->archive_ = za;
    zip_int64_t n = zip_get_num_entries(za, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        // An entry whose details cannot be read is still added, with an empty name, so positions
        // in entries_ match libzip's indexes. ExtractZip refuses the empty name.
        Entry e;
        if (zip_stat_index(za, i, 0, &st) == 0) {
            e.name = st.name ? st.name : "";
            e.size = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
        }
        e.directory = !e.name.empty() && e.name.back() == '/';
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(za, i, 0, &opsys, &attributes) == 0 && opsys == ZIP_OPSYS_UNIX) {
            // Unix archives keep the file mode in the upper 16 bits: 0xA1FF0000 gives 0xA1FF, a
            // symbolic link. Mode 0 means none was recorded and is not taken for a link.
            mode_t mode = attributes >> 16;
            if (mode != 0 && !S_ISREG(mode) && !S_ISDIR(mode)) e.link = true;
        }
        r->entries_.push_back(std::move(e));
    }
    return r;
}

std::optional<std::string> ZipReader::Read(std::size_t index, std::string* error) const {
    auto* za = static_cast<zip_t*>(archive_);
    // An index past the end fails here, before entries_ is accessed.
    zip_file_t* f = zip_fopen_index(za, index, 0);
    if (!f) {
        if (error) *error = zip_strerror(za);
        return std::nullopt;
    }
    std::string out;
    out.resize(entries_[index].size);
    std::size_t got = 0;
    for (;;) {
        // The recorded size is only a first guess, and the added 4096 lets a size of 0 grow. With
        // 100 recorded and 100 read, the buffer grows to 4296, the next read returns 0, and the
        // result is cut back to 100.
        if (got == out.size()) out.resize(out.size() * 2 + 4096);
        zip_int64_t n = zip_fread(f, out.data() + got, out.size() - got);
        if (n < 0) {
            if (error) *error = zip_file_strerror(f);
            zip_fclose(f);
            return std::nullopt;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    out.resize(got);
    zip_fclose(f);
    return out;
}

namespace {
// Compares whole path parts, so /data/ab is not within /data/a, while root itself is. Nothing is
// resolved here, so both paths must already be canonical.
bool Within(const fs::path& root, const fs::path& p) {
    auto r = root.begin(), e = root.end();
    auto q = p.begin();
    for (; r != e; ++r, ++q)
        if (q == p.end() || *q != *r) return false;
    return true;
}

// Walks the folders of `rel` below `root` one part at a time: each part that exists must be a
// folder that really lies inside root (a link there may point anywhere). With `create`, a
// missing part is made, only once its parent passed; without, the walk ends at the first one.
bool FoldersStayWithin(const fs::path& root, const fs::path& rel, bool create) {
    fs::path at = root;
    for (const auto& part : rel) {
        at /= part;
        std::error_code ec;
        // The status of the link itself is used, so a dangling link counts as existing and is
        // refused below instead of being taken for a missing folder.
        if (fs::exists(fs::symlink_status(at, ec))) {
            // A link to another folder inside root resolves to a path within it and passes.
            fs::path real = fs::weakly_canonical(at, ec);
            if (ec || !Within(root, real) || !fs::is_directory(real, ec)) return false;
            continue;
        }
        if (!create) return true;
        // Creation also reports false when the folder has appeared in the meantime. That is
        // accepted if it is a real folder and not a link.
        if (!fs::create_directory(at, ec) && !fs::is_directory(fs::symlink_status(at, ec))) return false;
    }
    return true;
}

struct EntryPlace {
    fs::path folders;  // the folders the entry needs, relative to the target
    fs::path file;     // empty for a folder entry
};

// 'a/b/' gives folders a/b and no file; 'a/b.txt' gives folders a and file a/b.txt.
EntryPlace PlaceOf(const ZipReader::Entry& e) {
    fs::path rel = fs::path(e.directory ? e.name.substr(0, e.name.size() - 1) : e.name).make_preferred();
    if (e.directory) return {rel, {}};
    return {rel.parent_path(), rel};
}

// A folder or file the entry would reach through a link leading outside, or a link standing
// where the file goes.
bool LandsOutside(const fs::path& root, const EntryPlace& place, bool create) {
    if (!FoldersStayWithin(root, place.folders, create)) return true;
    std::error_code ec;
    // Opening a link for writing would follow it to its target, so even one that points inside
    // root is refused.
    return !place.file.empty() && fs::is_symlink(fs::symlink_status(root / place.file, ec));
}

// Every entry before anything is written: its name, its kind, and where it would land.
std::string CheckEntries(const ZipReader& reader, const fs::path& root, const fs::path& folder) {
    for (const auto& e : reader.entries()) {
        std::string why;
        // The folder slash is cut off first, so an entry named just '/' becomes empty and is
        // refused.
        if (!IsSafeZipEntryName(e.directory ? e.name.substr(0, e.name.size() - 1) : e.name, &why))
            return "entry '" + e.name + "' refused: " + why;
        if (e.link) return "entry '" + e.name + "' refused: links and special files are not extracted";
        if (LandsOutside(root, PlaceOf(e), false))
            return "entry '" + e.name + "' refused: it would land outside '" + folder.string() + "'";
    }
    return {};
}
}  // namespace

ZipExtractResult ExtractZip(const fs::path& archive, const fs::path& folder) {
    ZipExtractResult result;
    std::string error;
    auto reader = ZipReader::Open(archive, &error);
    if (!reader) {
        result.error = error;
        return result;
    }
    std::error_code ec;
    fs::create_directories(folder, ec);
    // Resolved after the folder is made, so the target may itself be a link, and Within compares
    // resolved paths with each other.
    fs::path root = fs::weakly_canonical(fs::absolute(folder), ec);
    result.error = CheckEntries(*reader, root, folder);
    if (!result.error.empty()) return result;
    for (std::size_t i = 0; i < reader->entries().size(); ++i) {
        const auto& e = reader->entries()[i];
        EntryPlace place = PlaceOf(e);
        // Checked again while creating: each folder only after its parent passed.
        if (LandsOutside(root, place, true)) {
            result.error = "entry '" + e.name + "' refused: it would land outside '" + folder.string() + "'";
            return result;
        }
        // The check above has already created the folder.
        if (e.directory) continue;
        auto bytes = reader->Read(i, &error);
        if (!bytes) {
            result.error = "entry '" + e.name + "': " + error;
            return result;
        }
        fs::path dest = root / place.file;
        std::ofstream out(dest, std::ios::binary | std::ios::trunc);
        out.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
        if (!out) {
            result.error = "cannot write '" + dest.string() + "'";
            return result;
        }
        // Files written before a later failure stay on disk and in this list, while ok remains
        // false.
        result.files.push_back(e.name);
    }
    result.ok = true;
    return result;
}

}  // namespace engine
