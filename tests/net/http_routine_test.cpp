/*
 * Runs a component's routine against a fake transport that holds its answers, so the test decides
 * when a reply arrives. The routine suspends on the request, stays suspended over three frames and
 * resumes once the held answer is released. A second request, tied to an owner object, then ends
 * as cancelled because the owner is destroyed before the release.
 */
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/net/fake_http.h"
#include "engine/testing/world.h"

#include <gtest/gtest.h>

namespace {
using namespace engine;

// Fetches a manifest from a routine, the way the start-up code does.
class Fetcher : public Component {
public:
    std::string got;
    HttpClient* client = nullptr;
    Routine Fetch() {
        auto req = client->Get("http://res.test/files.txt?ver=0.1.0");
        co_await req;
        // Success and failure share one field, so a failed fetch shows its error text in the
        // test's final comparison.
        got = req->result().ok() ? req->result().text() : req->result().ErrorText();
    }
};

TEST(HttpRoutine, RoutineAwaitsTheRequestAndTheOwnersDeathCancels) {
    engine::testing::World world;
    RegisterComponent<Fetcher>("HttpRoutineFetcher");
    auto fake = std::make_shared<FakeHttpTransport>();
    // The route leaves out the query, and the routine's ?ver=0.1.0 must still match it.
    fake->On("http://res.test/files.txt", {200, "lua/a.lua|abc", HttpError::None, {}});
    fake->Hold(true);
    HttpClient client(fake);

    auto* f = GameObject::Create("Fetcher")->AddComponent<Fetcher>();
    f->client = &client;
    f->StartRoutine(f->Fetch());
    world.Frames(3);
    EXPECT_TRUE(f->got.empty());
    fake->Release();
    ASSERT_TRUE(world.RunUntil([&] { return !f->got.empty(); }, 10));
    EXPECT_EQ(f->got, "lua/a.lua|abc");

    // A handler tied to an object that is gone by the answer never runs.
    auto* owner = GameObject::Create("Owner");
    bool ran = false;
    HttpOptions options;
    options.owner = owner;
    auto req = client.Get("http://res.test/files.txt", [&](const HttpResult&) { ran = true; }, options);
    world.runtime().DestroyImmediate(owner);
    world.Frame();
    fake->Release();
    world.Frame();
    EXPECT_TRUE(req->isDone());
    EXPECT_FALSE(ran);
    EXPECT_EQ(req->result().error, HttpError::Cancelled);
}

}  // namespace
