// The download worker with two downloads in flight at once: each job reports to its own
// callback, with its own path, so a report never reaches the caller of another job.
#include "tests/startup/boot_fixture.h"

#include "src/startup/thread_manager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace swish::testing {
namespace {

TEST(ThreadManagerTest, TwoDownloadsInFlightEachReportToTheirOwnCallback) {
    BootWorld boot;
    engine::GameObject::Create("GameManager");
    ThreadManager* threads = AppFacade::Instance().AddManager<ThreadManager>("ThreadManager");
    ASSERT_NE(threads, nullptr);
    boot.http->On(std::string(kResUrl) + "a.txt", Answer(200, "aaa"));
    boot.http->On(std::string(kResUrl) + "b.txt", Answer(200, "bbbb"));
    boot.http->Hold(true);

    const std::string a = (boot.world.dataDir() / "a.txt").string();
    const std::string b = (boot.world.dataDir() / "b.txt").string();
    std::vector<std::string> gotA, gotB;
    threads->AddEvent(ThreadEvent{"UpdateDownload", {std::string(kResUrl) + "a.txt", a}}, [&](const NotiData& d) {
        if (d.evName == "UpdateDownloaded") gotA.push_back(d.evParam.asString());
    });
    threads->AddEvent(ThreadEvent{"UpdateDownload", {std::string(kResUrl) + "b.txt", b}}, [&](const NotiData& d) {
        if (d.evName == "UpdateDownloaded") gotB.push_back(d.evParam.asString());
    });
    // Both transfers started by the worker and waiting for their answers (an event, not a time).
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (boot.http->pending() < 2 && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(boot.http->pending(), 2u);
    EXPECT_EQ(threads->pendingJobs(), 0u);

    boot.http->Release();
    ASSERT_TRUE(boot.world.RunUntil([&] { return gotA.size() + gotB.size() == 2; }, 100));
    EXPECT_EQ(gotA, std::vector<std::string>{a});
    EXPECT_EQ(gotB, std::vector<std::string>{b});
    EXPECT_EQ(ReadText(a), "aaa");
    EXPECT_EQ(ReadText(b), "bbbb");
}

}  // namespace
}  // namespace swish::testing
