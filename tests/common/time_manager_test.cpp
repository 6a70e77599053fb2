/*
 * Tests TimeManager against a fake web server that answers the date and opening time requests. The
 * fixture's handlers return whatever nextDate and nextOpen hold when a request arrives, so a test
 * changes the reply and then lets time pass. After a reply the service moves the date on by frame
 * time. Tests check retry intervals from the recorded request times, and an unknown date reads as
 * the epoch. The game clock is separate: it goes through GameLinks callbacks and a timestamp in
 * seconds.
 */
#include "services_fixture.h"

#include "src/common/common_util.h"
#include "src/common/time_manager.h"
#include "src/config/custom_config.h"

#include "engine/core/game_object.h"
#include "engine/time/time.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace swish {
namespace {

using engine::FakeHttpTransport;

class TimeManagerTest : public testing::ServicesTest {
protected:
    TimeManagerTest() {
        CustomConfig::homeUrl = "http://web.test/swish";
        // Each frame is exactly 25 ms, which sets the tolerance in the date checks below.
        world().SetFrameDelta(0.025);  // whole milliseconds per frame
        GameLinks::Get().playerUid = [] { return int64_t{4711}; };
        // The handler captures this and reads nextDate on each request, so assigning the member is
        // enough to change later replies.
        http().On("http://web.test/swish/time", [this](const FakeHttpTransport::Request& r) {
            // Request times are kept in real time, so intervals can be measured even when the time
            // scale is zero.
            dateRequests.push_back(engine::Time::realtimeSinceStartup());
            lastQuery = r.query;
            return nextDate;
        });
        http().On("http://web.test/swish/serveropentime", [this](const FakeHttpTransport::Request&) {
            ++openRequests;
            return nextOpen;
        });
    }

    TimeManager* Make(const char* name = "TimeManager") {
        return engine::GameObject::Create(name)->AddComponent<TimeManager>();
    }
    static FakeHttpTransport::Response Body(std::string body, int status = 200) {
        FakeHttpTransport::Response r;
        r.status = status;
        r.body = std::move(body);
        return r;
    }
    static FakeHttpTransport::Response ConnectError() {
        FakeHttpTransport::Response r;
        r.error = engine::HttpError::Connect;
        r.errorMessage = "connection refused";
        return r;
    }

