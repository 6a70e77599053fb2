// The resource update against the fake resource server: what is downloaded, verified, refused.
#include "tests/startup/boot_fixture.h"

#include "src/common/notification_center.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <atomic>
#include <thread>

namespace swish::testing {
namespace {

namespace fs = std::filesystem;

// A zip archive with the given entries (name, bytes), written to `file`.
void MakeZip(const fs::path& file, const std::vector<std::pair<std::string, std::string>>& entries) {
    fs::create_directories(file.parent_path());
    int err = 0;
    // Truncating drops the entries of an archive already at that path, so the result holds exactly
    // the given ones.
    zip_t* za = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(za, nullptr);
    for (const auto& [name, bytes] : entries) {
        // The last argument, 0, tells libzip not to free the bytes. It does not copy them either:
        // they are read in zip_close, so the entries must stay alive and unchanged until then.
        zip_source_t* src = zip_source_buffer(za, bytes.data(), bytes.size(), 0);
        ASSERT_GE(zip_file_add(za, name.c_str(), src, ZIP_FL_ENC_UTF_8), 0);
    }
    // The archive is written here, not by the adds above, so this result is the one that tells
    // whether the file exists and is complete.
    ASSERT_EQ(zip_close(za), 0);
}

// Each test starts after a complete boot, so the data folder already matches the packed list. The
// requests and the log of that boot are cleared, which lets the tests compare exact counts.
class UpdateTest : public ::testing::Test {
protected:
    void SetUp() override {
        boot.ServeManifest(boot.PackedManifest());
        boot.ServePackedFiles();
        boot.StartHost();
        ASSERT_TRUE(boot.BootUntilInitialized());
        boot.http->ClearRequests();
        boot.world.log().Clear();
    }

    // Restarts the update against a manifest; true when the chain initialized again.
    bool Update(const std::string& manifest) { return boot.RestartUpdate(manifest); }
    int Fails() { return Posts(boot.world.log(), "UPDATE_FAIL"); }

