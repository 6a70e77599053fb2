#include "src/network/net_util.h"

#include <gtest/gtest.h>

namespace swish {
namespace {

// The server list's minimum version comes from a server: only a plain version text counts.
TEST(NetUtil, VersionTextIsDecimalPartsBetweenSingleDots) {
    for (const char* yes : {"0", "0.1.0", "10.20.30.40", "007"}) EXPECT_TRUE(IsVersionText(yes)) << yes;
    for (const char* no : {"", ".", "1.", ".1", "1..2", "1.x.3", "-1", "v1.0", " 1.0", "1.0 ", "1,0"})
        EXPECT_FALSE(IsVersionText(no)) << no;
}

TEST(NetUtil, LenientJsonReads) {
    auto j = nlohmann::json::parse(R"({"ret":"0","port":8080,"big":4294967297,"ver":1.5,"n":null,"f":true})");
    EXPECT_EQ(JsonInt(j, "ret"), 0);
    EXPECT_EQ(JsonInt(j, "port"), 8080);
    EXPECT_EQ(JsonInt(j, "big"), 1);  // low 32 bits
    EXPECT_EQ(JsonInt(j, "missing"), 0);
    EXPECT_FALSE(JsonHas(j, "n"));
    EXPECT_EQ(JsonText(j, "ver"), "1.5");
    EXPECT_EQ(JsonInt(j, "f"), 1);
    // The uid and device id are kept in 64 bits: the whole value, text or number.
    auto wide = nlohmann::json::parse(R"({"uid":4294967297,"did":"9007199254740993","neg":-5,"x":"12a"})");
    EXPECT_EQ(JsonInt64(wide, "uid"), 4294967297);
    EXPECT_EQ(JsonInt64(wide, "did"), 9007199254740993);
    EXPECT_EQ(JsonInt64(wide, "neg"), -5);
    EXPECT_EQ(JsonInt64(wide, "x"), 0);
}

TEST(NetUtil, LoggedUrlsHideTheAccount) {
    EXPECT_EQ(RedactUrl("http://h/a/login?uid=123&ver=1&did=abc&model=x"),
              "http://h/a/login?uid=***&ver=1&did=***&model=x");
    EXPECT_EQ(RedactUrl("http://h/a/queryuser?uid=5"), "http://h/a/queryuser?uid=***");
    EXPECT_EQ(RedactUrl("http://h/a/x?squid=1"), "http://h/a/x?squid=1");
}

}  // namespace
}  // namespace swish
