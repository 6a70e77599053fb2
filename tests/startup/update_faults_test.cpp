// The resource update when something goes wrong: a download that fails its digest, digests in
// upper case, a list line with bytes that must not reach the log raw, a data folder that
// cannot be written.
#include "tests/startup/boot_fixture.h"

#include "src/common/notification_center.h"

#include "engine/scene/data_paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace swish::testing {
namespace {

namespace fs = std::filesystem;

class UpdateFaults : public ::testing::Test {
protected:
    void Boot() {
        boot.ServeManifest(boot.PackedManifest());
        boot.ServePackedFiles();
        boot.StartHost();
        ASSERT_TRUE(boot.BootUntilInitialized());
        boot.http->ClearRequests();
        boot.world.log().Clear();
    }
    bool Update(const std::string& manifest) { return boot.RestartUpdate(manifest); }
    std::string WithDigest(std::string manifest, const std::string& path, const std::string& md5) {
        auto at = manifest.find(path + "|");
        EXPECT_NE(at, std::string::npos) << path;
        if (at != std::string::npos) manifest.replace(at + path.size() + 1, 32, md5);
        return manifest;
    }
    int Fails() { return Posts(boot.world.log(), "UPDATE_FAIL"); }

    BootWorld boot;
};

// The new file arrives beside the old one and replaces it only once its digest matches: a bad
// download costs nothing that was there.
TEST_F(UpdateFaults, ADownloadThatFailsItsDigestKeepsTheFileThatWasThere) {
    Boot();
    const std::string before = ReadText(boot.data() / "lua/Main.lua");
    boot.http->On(std::string(kResUrl) + "lua/Main.lua", Answer(200, "tampered"));
    EXPECT_FALSE(Update(WithDigest(boot.PackedManifest(), "lua/Main.lua", engine::Md5Hex("the new Main"))));
    EXPECT_EQ(Fails(), 1);
    EXPECT_EQ(ReadText(boot.data() / "lua/Main.lua"), before);
    EXPECT_FALSE(fs::exists(boot.data() / "lua/Main.lua.download"));
    EXPECT_TRUE(boot.world.log().Contains(engine::LogLevel::Error, "the download is deleted, the file kept"));

    // A good download replaces it.
    const std::string fresh = "function Main() Util.Log(\"Main.Main v2\") end\n";
    boot.http->On(std::string(kResUrl) + "lua/Main.lua", Answer(200, fresh));
    ASSERT_TRUE(Update(WithDigest(boot.PackedManifest(), "lua/Main.lua", engine::Md5Hex(fresh))));
    EXPECT_EQ(ReadText(boot.data() / "lua/Main.lua"), fresh);
    EXPECT_FALSE(fs::exists(boot.data() / "lua/Main.lua.download"));
}

// A list written with upper-case digests names the same files: nothing is downloaded again,
// and a downloaded file with an upper-case digest is taken.
TEST_F(UpdateFaults, DigestsCompareWithoutCase) {
    Boot();
    std::string upper = boot.PackedManifest();
    for (std::size_t at = upper.find('|'); at != std::string::npos; at = upper.find('|', at + 1))
        std::transform(upper.begin() + at + 1, upper.begin() + at + 33, upper.begin() + at + 1,
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    ASSERT_TRUE(Update(upper)) << boot.world.log().Text();
    EXPECT_EQ(boot.http->requests().size(), 1u);  // the list only

    std::string md5 = engine::Md5Hex("new file");
    std::transform(md5.begin(), md5.end(), md5.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    boot.http->On(std::string(kResUrl) + "lua/New.lua", Answer(200, "new file"));
    ASSERT_TRUE(Update(upper + "lua/New.lua|" + md5 + "\n"));
    EXPECT_EQ(ReadText(boot.data() / "lua/New.lua"), "new file");
}

// A refused line reaches the log with its control and non-ASCII bytes escaped.
TEST_F(UpdateFaults, ABadListLineIsLoggedEscaped) {
    Boot();
    const std::string raw = "lua/\x1b]0;owned\x07\xff.lua";
    EXPECT_FALSE(Update(boot.PackedManifest() + raw + "\n"));  // no digest: refused
    EXPECT_EQ(Fails(), 1);
    const std::string text = boot.world.log().Text();
    EXPECT_NE(text.find("lua/\\x1b]0;owned\\x07\\xff.lua"), std::string::npos) << text;
    EXPECT_EQ(text.find('\x1b'), std::string::npos);
    EXPECT_EQ(text.find('\xff'), std::string::npos);
}

// Makes a folder refuse new entries: immutable (root may still write where permissions say no),
// else read-only by permission. Undone by the guard's destructor.
class Unwritable {
public:
    explicit Unwritable(fs::path folder) : folder_(std::move(folder)) {
        int fd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY);
        int flags = 0;
        if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags |= FS_IMMUTABLE_FL;
            immutable_ = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        if (fd >= 0) ::close(fd);
        if (!immutable_ && ::geteuid() != 0) permissions_ = ::chmod(folder_.c_str(), 0555) == 0;
    }
    ~Unwritable() {
        if (immutable_) {
            int fd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY);
            int flags = 0;
            if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
                flags &= ~FS_IMMUTABLE_FL;
                ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
            }
            if (fd >= 0) ::close(fd);
        }
        if (permissions_) ::chmod(folder_.c_str(), 0755);
    }
    bool ok() const { return immutable_ || permissions_; }

private:
    fs::path folder_;
    bool immutable_ = false;
    bool permissions_ = false;
};

// A data folder that cannot be made is reported with the real cause, not as a missing list.
TEST_F(UpdateFaults, AnUnwritableDataFolderIsReportedWithItsCause) {
    const fs::path persistent = boot.world.dataDir() / "locked";
    fs::create_directories(persistent);
    Unwritable locked(persistent);
    if (!locked.ok()) GTEST_SKIP() << "this file system cannot make a folder unwritable here";
    engine::DataPaths::SetPersistentDataPath(persistent);
    boot.ServeManifest(boot.PackedManifest());
    boot.StartHost();
    ASSERT_TRUE(boot.world.RunUntil([&] { return boot.game()->stage() == GameManager::Stage::Stopped; }, 100));
    EXPECT_EQ(Fails(), 1);
    const std::string text = boot.world.log().Text();
    EXPECT_TRUE(boot.world.log().Contains(engine::LogLevel::Error, "cannot create the folder " + (persistent / "game").string()))
        << text;
    EXPECT_EQ(text.find("No such file"), std::string::npos) << text;
    engine::DataPaths::SetPersistentDataPath(boot.world.dataDir());
}

// The list cannot be stored (a folder stands where files.txt goes): the update stops and says so.
TEST_F(UpdateFaults, AListThatCannotBeStoredStopsTheUpdateWithItsCause) {
    Boot();
    fs::remove(boot.data() / "files.txt");
    fs::create_directories(boot.data() / "files.txt");
    EXPECT_FALSE(Update(boot.PackedManifest()));
    EXPECT_EQ(Fails(), 1);
    EXPECT_TRUE(boot.world.log().Contains(engine::LogLevel::Error, "cannot write"));
    EXPECT_TRUE(boot.world.log().Contains(engine::LogLevel::Error, "files.txt"));
}

}  // namespace
}  // namespace swish::testing
