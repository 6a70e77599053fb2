// The three stores the Lua scripts call, reached through the binding.
#include "data_test_util.h"

#include "src/data/data_items.h"
#include "src/data/data_levels.h"
#include "src/data/data_player.h"

#include "engine/script/lua_state.h"

namespace swish {
namespace {

using testing::DataFixture;

// A script run in a Lua state works on the same store singletons as the C++ code. The test
// prepares levels and items in C++, lets the script change and read them, then checks the returned
// values and the database.
class LuaStoresTest : public DataFixture {};

TEST_F(LuaStoresTest, ScriptsBookGemsAndReadLevelsAndItems) {
    Start();
    // Passing level 1 opens level 2, the highest open level the script reports.
    ASSERT_TRUE(DataLevels::getInstance().Pass(1, 80, 3));
    ASSERT_TRUE(DataItems::getInstance().SetNum(2, 6));
    std::filesystem::create_directories(world.dataDir() / "lua");
    engine::LuaState lua;
    ASSERT_TRUE(lua.Open(world.dataDir() / "lua"));
    // Taking 100 gems from a balance of 7 is refused and books nothing, so the ledger's only note
    // is "ad".
    auto r = lua.DoString(R"(
        local p = DataPlayer.getInstance()
        local ok = p:AddGem(7, BookingEventType.SHOP_REWARDED_AD, "ad")
        local refused = p:SubGem(100, 71, "")
        p.Uname = "it's me"
        local levels = DataLevels.getInstance()
        local items = DataItems.getInstance()
        items:Add(2, -1)
        return ok, refused, p.NumGem, levels:getMaxOpenLevel(StageDayMode.DAY), levels:hasPassedLevel(1),
               items:getNum(2), DataPlayer.compareVersion("1.10", "1.9"), levels.items["1"].num
    )");
    ASSERT_TRUE(r.ok) << r.error;
    // The indexed checks below need all eight values.
    ASSERT_EQ(r.values.size(), 8u);
    EXPECT_TRUE(r.values[0].asBool());
    EXPECT_FALSE(r.values[1].asBool());
    EXPECT_EQ(r.values[2].asInt(), 7);
    EXPECT_EQ(r.values[3].asInt(), 2);
    EXPECT_TRUE(r.values[4].asBool());
    EXPECT_EQ(r.values[5].asInt(), 5);
    // Version parts compare as numbers: 10 is above 9.
    EXPECT_EQ(r.values[6].asInt(), 1);
    EXPECT_EQ(r.values[7].asInt(), 3);
    EXPECT_EQ(DataPlayer::getInstance().uname, "it's me");
    EXPECT_EQ(ScalarText("SELECT note AS v FROM t_booking"), "ad");
}

}  // namespace
}  // namespace swish
