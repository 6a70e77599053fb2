#include "src/network/net_util.h"

#include <gtest/gtest.h>

namespace swish {
namespace {

// Version texts come from the servers: no text may make the comparison throw.
TEST(NetUtil, VersionComparisonNeverThrows) {
    struct Case {
        const char* a;
        const char* b;
        int want;
    };
    const Case cases[] = {
        {"1.2.10", "1.2.9", 1}, {"0.1.0", "0.1", 0},   {"0.1.0", "0.2.0", -1},
        {"", "0.0.0", 0},       {"abc", "0", 0},       {"1..2", "1.0.2", 0},
        {"1.x.3", "1.0.3", 0},  {"99999999999999999999", "1", -1}, {"-1", "0", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(SafeCompareVersion(c.a, c.b), c.want) << c.a << " vs " << c.b;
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
}

TEST(NetUtil, LoggedUrlsHideTheAccount) {
    EXPECT_EQ(RedactUrl("http://h/a/login?uid=123&ver=1&did=abc&model=x"),
              "http://h/a/login?uid=***&ver=1&did=***&model=x");
    EXPECT_EQ(RedactUrl("http://h/a/queryuser?uid=5"), "http://h/a/queryuser?uid=***");
    EXPECT_EQ(RedactUrl("http://h/a/x?squid=1"), "http://h/a/x?squid=1");
}

}  // namespace
}  // namespace swish
