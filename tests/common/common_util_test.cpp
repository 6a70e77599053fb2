/*
 * Checks the shared game helpers: weighted and seeded random draws, dates, vectors, queues,
 * searches in the object tree, entering a level, the tutorial bridge, line drawing and the rating
 * prompt. The plain helpers are called directly, while those that need a world or the scripts use
 * a fixture that replaces the Lua links with a recorder. Tests set what the links answer, call the
 * helper, let frames pass where work is deferred and then look at the recorded calls, the objects
 * or the log. The random generator and the queues are static, so tests seed or clear them before
 * they rely on their state.
 */
#include "services_fixture.h"

#include "src/common/common_util.h"
#include "src/common/random_util.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/platform/rate_app.h"
#include "engine/scene/player_prefs.h"
#include "engine/view/line_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace swish {
namespace {

using engine::GameObject;
using engine::Vector3;

class CommonUtilTest : public testing::ServicesTest {
protected:
    CommonUtilTest() {
        // Stands in for the scripts: a call is kept as "Module.function" followed by its
        // arguments, with "?" for one that is not a string, and luaResult is what the caller gets
        // back. The function captures this fixture, so it must not be called after the fixture is
        // gone.
        GameLinks::Get().callLua = [this](std::string_view m, std::string_view f, std::span<const engine::Value> a) {
            std::string call = std::string(m) + "." + std::string(f);
            for (const auto& v : a) call += " " + (v.isString() ? v.asString() : std::string("?"));
            luaCalls.push_back(call);
            return luaResult;
        };
        GameLinks::Get().luaReady = [this] { return luaReady; };
    }
    std::vector<std::string> luaCalls;
    // No result at all (nullopt) and an empty list of results are different answers, and the
    // tutorial test tries both.
    GameLinks::LuaResults luaResult = std::vector<engine::Value>{};
    bool luaReady = false;
};

TEST(RandomUtilTest, WeightedPickFollowsTheRunningSum) {
    const std::vector<int32_t> w = {2, 3};
    // The weights 2 and 3 give running sums 2 and 5: draws 0 and 1 fall below 2 and pick index 0,
    // draws 2 to 4 pick index 1. A draw of 5 reaches the total and picks nothing.
    const int expected[] = {0, 0, 1, 1, 1};
    for (int r = 0; r < 5; ++r) EXPECT_EQ(RandomUtil::PickIndex(w, r), expected[r]) << "draw " << r;
    EXPECT_EQ(RandomUtil::PickIndex(w, 5), -1);
    EXPECT_EQ(RandomUtil::rand(std::vector<int32_t>{0, 0}), -1);  // no valid pick, logged
}

TEST(RandomUtilTest, SeededDrawsRepeatAndFollowTheWeights) {
    // The first number is the weight and the second the result. Weights of -5 and 0 must never be
    // picked, nor may the negative one shift the sum, so 30 comes out every time.
    const std::vector<RandConfInt> confs = {{-5, 10}, {0, 20}, {3, 30}};
    for (int i = 0; i < 200; ++i) EXPECT_EQ(RandomUtil::rand(confs), 30);

    auto sample = [] {
        // Seeding inside the function puts the generator back to the same start for both samples.
        RandomUtil::Seed(7);
        std::vector<int> picks;
        for (int i = 0; i < 50; ++i) picks.push_back(RandomUtil::rand(std::vector<int32_t>{1, 3}));
        return picks;
    };
    EXPECT_EQ(sample(), sample());

    RandomUtil::Seed(99);
    std::map<int, int> hits;
    for (int i = 0; i < 4000; ++i) hits[RandomUtil::rand(std::vector<int32_t>{1, 3})]++;
    // Index 1 has 3 of the 4 weight units, hence 0.75. Over 4000 draws the standard deviation is
    // about 0.007, so the tolerance is wide.
    EXPECT_NEAR(hits[1] / 4000.0, 0.75, 0.04);

    const std::vector<RandConfFloat> ranges = {{0, 0.f, 1.f}, {1, 5.f, 6.f}};
    for (int i = 0; i < 100; ++i) {
        float v = RandomUtil::rand(ranges);
        EXPECT_GE(v, 5.f);
        EXPECT_LE(v, 6.f);
    }
}

TEST(RandomUtilTest, HitsEvenPicksAndNormalDraws) {
    RandomUtil::Seed(3);
    int hits0 = 0, hits1 = 0;
    for (int i = 0; i < 1000; ++i) {
        hits0 += RandomUtil::randHit(0);
        // A chance above 1 leaves no draw that could miss, not even one equal to 1.
        hits1 += RandomUtil::randHit(1.01f);
    }
    EXPECT_EQ(hits0, 0);
    EXPECT_EQ(hits1, 1000);
    EXPECT_EQ(RandomUtil::RandInt(4, 4), 4);
    std::map<int, int> even;
    for (int i = 0; i < 3000; ++i) even[RandomUtil::randEvenly(std::vector<int>{7, 8, 9})]++;
    EXPECT_EQ(even.size(), 3u);

    double sum = 0, sumSq = 0;
    const int n = 4000;
    for (int i = 0; i < n; ++i) {
        double v = RandomUtil::normalRand(10, 2);
        sum += v;
        sumSq += v * v;
        EXPECT_GE(RandomUtil::normalRandPositive(0, 1), 0.f);
    }
    EXPECT_NEAR(sum / n, 10, 0.15);
    // The spread is worked out as the root of the mean square minus the squared mean, and should
    // come back as the 2 that was asked for.
    EXPECT_NEAR(std::sqrt(sumSq / n - (sum / n) * (sum / n)), 2, 0.15);
}

TEST(CommonUtilDates, SameDayAndTimestamps) {
    // The first pair is one second apart but crosses midnight; the second is almost a full day
    // apart within one date. The calendar date decides, not the distance.
    const struct {
        DateTime a, b;
        bool same;
    } cases[] = {
        {DateTime::FromYmdHms(2024, 3, 1, 23, 59, 59), DateTime::FromYmdHms(2024, 3, 2), false},
        {DateTime::FromYmdHms(2024, 3, 2), DateTime::FromYmdHms(2024, 3, 2, 23, 59, 59), true},
        {DateTime::FromYmdHms(1970, 1, 1), DateTime::FromYmdHms(1970, 1, 1, 12), true},
    };
    for (const auto& c : cases) EXPECT_EQ(CommonUtil::isSameDay(c.a, c.b), c.same) << c.a.ToString();
    EXPECT_EQ(CommonUtil::ConvertToTimestamp(DateTime::FromYmdHms(2024, 3, 1, 12)), 1709294400);
    EXPECT_EQ(CommonUtil::ConvertToTimestamp(DateTime::FromMs(1999)), 1);  // truncated
    EXPECT_EQ(CommonUtil::timestampToDateTime(1.5).ms, 1500);
    // This is the same instant as the timestamp above, so no time zone is applied. The fraction
    // .9999 must not round up to the next second.
    EXPECT_EQ(CommonUtil::timestampToDateTime(1709294400.9999).ToString(), "2024-03-01 12:00:00");
}

TEST(CommonUtilVectors, RotationsPerpendicularAndDirections) {
    // A turn of -90 degrees about y takes x to -z and z to x, so (2, 0, 3) becomes (-3, 0, 2).
    Vector3 r = CommonUtil::rotateByEuler(Vector3(2, 0, 3), 0, -90, 0);
    EXPECT_NEAR(r.x, -3, 1e-5);
    EXPECT_NEAR(r.z, 2, 1e-5);
    // Three points on one line span no plane, so there is no perpendicular, and zero is returned
    // instead of a division by a zero length.
    EXPECT_EQ(CommonUtil::perpendicular(Vector3(0, 0, 0), Vector3(1, 1, 1), Vector3(2, 2, 2)), Vector3::zero());
    Vector3 n = CommonUtil::perpendicular(Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 0, 1));
    EXPECT_NEAR(n.magnitude(), 1, 1e-5);
    // The sign is left open: either side of the plane is a valid perpendicular.
    EXPECT_NEAR(std::fabs(n.y), 1, 1e-5);
    EXPECT_EQ(CommonUtil::Dire2Vec(MoveDirection::Backward), Vector3(-1, 0, 0));
    EXPECT_EQ(CommonUtil::Dire2Vec(MoveDirection::Up), Vector3(0, 1, 0));
    EXPECT_EQ(CommonUtil::Dire2Vec(MoveDirection::Down), Vector3(0, -1, 0));
    // A number outside the enum falls back to the direction along +x.
    EXPECT_EQ(CommonUtil::Dire2Vec(static_cast<MoveDirection>(7)), Vector3(1, 0, 0));
}