    BootWorld boot;
};

TEST_F(UpdateTest, MatchingManifestDownloadsNothingAndChecksEachFile) {
    const std::string manifest = boot.PackedManifest();
    ASSERT_TRUE(Update(manifest));
    // The one request is for the list itself.
    EXPECT_EQ(boot.http->requests().size(), 1u);
    // Each listed file takes one line ending in a newline, so the newlines give the number of
    // checks to expect.
    int lines = static_cast<int>(std::count(manifest.begin(), manifest.end(), '\n'));
    EXPECT_EQ(Posts(boot.world.log(), "UPDATE_DOWNLOAD_CHECK"), lines);
    EXPECT_EQ(Posts(boot.world.log(), "UPDATE_DOWNLOAD_START"), 0);
}

TEST_F(UpdateTest, DifferingFileIsReplacedAndVerified) {
    const std::string fresh = "function Main() Util.Log(\"Main.Main v2\") end\n";
    boot.http->On(std::string(kResUrl) + "lua/Main.lua", Answer(200, fresh));
    std::string manifest = boot.PackedManifest();
    auto at = manifest.find("lua/Main.lua|");
    ASSERT_NE(at, std::string::npos);
    // "lua/Main.lua|" has 13 characters, 12 for the path and 1 for the bar. The 32 hex digits
    // after it are the old digest, and the new one has the same length.
    manifest.replace(at + 13, 32, engine::Md5Hex(fresh));
    ASSERT_TRUE(Update(manifest));
    EXPECT_EQ(ReadText(boot.data() / "lua/Main.lua"), fresh);
    EXPECT_TRUE(boot.world.log().Contains("Main.Main v2"));
    EXPECT_EQ(boot.http->CountRequests(std::string(kResUrl) + "lua/Main.lua"), 1);
    // After a successful update the server's list has become the local one, byte for byte.
    EXPECT_EQ(ReadText(boot.data() / "files.txt"), manifest);
}

// On a loaded machine the worker may get its turn only after thousands of frames: the update
// is waited for, however many frames that takes.
TEST_F(UpdateTest, AWorkerSlowerThanAnyFrameBudgetIsWaitedFor) {
    // Both atomics are shared between threads: the main thread counts frames and sets the flag,
    // the worker reads both.
    std::atomic<int> frames{0};
    std::atomic<bool> release{false};
    // Its destructor ends the worker's wait however the test is left, including through a failed
    // ASSERT. Without it no more frames would be counted and the worker would spin forever. It is
    // declared after the flag, so it is destroyed while the flag still exists.
    struct Release {
        std::atomic<bool>& flag;
        ~Release() { flag = true; }
    } releaseAtEnd{release};
    boot.world.runtime().AddPhaseHook(engine::Phase::FrameEnd, "test.frames", [&] { ++frames; });
    const std::string fresh = "-- v2\n";
    boot.http->On(std::string(kResUrl) + "lua/Slow.lua", [&](const engine::FakeHttpTransport::Request&) {
        while (frames < 6000 && !release) std::this_thread::yield();  // runs on the worker thread
        return Answer(200, fresh);
    });
    ASSERT_TRUE(Update(boot.PackedManifest() + "lua/Slow.lua|" + engine::Md5Hex(fresh) + "\n"));
    // The answer is held back until 6000 frames have passed, so a wait with a smaller frame limit
    // would already have failed in Update.
    EXPECT_GE(frames, 6000);
    EXPECT_EQ(ReadText(boot.data() / "lua/Slow.lua"), fresh);
}

TEST_F(UpdateTest, ErrorFirstLineFailsTheUpdate) {
    // The two bodies differ in case, in the colon and in what follows: the second has a file line
    // after its first line, and still counts as an error.
    for (const char* body : {"error: no such version\n", "ERROR\nlua/Main.lua|0123"}) {
        SCOPED_TRACE(body);
        boot.world.log().Clear();
        EXPECT_FALSE(Update(body));
        EXPECT_EQ(Fails(), 1);
        EXPECT_EQ(boot.game()->stage(), GameManager::Stage::Stopped);
        EXPECT_TRUE(boot.world.log().Contains(engine::LogLevel::Error, "GameManager.OnUpdateResource failed"));
    }
}

TEST_F(UpdateTest, ManifestFetchErrorFailsTheUpdate) {
    boot.http->On(std::string(kResUrl) + "files.txt", Answer(500, "boom"));
    // Started directly and not through Update, which takes a manifest: here the request for the
    // list has to meet the 500.
    boot.game()->StartUpdateResource();
    ASSERT_TRUE(boot.world.RunUntil([&] { return boot.game()->stage() == GameManager::Stage::Stopped; }));
    EXPECT_EQ(Fails(), 1);
}

TEST_F(UpdateTest, PathsLeavingTheDataFolderAreRefused) {
    // A well-formed digest, so that the path is the only thing wrong with the added line.
    const std::string md5 = engine::Md5Hex("x");
    // Stands beside the data folder, exactly where "../victim.txt" and "lua/../../victim.txt"
    // lead, so a write through either path would change its text.
    const fs::path outside = boot.data().parent_path() / "victim.txt";
    WriteText(outside, "keep me");
    // Covers parent steps at the start and in the middle, an absolute path, backslashes, a drive
    // letter and a zero byte. The last needs its explicit size of 7: "lua/a" is 5 bytes, then the
    // zero and the b.
    for (const std::string& path : std::vector<std::string>{"../victim.txt", "../../x", "/etc/passwd", "lua\\..\\..\\x", "C:/x", "lua/../../victim.txt",
                             std::string("lua/a\0b", 7)}) {
        SCOPED_TRACE(path);
        boot.world.log().Clear();
        boot.http->ClearRequests();
        EXPECT_FALSE(Update(boot.PackedManifest() + path + "|" + md5 + "\n"));
        EXPECT_EQ(Fails(), 1);
        EXPECT_TRUE(boot.world.log().Contains(engine::LogLevel::Error, "refused files.txt"));
        EXPECT_EQ(boot.http->requests().size(), 1u);  // only the manifest
        EXPECT_EQ(ReadText(outside), "keep me");
    }
    // The refused list did not replace the local one.
    EXPECT_EQ(ReadText(boot.data() / "files.txt"), boot.PackedManifest());
}

TEST_F(UpdateTest, FailedDownloadFailsTheUpdate) {
    boot.http->On(std::string(kResUrl) + "lua/New.lua", Answer(404, "gone"));
    EXPECT_FALSE(Update(boot.PackedManifest() + "lua/New.lua|" + engine::Md5Hex("new") + "\n"));
    EXPECT_EQ(Fails(), 1);
    // The 404 came with a body, which must not be left behind as the file.
    EXPECT_FALSE(fs::exists(boot.data() / "lua/New.lua"));
}

TEST_F(UpdateTest, TransportErrorFailsTheUpdate) {
    // Unlike the 404 case there is no HTTP answer at all, only a transport error with its message.
    engine::FakeHttpTransport::Response r;
    r.error = engine::HttpError::Timeout;
    r.errorMessage = "timed out";
    boot.http->On(std::string(kResUrl) + "lua/New.lua", r);
    EXPECT_FALSE(Update(boot.PackedManifest() + "lua/New.lua|" + engine::Md5Hex("new") + "\n"));
    EXPECT_EQ(Fails(), 1);
}

TEST_F(UpdateTest, DigestMismatchDeletesTheFileAndFails) {
    // The transfer itself succeeds with status 200. Only the digest, made from "new", tells that
    // the body is wrong.
    boot.http->On(std::string(kResUrl) + "lua/New.lua", Answer(200, "tampered"));
    EXPECT_FALSE(Update(boot.PackedManifest() + "lua/New.lua|" + engine::Md5Hex("new") + "\n"));
    EXPECT_EQ(Fails(), 1);
    EXPECT_FALSE(fs::exists(boot.data() / "lua/New.lua"));
    EXPECT_TRUE(boot.world.log().Contains(engine::LogLevel::Error, "differs from the list's"));
}

TEST_F(UpdateTest, LineWithoutDigestIsRefused) {
    EXPECT_FALSE(Update(boot.PackedManifest() + "lua/New.lua\n"));
    EXPECT_EQ(Fails(), 1);
    // Only the list was requested: the line is refused before a download is tried.
    EXPECT_EQ(boot.http->requests().size(), 1u);
}

TEST_F(UpdateTest, DownloadedArchiveIsUnpackedWithItsName) {
    const fs::path made = boot.world.dataDir() / "made.zip";
    MakeZip(made, {{"descriptor.pb", "bytes"}, {"more/readme.txt", "hello"}});
    const std::string bytes = ReadText(made);
    boot.http->On(std::string(kResUrl) + "sub/Protobuf.zip", Answer(200, bytes));
    ASSERT_TRUE(Update(boot.PackedManifest() + "sub/Protobuf.zip|" + engine::Md5Hex(bytes) + "\n"));
    // The target folder comes from the archive's file name, without its extension and in lower
    // case, and not from its folder: sub/Protobuf.zip unpacks into protobuf, and the entry
    // more/readme.txt keeps its path below that.
    EXPECT_EQ(ReadText(boot.data() / "protobuf/more/readme.txt"), "hello");
}

TEST_F(UpdateTest, ArchiveWithEscapingEntryIsRefused) {
    const fs::path made = boot.world.dataDir() / "evil.zip";
    // The digest sent later is the archive's own, so the refusal must come from the entry names.
    // The good entry stands first to show that it is not left behind when a later one is refused.
    MakeZip(made, {{"ok.txt", "fine"}, {"../../escaped.txt", "bad"}});
    const std::string bytes = ReadText(made);
    boot.http->On(std::string(kResUrl) + "evil.zip", Answer(200, bytes));
    EXPECT_FALSE(Update(boot.PackedManifest() + "evil.zip|" + engine::Md5Hex(bytes) + "\n"));
    EXPECT_EQ(Fails(), 1);
    // From the folder evil in the data folder, ../../ leads to the data folder's parent, so the
    // entry would appear here.
    EXPECT_FALSE(fs::exists(boot.data().parent_path() / "escaped.txt"));
    EXPECT_FALSE(fs::exists(boot.data() / "evil/ok.txt"));
}

TEST_F(UpdateTest, EmptyManifestLoadsTheBundles) {
    // An empty list is no error: there is nothing to check, and the chain goes on to load the
    // bundles.
    ASSERT_TRUE(Update(""));
    EXPECT_EQ(Posts(boot.world.log(), "UPDATE_DOWNLOAD_CHECK"), 0);
    EXPECT_TRUE(boot.world.log().Contains("GameManager.OnResourceInited"));
}

}  // namespace
}  // namespace swish::testing
