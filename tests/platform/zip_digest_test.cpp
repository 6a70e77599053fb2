/*
 * Builds small archives and files in the temporary directory and checks what extraction and
 * hashing make of them. The zip tests write an archive with libzip into a per-test scratch folder,
 * extract it into that folder's "out", then look at the result, the error text and what landed
 * inside and beside "out". The digest tests compare short strings with known hex values and a file
 * with the hash of the same text. The last test hands names straight to the name check, without an
 * archive.
 */
#include "engine/platform/digest.h"
#include "engine/platform/zip.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {
namespace fs = std::filesystem;

// One entry to write. With symlink set, data holds the link's target instead of file content; a
// name ending in "/" with empty data makes a folder entry.
struct ZipEntrySpec {
    std::string name;
    std::string data;
    bool symlink = false;
};

// Writes an archive with exactly these entry names (libzip stores them as given).
void MakeZip(const fs::path& file, const std::vector<ZipEntrySpec>& entries) {
    int err = 0;
    zip_t* za = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(za, nullptr);
    for (const auto& e : entries) {
        // The last argument 0 leaves the buffer with the caller: libzip neither copies nor frees
        // it and reads it only in zip_close, so entries must stay alive and unchanged until then.
        zip_source_t* src = zip_source_buffer(za, e.data.data(), e.data.size(), 0);
        zip_int64_t idx = zip_file_add(za, e.name.c_str(), src, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(idx, 0) << e.name;
        // The upper 16 bits of the external attributes carry the Unix mode. Without S_IFLNK there,
        // the entry would be an ordinary file whose text happens to be a path.
        if (e.symlink)
            zip_file_set_external_attributes(za, idx, 0, ZIP_OPSYS_UNIX, (S_IFLNK | 0777u) << 16);
    }
    // Nothing is on disk before this call. A failed ASSERT in this helper leaves only the helper,
    // so the calling test would still go on.
    ASSERT_EQ(zip_close(za), 0);
}

// A file that cannot be opened reads as an empty string, so comparing with non-empty text also
// proves that the file exists.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class ZipTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep parallel runs out of each other's folders.
        root = fs::temp_directory_path() /
               ("swish-zip-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "out");
    }
    void TearDown() override { fs::remove_all(root); }
    // Every file under root except the archive itself.
    std::vector<std::string> FilesOutsideOut() {
        std::vector<std::string> out;
        for (auto& e : fs::recursive_directory_iterator(root)) {
            auto rel = fs::relative(e.path(), root).generic_string();
            // rfind with position 0 is a prefix test: it skips "out" and the paths below it.
            if (rel.rfind("out", 0) == 0 || rel == "a.zip") continue;
            out.push_back(rel);
        }
        return out;
    }
    fs::path root;
};

TEST_F(ZipTest, ExtractsANormalArchiveWithFolders) {
    MakeZip(root / "a.zip", {{"protobuf/", ""}, {"protobuf/common.pb", "pb-bytes"}, {"top.txt", "hello"}});
    auto r = engine::ExtractZip(root / "a.zip", root / "out");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(ReadAll(root / "out/protobuf/common.pb"), "pb-bytes");
    EXPECT_EQ(ReadAll(root / "out/top.txt"), "hello");
    // The list follows archive order and leaves out the folder entry "protobuf/".
    EXPECT_EQ(r.files, (std::vector<std::string>{"protobuf/common.pb", "top.txt"}));
}