TEST(CommonUtilShuffle, NewListSameElements) {
    const std::vector<int32_t> in = {1, 2, 3, 4, 5, 6, 7, 8};
    auto out = CommonUtil::shuffle(in);
    EXPECT_EQ(in, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    // The result is compared after sorting, because a shuffle may by chance return the order it
    // was given.
    auto sorted = out;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, in);
    EXPECT_TRUE(CommonUtil::shuffle(std::vector<int64_t>{}).empty());
}

TEST(CommonUtilQueues, FirstInFirstOut) {
    // The queue is static and may hold entries from earlier code, so it is emptied before the
    // order is checked.
    CommonUtil::ClearNewBallPositionList();
    CommonUtil::AddNewBallPosition(Vector3(1, 0, 0));
    CommonUtil::AddNewBallPosition(Vector3(2, 0, 0));
    EXPECT_TRUE(CommonUtil::HasNewBallPosition());
    EXPECT_EQ(CommonUtil::ConsumeNewBallPosition(), Vector3(1, 0, 0));
    EXPECT_EQ(CommonUtil::ConsumeNewBallPosition(), Vector3(2, 0, 0));
    EXPECT_FALSE(CommonUtil::HasNewBallPosition());
    EXPECT_EQ(CommonUtil::ConsumeNewBallPosition(), Vector3::zero());  // a caller's error, logged
    CommonUtil::AddAiShootOffset(0.5f);
    CommonUtil::AddAiShootOffset(-1.f);
    EXPECT_FLOAT_EQ(CommonUtil::ConsumeAiShootOffset(), 0.5f);
    CommonUtil::ClearAiShootOffsetList();
    EXPECT_FALSE(CommonUtil::HasAiShootOffset());
}