    // One second before midnight, so a short wait also crosses into the next day.
    FakeHttpTransport::Response nextDate = Body(R"({"time": "2024-03-01 23:59:59"})");
    FakeHttpTransport::Response nextOpen = Body(R"({"time": "2024-01-01 08:00:00"})");
    std::vector<float> dateRequests;
    std::string lastQuery;
    int openRequests = 0;
};

TEST_F(TimeManagerTest, UnknownUntilTheFirstReply) {
    // Holds the replies back: the request is sent and recorded, but the service learns nothing
    // from it.
    http().Hold(true);
    TimeManager* tm = Make();
    DateTime out = DateTime::FromYmdHms(2000, 1, 1);
    EXPECT_EQ(TimeManager::getDateTime(), DateTime::Epoch());
    // The static form reports an unknown date as the epoch, while this one reports it through its
    // return value.
    EXPECT_FALSE(tm->getDateTime(out));
    EXPECT_EQ(tm->ServerOpenTime(), DateTime::Epoch());
    ASSERT_FALSE(http().requests().empty());
    EXPECT_EQ(http().requests().front().query, "uid=4711");
}

TEST_F(TimeManagerTest, DateAdvancesByUnscaledFrameTimeEvenAtTimeScaleZero) {
    TimeManager* tm = Make();
    ASSERT_TRUE(world().RunUntil([&] { return tm->dateTimeInited; }));
    const DateTime received = TimeManager::getDateTime();
    // The date may already have moved by one frame since the reply, hence up to 25 ms.
    EXPECT_LE(received.ms - DateTime::FromYmdHms(2024, 3, 1, 23, 59, 59).ms, 25);
    engine::Time::SetTimeScale(0);
    world().Seconds(2);
    const DateTime now = TimeManager::getDateTime();
    // 23:59:59 plus 2 s is 00:00:01 on the next day.
    const int64_t target = DateTime::FromYmdHms(2024, 3, 2, 0, 0, 1).ms;
    EXPECT_LE(now.ms, target + 25);
    EXPECT_GE(now.ms, target - 50);  // each frame drops its fraction of a millisecond
    EXPECT_EQ(now.ToString().substr(0, 10), "2024-03-02");
}

TEST_F(TimeManagerTest, ConnectionErrorForgetsTheDateAndRetriesAfter15s) {
    TimeManager* tm = Make();
    ASSERT_TRUE(world().RunUntil([&] { return tm->dateTimeInited; }));
    nextDate = ConnectError();
    // Long enough for the regular request 100 s after the first, which now fails.
    world().Seconds(101);
    ASSERT_EQ(dateRequests.size(), 2u);
    EXPECT_NEAR(dateRequests[1] - dateRequests[0], 100, 0.2);
    // A connection error drops the known date, unlike the unreadable replies in the next test.
    EXPECT_FALSE(tm->dateTimeInited);
    EXPECT_EQ(TimeManager::getDateTime(), DateTime::Epoch());
    EXPECT_TRUE(world().log().Contains("getTime Web Error: "));

    nextDate = Body(R"({"time": "2024-03-05 10:00:00"})");
    world().Seconds(14);
    EXPECT_EQ(dateRequests.size(), 2u);
    world().Seconds(1.5);
    ASSERT_EQ(dateRequests.size(), 3u);
    // The wait is counted from the failed request and is 15 s instead of the usual 100 s.
    EXPECT_NEAR(dateRequests[2] - dateRequests[1], 15, 0.2);
    world().Frames(2);
    EXPECT_TRUE(tm->dateTimeInited);
    EXPECT_EQ(TimeManager::getDateTime().ToString().substr(0, 16), "2024-03-05 10:00");
}

TEST_F(TimeManagerTest, RepliesWithoutAReadableTimeChangeNothingAndRetryAfter100s) {
    TimeManager* tm = Make();
    ASSERT_TRUE(world().RunUntil([&] { return tm->dateTimeInited; }));
    // A date in the wrong format, a body that is not JSON, JSON without the time key, and an error
    // status. All four reached the server, so none counts as a connection error.
    const struct {
        int status;
        const char* body;
    } cases[] = {{200, R"({"time": "01/03/2024"})"}, {200, "not json"}, {200, R"({"t": 1})"},
                 {500, "server error"}};
    std::size_t expected = 1;
    for (const auto& c : cases) {
        nextDate = Body(c.body, c.status);
        const DateTime before = TimeManager::getDateTime();
        // Taken before the wait, since dateRequests.back() will then be the newer request.
        const float askedAt = dateRequests.back();
        ++expected;
        ASSERT_TRUE(world().RunUntil([&] { return dateRequests.size() == expected; }, 5000)) << c.body;
        EXPECT_NEAR(dateRequests.back() - askedAt, 100, 0.2) << c.body;
        // Gives the reply time to be handled, so the checks see its effect and not the state
        // before it.
        world().Frames(2);
        EXPECT_TRUE(tm->dateTimeInited) << c.body;
        // Only frame time moved the date on.
        EXPECT_NEAR(static_cast<double>(TimeManager::getDateTime().ms - before.ms), 100000, 300) << c.body;
    }
}

TEST_F(TimeManagerTest, ClockRequestsAtMostEvery3sAndOnlyWhileSynced) {
    int timeReqs = 0;
    bool synced = false;
    // Counts the clock requests. Whether one is sent depends on networkPresent and networkSynced
    // together, which are switched on one after the other below.
    GameLinks::Get().timeReq = [&] { ++timeReqs; };
    GameLinks::Get().networkSynced = [&] { return synced; };
    TimeManager* tm = Make();

    // The first phase sets no networkPresent link.
    world().Seconds(10);  // no client at all: nothing asked, the countdown still restarts
    EXPECT_EQ(timeReqs, 0);
    EXPECT_LE(tm->tcpReqCd, 3.0f);

    GameLinks::Get().networkPresent = [] { return true; };
    world().Seconds(10);  // present but not synced
    EXPECT_EQ(timeReqs, 0);

    synced = true;
    // Spans three countdowns of 3 s, with a little room for frame steps.
    world().Seconds(9.05);
    EXPECT_EQ(timeReqs, 3);
}

TEST_F(TimeManagerTest, ServerTimestampAndConversions) {
    TimeManager* tm = Make();
    // The timestamp is in seconds: 1.5 becomes 1500 ms, and the text form drops the half second.
    tm->timestamp = 1.5;
    EXPECT_EQ(tm->DateTimeServer().ms, 1500);
    EXPECT_EQ(tm->DateTimeServer().ToString(), "1970-01-01 00:00:01");
    world().Seconds(1);
    EXPECT_NEAR(tm->timestamp, 2.5, 0.03);  // grows with frame time even before a sync

    // Local clock at 0.1 s resolution, not the ~1.9 h of a single-precision tick count.
    const double t0 = TimeManager::TimestampLocal();
    world().Seconds(0.5);
    // The local timestamp counts tenths of a second, so half a second adds 5. DateTimeLocalInt
    // below counts whole seconds.
    EXPECT_NEAR(TimeManager::TimestampLocal() - t0, 5.0, 0.3);
    EXPECT_EQ(TimeManager::DateTimeLocalInt(), static_cast<int32_t>(engine::WallClock::NowLocalMs() / 1000));
}

TEST_F(TimeManagerTest, OpeningTimeIsReadOnlyWhileTheDateIsKnown) {
    TimeManager* tm = Make();
    world().Seconds(0.9);
    EXPECT_EQ(openRequests, 0);
    // Brings the total to 1.2 s, just past the first request.
    world().Seconds(0.3);
    EXPECT_EQ(openRequests, 1);  // the service asks 1 s after it is made
    EXPECT_EQ(tm->serverOpenTime, DateTime::FromYmdHms(2024, 1, 1, 8));
    EXPECT_EQ(tm->ServerOpenTime(), DateTime::FromYmdHms(2024, 1, 1, 8));
    // The field still holds the opening time, but the accessor hides it while the date is unknown.
    tm->dateTimeInited = false;
    EXPECT_EQ(tm->ServerOpenTime(), DateTime::Epoch());

    nextOpen = ConnectError();
    // A delay of 0 asks without the initial one second wait.
    tm->RequestServerOpenTime(0);
    world().Frames(2);
    EXPECT_EQ(openRequests, 2);
    EXPECT_TRUE(world().log().Contains("RequestServerOpenTime Web Error: "));
    EXPECT_EQ(tm->serverOpenTime, DateTime::FromYmdHms(2024, 1, 1, 8));  // kept
    world().Seconds(60.2);
    EXPECT_EQ(openRequests, 3);  // a failed request is repeated after 60 s
}

// A 200 whose body is not JSON did not succeed: it is logged as a failure and repeated.
TEST_F(TimeManagerTest, AnOpeningTimeAnswerThatIsNotJsonIsRepeated) {
    nextOpen = Body("<html>maintenance</html>");
    TimeManager* tm = Make();
    world().Seconds(1.2);
    EXPECT_EQ(openRequests, 1);
    EXPECT_TRUE(world().log().Contains("RequestServerOpenTime Web Error: the answer is not JSON"));
    // Nothing was read from the answer, so the opening time is still at its starting value.
    EXPECT_EQ(tm->serverOpenTime, DateTime::Epoch());
    nextOpen = Body(R"({"time": "2024-05-01 09:30:00"})");
    // The repeat comes after 60 s, the same wait as after a connection error.
    world().Seconds(60.2);
    EXPECT_EQ(openRequests, 2);
    EXPECT_EQ(tm->serverOpenTime, DateTime::FromYmdHms(2024, 5, 1, 9, 30));
}

TEST_F(TimeManagerTest, ASecondServiceDestroysItself) {
    // Different names let Find show which of the two objects is gone.
    TimeManager* first = Make("First");
    engine::GameObject* second = engine::GameObject::Create("Second");
    second->AddComponent<TimeManager>();
    // The duplicate is removed by the end of this frame, so the lookup has to come after it.
    world().Frame();
    EXPECT_EQ(TimeManager::instance.get(), first);
    EXPECT_EQ(engine::GameObject::Find("Second"), nullptr);
}

}  // namespace
}  // namespace swish