TEST_F(ZipTest, RefusesEscapingEntriesAndLinksWritingNothing) {
    struct Case {
        const char* label;
        ZipEntrySpec bad;
    };
    const Case cases[] = {
        {"parent", {"../x", "escaped"}},
        {"nested parent", {"sub/../../x", "escaped"}},
        {"absolute", {"/tmp/swish-zip-abs-x", "escaped"}},
        {"backslash parent", {"..\\x", "escaped"}},
        {"symlink", {"link", "/etc/passwd", true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        fs::remove_all(root / "out");
        fs::create_directories(root / "out");
        // The good entry comes first: a refused archive must not leave it half extracted.
        MakeZip(root / "a.zip", {{"good.txt", "fine"}, c.bad});
        auto r = engine::ExtractZip(root / "a.zip", root / "out");
        EXPECT_FALSE(r.ok);
        // The error has to name the offending entry, not the good one before it.
        EXPECT_NE(r.error.find(c.bad.name), std::string::npos) << r.error;
        EXPECT_TRUE(fs::is_empty(root / "out"));
        EXPECT_TRUE(FilesOutsideOut().empty());
        // The absolute path lies outside root, where FilesOutsideOut does not look.
        EXPECT_FALSE(fs::exists("/tmp/swish-zip-abs-x"));
    }
}

// "out/sub" is a link to a folder outside: no entry may create or write anything through it,
// whether a file, a folder entry, or a file whose folders do not exist yet.
TEST_F(ZipTest, ALinkAlreadyInTheFolderDoesNotCarryAnythingOut) {
    struct Case {
        const char* label;
        std::vector<ZipEntrySpec> entries;
        const char* refused;
    };
    const Case cases[] = {
        {"file", {{"good.txt", "fine"}, {"sub/x.txt", "escaped"}}, "sub/x.txt"},
        {"folder entry", {{"good.txt", "fine"}, {"sub/made/", ""}}, "sub/made/"},
        {"new folders", {{"good.txt", "fine"}, {"sub/deeper/x.txt", "escaped"}}, "sub/deeper/x.txt"},
    };
    fs::create_directories(root / "elsewhere");
    // Made once before the loop, so the link has to survive each refused extraction for the next
    // case to mean anything.
    fs::create_directory_symlink(root / "elsewhere", root / "out" / "sub");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        MakeZip(root / "a.zip", c.entries);
        auto r = engine::ExtractZip(root / "a.zip", root / "out");
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.error.find("entry '" + std::string(c.refused) + "' refused: it would land outside"),
                  std::string::npos)
            << r.error;
        EXPECT_TRUE(fs::is_empty(root / "elsewhere"));
        EXPECT_FALSE(fs::exists(root / "out" / "good.txt")) << "a refused archive writes nothing";
    }
    // A link that stays inside the folder is followed.
    fs::create_directories(root / "out" / "real");
    // "deep" does not exist yet, so a folder has to be created through the link as well as a file.
    fs::create_directory_symlink(root / "out" / "real", root / "out" / "alias");
    MakeZip(root / "a.zip", {{"alias/deep/x.txt", "inside"}});
    auto r = engine::ExtractZip(root / "a.zip", root / "out");
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(ReadAll(root / "out" / "real" / "deep" / "x.txt"), "inside");
}

TEST_F(ZipTest, MissingOrBrokenArchiveIsAnError) {
    EXPECT_FALSE(engine::ExtractZip(root / "none.zip", root / "out").ok);
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // extraction reads it.
    std::ofstream(root / "bad.zip") << "not a zip";
    auto r = engine::ExtractZip(root / "bad.zip", root / "out");
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.empty());
}

TEST(Digest, KnownVectors) {
    using engine::HexCase;
    EXPECT_EQ(engine::Md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(engine::Md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(engine::Md5Hex("abc", HexCase::Upper), "900150983CD24FB0D6963F7D28E17F72");
    EXPECT_EQ(engine::Sha1Hex(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    EXPECT_EQ(engine::Sha1Hex("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(engine::Sha1Hex("abc", HexCase::Upper), "A9993E364706816ABA3E25717850C26C9CD0D89D");
}

TEST(Digest, FilesMatchTextAndMissingFilesSayWhy) {
    fs::path file = fs::temp_directory_path() / ("swish-digest-" + std::to_string(::getpid()));
    std::string big(200000, 'z');  // more than one read block
    std::ofstream(file, std::ios::binary) << big;
    EXPECT_EQ(engine::Md5FileHex(file), engine::Md5Hex(big));
    EXPECT_EQ(engine::Sha1FileHex(file, engine::HexCase::Upper), engine::Sha1Hex(big, engine::HexCase::Upper));
    fs::remove(file);

    std::string why;
    // With the file removed, the result is empty and the reason must contain its path.
    EXPECT_FALSE(engine::Md5FileHex(file, engine::HexCase::Lower, &why).has_value());
    EXPECT_NE(why.find(file.string()), std::string::npos) << why;
    // A folder cannot be hashed, and the reason argument may be left out.
    EXPECT_FALSE(engine::Md5FileHex(fs::temp_directory_path()).has_value());
}

TEST(ZipNames, SafeNameRules) {
    // One trailing slash is cut before the check, since the comparison counts as 1 or 0: "dir/" is
    // checked as "dir", while "a..b" passes whole because its dots are only part of a name.
    for (const char* ok : {"a", "lua/Logic/Load.lua", "dir/", "a..b", ".hidden"})
        EXPECT_TRUE(engine::IsSafeZipEntryName(std::string_view(ok).substr(0, std::string_view(ok).size() -
                                                                                    (std::string_view(ok).back() == '/'))))
            << ok;
    for (const char* bad : {"", "/abs", "\\abs", "C:x", "..", "a/../b", "a\\..\\b", "./a", "a//b"})
        EXPECT_FALSE(engine::IsSafeZipEntryName(bad)) << bad;
}

}  // namespace