// Root holds "a" and a later "x", and "a" holds a deeper "x". A full search goes down into "a"
// before it reaches root's second child, so the deeper one wins; with the flag false just root's
// own children are looked at. Inactive objects are found too.
TEST_F(CommonUtilTest, ChildSearchIsPreOrder) {
    GameObject* root = GameObject::Create("root");
    GameObject* a = GameObject::Create("a", root->transform());
    GameObject* deep = GameObject::Create("x", a->transform());
    deep->SetTag("ring");
    GameObject* later = GameObject::Create("x", root->transform());
    later->SetTag("ring");
    GameObject* hidden = GameObject::Create("h", a->transform());
    hidden->SetActive(false);

    EXPECT_EQ(CommonUtil::getChildByName(root, "x", true), deep);
    EXPECT_EQ(CommonUtil::getChildByName(root, "x", false), later);
    EXPECT_EQ(CommonUtil::getChildByTag(root, "ring", true), deep);
    EXPECT_EQ(CommonUtil::getChildByName(root, "h", true), hidden);
    EXPECT_EQ(CommonUtil::getChildByName(nullptr, "x", true), nullptr);
    EXPECT_EQ(CommonUtil::getChildByName(root, "nope", true), nullptr);

    CommonUtil::SetLayerRecursively(root, 5);
    EXPECT_EQ(hidden->layer(), 5);

    // Removal takes effect at the end of the frame, so a frame has to run before the children are
    // counted.
    CommonUtil::removeChildrenWithTab(root, "ring");
    world().Frame();
    EXPECT_EQ(root->transform()->childCount(), 1);  // "a" stays; its tagged grandchild too
    EXPECT_EQ(CommonUtil::getChildByName(root, "x", true), deep);
    CommonUtil::removeAllChildren(root);
    EXPECT_EQ(root->transform()->childCount(), 1);  // at the end of the frame
    world().Frame();
    EXPECT_EQ(root->transform()->childCount(), 0);
}

TEST_F(CommonUtilTest, EnterLevelNeedsTheLayout) {
    GameLinks::Get().maxOpenDayLevel = [] { return 5; };
    std::vector<int32_t> played;
    GameLinks::Get().setLastPlayedLevel = [&](int32_t l) { played.push_back(l); };

    CommonUtil::EnterLevel(1005);  // night 5 reads the layout of 5
    EXPECT_EQ(played, std::vector<int32_t>{1005});
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("show_chapter"));
    ASSERT_EQ(luaCalls.size(), 1u);
    EXPECT_EQ(luaCalls[0], "SceneManager.LoadScene gameLevel");
    EXPECT_TRUE(world().log().Contains("CommonUtil.EnterScene gameLevel"));

    // Level 5 equals the value of maxOpenDayLevel, and that is when show_chapter is written; night
    // level 1005 left the key unset.
    CommonUtil::EnterLevel(5);  // the highest open day level
    EXPECT_EQ(engine::PlayerPrefs::GetInt("show_chapter", 0), -1);

    luaCalls.clear();
    CommonUtil::EnterLevel(1999);  // no layout 999
    EXPECT_TRUE(luaCalls.empty());
    // The refused level is not recorded as played either: the two entries are 1005 and 5.
    EXPECT_EQ(played.size(), 2u);
}

