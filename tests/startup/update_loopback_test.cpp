// The resource update over real HTTP against a loopback server.
#include "tests/startup/boot_fixture.h"

#include "engine/net/curl_transport.h"
#include "engine/platform/device.h"

#include "tests/net/loopback_server.h"
#include "tests/net/pump.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>

namespace swish::testing {
namespace {

namespace fs = std::filesystem;

// Serves "/res/<path>" from a table that the test changes; counts what was asked for.
class ResourceServer {
public:
    // The handler is registered before the server starts. It runs on the server's threads while
    // the test reads and changes the tables, so both sides take the mutex.
    ResourceServer() {
        loopback_.server().Get(R"(/res/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            std::string path = req.matches[1];
            // Counted before the lookup, so a request that ends in a 404 counts too.
            ++asked_[path];
            versions_.push_back(req.get_param_value("ver"));
            auto it = files_.find(path);
            if (it == files_.end()) {
                res.status = 404;
                res.set_content("not found", "text/plain");
                return;
            }
            res.set_content(it->second, "application/octet-stream");
        });
        started_ = loopback_.Start();
    }
    bool started() const { return started_; }
    std::string ResUrl() const { return loopback_.Url("/res/"); }
    void Set(const std::string& path, std::string body) {
        std::lock_guard lock(mutex_);
        files_[path] = std::move(body);
    }
    void Remove(const std::string& path) {
        std::lock_guard lock(mutex_);
        files_.erase(path);
    }
    int Asked(const std::string& path) {
        std::lock_guard lock(mutex_);
        // The index operator adds a zero entry for a path that was not asked for. AskedTotal sums
        // the counts, so such an entry does not change it.
        return asked_[path];
    }
    int AskedTotal() {
        std::lock_guard lock(mutex_);
        int n = 0;
        for (auto& [p, c] : asked_) n += c;
        return n;
    }
    // Leaves versions_ alone: that list grows over the server's whole life, and a reader wanting
    // the latest request takes its last entry.
    void ClearCounts() {
        std::lock_guard lock(mutex_);
        asked_.clear();
    }
    // Returns a copy made under the lock, so the caller can read it while requests still arrive.
    std::vector<std::string> versions() {
        std::lock_guard lock(mutex_);
        return versions_;
    }

private:
    std::mutex mutex_;
    std::map<std::string, std::string> files_;
    std::map<std::string, int> asked_;
    std::vector<std::string> versions_;
    bool started_ = false;
    nettest::LoopbackServer<> loopback_;  // last: it stops first, while the tables above live
};

class UpdateLoopbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.started());
        // Every packed file, and the packed list, as the server's.
        for (const auto& e : fs::recursive_directory_iterator(boot.packed()))
            if (e.is_regular_file())
                server.Set(e.path().lexically_relative(boot.packed()).generic_string(), ReadText(e.path()));
        // The transport and the address are set before StartHost, so that the first boot already
        // goes through curl to the loopback server and not to the fixture's fake.
        engine::HttpClient::Default().SetTransport(std::make_shared<engine::CurlTransport>());
        CustomConfig::resUrl = server.ResUrl();
        boot.StartHost();
        boot.game()->testWaitTime = 0;
        boot.game()->testDownloadWaitTime = 0;
        ASSERT_TRUE(Settle());
        // Settle is true for a stopped chain as well, so success needs its own check.
        ASSERT_TRUE(GameManager::IsInitialized());
    }
    // Puts the fixture's fake back while the server still runs: gtest calls TearDown before it
    // destroys the fixture's members.
    void TearDown() override { engine::HttpClient::Default().SetTransport(boot.http); }

    // Frames until the chain initialized or stopped (real transfers take real time).
    bool Settle() {
        return nettest::FramesUntil(boot.world, [&] {
            return GameManager::IsInitialized() || boot.game()->stage() == GameManager::Stage::Stopped;
        });
    }
    // Runs one more update in the booted game. The counts and the log are cleared before it
    // starts, so what a test reads from them afterwards belongs to this run.
    bool Update() {
        server.ClearCounts();
        boot.world.log().Clear();
        boot.game()->StartUpdateResource();
        return Settle() && GameManager::IsInitialized();
    }

    BootWorld boot;
    ResourceServer server;
};

TEST_F(UpdateLoopbackTest, MatchingListDownloadsNothing) {
    ASSERT_TRUE(Update());
    // One request in total and one for files.txt together mean that no listed file was fetched.
    EXPECT_EQ(server.AskedTotal(), 1);
    EXPECT_EQ(server.Asked("files.txt"), 1);
    // The list was this run's only request, so the last recorded version is the one sent with it.
    EXPECT_EQ(server.versions().back(), engine::Device::AppVersion());
}

TEST_F(UpdateLoopbackTest, DifferingFileIsReplacedAndVerified) {
    const std::string fresh = "Util.Log(\"Logic/Network v2\")\n";
    std::string list = boot.PackedManifest();
    auto at = list.find("lua/Logic/Network.lua|");
    ASSERT_NE(at, std::string::npos);
    // The digest starts after the 22 characters of "lua/Logic/Network.lua|" (21 for the path, 1
    // for the bar) and is 32 hex digits long, so the replacement leaves every other line where it
    // was.
    list.replace(at + 22, 32, engine::Md5Hex(fresh));
    server.Set("lua/Logic/Network.lua", fresh);
    server.Set("files.txt", list);
    ASSERT_TRUE(Update());
    EXPECT_EQ(server.Asked("lua/Logic/Network.lua"), 1);
    EXPECT_EQ(ReadText(boot.data() / "lua/Logic/Network.lua"), fresh);
    // Only the new text contains v2, so this shows that the downloaded script was also run, not
    // just stored.
    EXPECT_TRUE(boot.world.log().Contains("Logic/Network v2"));
    EXPECT_FALSE(fs::exists(boot.data() / "lua/Logic/Network.lua.part"));
}

TEST_F(UpdateLoopbackTest, FailuresStopTheUpdate) {
    const std::string packed = boot.PackedManifest();
    const std::string md5 = engine::Md5Hex("absent");
    struct Case {
        const char* name;
        std::string list;
    };
    // The second and third lists are the packed list with one bad line at the end, so the rest of
    // the list gives no cause for failure. Each run after the first starts from a game that the
    // one before left stopped.
    const Case cases[] = {
        {"error first line", "error: version withdrawn\n"},
        {"traversal", packed + "../../outside.txt|" + md5 + "\n"},
        {"missing file", packed + "lua/Absent.lua|" + md5 + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.Set("files.txt", c.list);
        EXPECT_FALSE(Update());
        EXPECT_EQ(boot.game()->stage(), GameManager::Stage::Stopped);
        EXPECT_EQ(Posts(boot.world.log(), "UPDATE_FAIL"), 1);
    }
    EXPECT_EQ(server.Asked("../../outside.txt"), 0);
    // With the data folder one level below dataDir, ../../ would lead to the folder that holds
    // dataDir, so that is where a stray file would show up.
    EXPECT_FALSE(fs::exists(boot.world.dataDir().parent_path() / "outside.txt"));
    EXPECT_FALSE(fs::exists(boot.data() / "lua/Absent.lua"));

    server.Remove("files.txt");  // the list itself is gone: HTTP 404
    EXPECT_FALSE(Update());
    EXPECT_EQ(Posts(boot.world.log(), "UPDATE_FAIL"), 1);
}

}  // namespace
}  // namespace swish::testing