TEST_F(CommonUtilTest, TutorialBridgeWaitsForTheScripts) {
    // While the scripts are not ready the call gives no value and does not reach Lua.
    EXPECT_FALSE(CommonUtil::TutorialTryOnce("Step", engine::Value("a")).has_value());
    EXPECT_TRUE(luaCalls.empty());

    auto* util = GameObject::Create("Util")->AddComponent<CommonUtil>();
    util->TutorialLoop("Start", engine::Value("home"));
    world().Seconds(1);
    EXPECT_TRUE(luaCalls.empty());
    EXPECT_TRUE(world().log().Contains("_TutorialLoop wait for LuaManager to init"));
    luaReady = true;
    // The loop looks again at intervals, so once the scripts are ready it needs a moment to
    // notice. It then makes its one call and ends.
    world().Seconds(0.3);
    EXPECT_EQ(luaCalls, std::vector<std::string>{"Tutorial.Start home"});
    world().Seconds(1);
    EXPECT_EQ(luaCalls.size(), 1u);  // once

    luaResult = std::vector<engine::Value>{engine::Value(true)};
    EXPECT_TRUE(CommonUtil::isTutorialRunning());
    luaResult = std::nullopt;
    EXPECT_FALSE(CommonUtil::isTutorialRunning());
    luaResult = std::vector<engine::Value>{};
    EXPECT_FALSE(CommonUtil::isTutorialRunning());
}

TEST_F(CommonUtilTest, TutorialLoopEndsWhenTheSceneChanges) {
    ASSERT_TRUE(world().LoadScene("Menu"));
    auto* util = GameObject::Create("Util")->AddComponent<CommonUtil>();
    // The object has to survive the scene change. Otherwise its destruction would end the loop,
    // and the test would say nothing about the check for a changed scene.
    engine::KeepAcrossLoads(util->gameObject());
    util->TutorialLoop("Start", engine::Value("x"));
    world().Seconds(0.5);
    ASSERT_TRUE(world().LoadScene("sample"));
    luaReady = true;
    world().Seconds(1);
    EXPECT_TRUE(luaCalls.empty());
}

TEST_F(CommonUtilTest, DrawLineReusesItsMaterial) {
    GameObject* line = CommonUtil::DrawLine({Vector3(0, 0, 0), Vector3(1, 1, 0)},
                                            {engine::Color(1, 0, 0, 1), engine::Color(0, 0, 1, 0.5f)}, 0.1f, 0.5f);
    auto* lr = line->GetComponent<engine::LineRenderer>();
    ASSERT_NE(lr, nullptr);
    auto mat = lr->sharedMaterial();
    ASSERT_TRUE(mat);
    EXPECT_EQ(mat->shader, CommonUtil::LINE_SHADER);
    ASSERT_EQ(lr->colorGradient.colorKeys.size(), 2u);
    EXPECT_FLOAT_EQ(lr->colorGradient.alphaKeys[1].time, 1);
    EXPECT_FLOAT_EQ(lr->colorGradient.alphaKeys[1].alpha, 0.5f);
    EXPECT_EQ(lr->positionCount(), 2);
    EXPECT_EQ(lr->numCapVertices, 3);
    EXPECT_EQ(lr->sortingOrder, 999);

    // The second call passes the existing object and must keep its material. One colour gives a
    // single key at time 0, where two colours sat at 0 and 1.
    CommonUtil::DrawLine(line, {Vector3(0, 0, 0)}, {engine::Color(0, 1, 0, 1)}, 0.2f);
    EXPECT_EQ(lr->sharedMaterial(), mat);  // redrawn, not re-made
    ASSERT_EQ(lr->colorGradient.colorKeys.size(), 1u);
    EXPECT_FLOAT_EQ(lr->colorGradient.colorKeys[0].time, 0);

    // The reference turns false once the object is destroyed. The line was made to last 0.5 s, and
    // redrawing it does not make it stay longer.
    engine::Ref<GameObject> ref(line);
    world().Seconds(0.6);
    EXPECT_FALSE(ref);
}

TEST_F(CommonUtilTest, RatePromptOnlyWhenTheStoreAllowsIt) {
    engine::RateApp::Reset();
    int calls = 0;
    // With promptRate not yet set by this test nothing is shown, and this callback must not run
    // later either: calls is still 0 at the end.
    CommonUtil::ShowRatePopup([&](int32_t, int32_t) { ++calls; });
    EXPECT_EQ(engine::RateApp::shownCount(), 0);

    GameLinks::Get().promptRate = [] { return true; };
    // The answer is queued before the prompt and delivered while frames run, so the callback's
    // values are read after two frames.
    engine::RateApp::QueueAnswer({true, 4});
    int32_t act = -1, star = -1;
    CommonUtil::ShowRatePopup([&](int32_t a, int32_t s) {
        act = a;
        star = s;
    });
    world().Frames(2);
    EXPECT_EQ(engine::RateApp::shownCount(), 1);
    EXPECT_EQ(act, 0);
    EXPECT_EQ(star, 4);
    EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace swish
