// Native modules of every state (cjson, lpeg, bit, socket.core) and the pb module.
#include "engine/log/log.h"
#include "engine/script/lua_state.h"
#include "engine/script/proto_pool.h"
#include "script_probe.pb.h"

#include <gtest/gtest.h>

#include <limits>

namespace {
using engine::Value;

// Checks the native Lua modules by running short scripts and comparing their results with known
// values or with generated protobuf messages. Run wraps code in a function that takes C++ values
// as its varargs, which is how binary data gets into a script. The pb tests cross between Lua and
// C++ in both directions, so a mistake made the same way in encode and decode would still show.
// Message types loaded at run time belong to one Lua state, and opening the state again starts
// without them.
class LuaModulesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(lua.Open(std::filesystem::path(SWISH_FIXTURES_DIR) / "script")); }
    // Arguments reach the code as `...`. A compile error is returned as the result, since there is
    // then no function to call.
    engine::LuaResult Run(const std::string& code, std::span<const Value> args = {}) {
        auto fn = lua.DoString("return function(...) " + code + " end");
        EXPECT_TRUE(fn.ok) << fn.error;
        if (!fn.ok) return fn;
        return std::dynamic_pointer_cast<engine::LuaFunctionRef>(fn.first().asFunction())->Invoke(args);
    }
    // Declared before the state, so it is still capturing while the state shuts down.
    engine::LogCapture log;
    engine::LuaState lua;
};

TEST_F(LuaModulesTest, NativeModulesLoad) {
    // In the middle of a return list a call is cut to one value, so the failed safe.decode adds a
    // single nil and its error text is dropped.
    auto r = Run(R"(
        local cjson, safe = require "cjson", require "cjson.safe"
        local lpeg, bit, socket = require "lpeg", require "bit", require "socket.core"
        local decoded = cjson.decode('{"a":[1,2,{"b":"c"}]}')
        local digits = lpeg.C(lpeg.R("09")^1)
        return cjson.encode({1, 2, 3}), decoded.a[3].b, safe.decode("{broken"),
               package.loaded["cjson.safe"] == safe,
               digits:match("2024abc"),
               bit.band(0xff, 0x0f), bit.bor(1, 2), bit.bxor(5, 1), bit.lshift(1, 4),
               bit.rshift(-1, 28), bit.arshift(-16, 2), bit.tohex(255), bit.tobit(0xffffffff),
               type(socket.gettime), type(socket.tcp)
    )");
    ASSERT_TRUE(r.ok) << r.error;
    // The bit functions work on 32 bits and return signed results: -1 shifted right by 28 leaves
    // four one bits, which is 15, the arithmetic shift of -16 by 2 keeps the sign and gives -4,
    // and 0xffffffff becomes -1.
    EXPECT_EQ(r.values, (std::vector<Value>{"[1,2,3]", "c", Value(), true, "2024", 15, 3, 4, 16, 15, -4,
                                            "000000ff", -1, "function", "function"}));
    // cjson raises on bad input; the safe variant does not.
    auto bad = Run("return (require 'cjson').decode('{broken')");
    EXPECT_FALSE(bad.ok);
}

TEST_F(LuaModulesTest, PbEncodesALuaTableIntoTheGeneratedMessage) {
    // Uses values at the edges of their types. Lua has no unsigned integers, so -1 stands for the
    // highest uint64 by its bit pattern.
    auto r = Run(R"(
        local pb = require "pb"
        return pb.encode("swish.test.Match", {
            id = math.maxinteger, token = -1, name = "final", blob = "\0\1\2",
            best = {power = 9, angle = 0.5, scored = true},
            shots = {{power = 1}, {power = 2, scored = true}},
            stamps = {math.mininteger, 1 << 40, 0},
            mode = "VERSUS", scores = {ann = 3, bo = -4}, bonus = 0, tags = {"a", "b"},
            ignored = "unknown keys are left out",
        })
    )");
    ASSERT_TRUE(r.ok) << r.error;
    swish::test::Match m;
    // Parsing with the generated class checks the bytes independently of pb.decode.
    ASSERT_TRUE(m.ParseFromString(r.first().asString()));
    EXPECT_EQ(m.id(), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(m.token(), std::numeric_limits<uint64_t>::max());
    EXPECT_EQ(m.name(), "final");
    // The explicit length is needed because the data begins with a zero byte, where a C string
    // would end.
    EXPECT_EQ(m.blob(), std::string("\0\1\2", 3));
    EXPECT_EQ(m.best().power(), 9);
    EXPECT_TRUE(m.best().scored());
    ASSERT_EQ(m.shots_size(), 2);
    // Index 1 is the second entry here, as C++ counts from 0 and Lua from 1.
    EXPECT_EQ(m.shots(1).power(), 2);
    ASSERT_EQ(m.stamps_size(), 3);
    EXPECT_EQ(m.stamps(0), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(m.stamps(1), int64_t(1) << 40);
    EXPECT_EQ(m.mode(), swish::test::Match::VERSUS);
    EXPECT_EQ(m.scores().at("bo"), -4);
    EXPECT_TRUE(m.has_bonus());  // an explicitly set optional zero is kept
    EXPECT_EQ(m.tags(1), "b");
}

TEST_F(LuaModulesTest, PbDecodesAndRoundTrips) {
    swish::test::Match m;
    m.set_id(int64_t(-1) << 50);
    // The top bit alone is set, so Lua's signed integer shows this as the lowest int64.
    m.set_token(uint64_t(1) << 63);
    m.add_stamps(7);
    m.add_stamps(int64_t(3) << 60);
    m.mutable_best()->set_power(11);
    m.add_shots()->set_angle(1.25);
    m.add_shots()->set_scored(true);
    (*m.mutable_scores())["z"] = 26;
    // Wrapped in Bytes because serialized data may hold zero bytes and need not be valid text.
    Value bytes(engine::Bytes{m.SerializeAsString()});
    // The values prefixed with again come from a second decode of the re-encoded table. A float
    // could hold -2^50 exactly as well, so math.type also checks that the number stayed an
    // integer.
    auto r = Run(R"(
        local pb = require "pb"
        local t = assert(pb.decode("swish.test.Match", ...))
        local again = pb.decode("swish.test.Match", pb.encode("swish.test.Match", t))
        return t.id, t.token, t.stamps[2], t.best.power, #t.shots, t.shots[1].angle, t.shots[2].scored,
               t.scores.z, t.name, t.bonus, t.mode, again.id, again.stamps[2], again.shots[2].scored,
               math.type(t.id)
    )", std::span<const Value>(&bytes, 1));
    ASSERT_TRUE(r.ok) << r.error;
    // Unset fields differ: a plain string reads as empty text and the mode as 0, while the
    // optional bonus is nil. That lets a script tell unset from an explicit zero.
    EXPECT_EQ(r.values, (std::vector<Value>{int64_t(-1) << 50, std::numeric_limits<int64_t>::min(),
                                            int64_t(3) << 60, 11, 2, 1.25, true, 26, "", Value(), 0,
                                            int64_t(-1) << 50, int64_t(3) << 60, true, "integer"}));
}

TEST_F(LuaModulesTest, PbErrorsNameTheField) {
    struct Case {
        const char* code;
        const char* message;
    } cases[] = {
        {"pb.encode('swish.test.Nope', {})", "unknown message 'swish.test.Nope'"},
        {"pb.encode('swish.test.Match', {id = 'x'})", "swish.test.Match.id: expected integer, got string"},
        {"pb.encode('swish.test.Match', {id = 1.5})", "swish.test.Match.id: expected integer"},
        {"pb.encode('swish.test.Match', {shots = {{power = 1 << 40}}})", "shots[1].power: 1099511627776 is out of range"},
        {"pb.encode('swish.test.Match', {mode = 'SOLO'})", "'SOLO' is not a swish.test.Match.Mode"},
        {"pb.encode('swish.test.Match', {best = 3})", "best: expected table, got number"},
    };
    // Messages are matched as substrings and name the path to the bad field with Lua's counting,
    // so shots[1] is the first entry. There 1 << 40 does not fit the 32-bit power.
    for (const auto& c : cases) {
        auto r = Run("local pb = require 'pb' " + std::string(c.code));
        EXPECT_FALSE(r.ok) << c.code;
        EXPECT_NE(r.error.find(c.message), std::string::npos) << r.error;
    }
    // Bad bytes are a matter of input, not of script use, so decode returns nil and a message
    // instead of raising. The doubled backslashes leave the escapes for Lua to read.
    auto malformed = Run("return (require 'pb').decode('swish.test.Match', '\\255\\255\\255')");
    ASSERT_TRUE(malformed.ok);
    EXPECT_TRUE(malformed.first().isNil());
    EXPECT_NE(malformed.values.at(1).asString().find("malformed"), std::string::npos);
}

// A file built at run time: package swish.runtime { Shot { int32 power } Match { int64 id;
// repeated Shot shots } }; `withExtra` adds a field, so the file differs under the same name.
std::string RuntimeSchema(bool withExtra = false) {
    using FDP = google::protobuf::FieldDescriptorProto;
    // pb.load takes a serialized descriptor set, so building one here avoids a file on disk.
    google::protobuf::FileDescriptorSet set;
    auto* file = set.add_file();
    file->set_name("runtime_probe.proto");
    file->set_package("swish.runtime");
    file->set_syntax("proto3");
    auto addField = [](google::protobuf::DescriptorProto* m, const char* name, int number, FDP::Type type,
                       FDP::Label label, const char* typeName = nullptr) {
        auto* f = m->add_field();
        f->set_name(name);
        f->set_number(number);
        f->set_type(type);
        // In proto3 a singular field also carries the optional label in its descriptor.
        f->set_label(label);
        // Set for message fields alone, as scalar types have no type name.
        if (typeName) f->set_type_name(typeName);
    };
    auto* shot = file->add_message_type();
    shot->set_name("Shot");
    addField(shot, "power", 1, FDP::TYPE_INT32, FDP::LABEL_OPTIONAL);
    auto* match = file->add_message_type();
    match->set_name("Match");
    addField(match, "id", 1, FDP::TYPE_INT64, FDP::LABEL_OPTIONAL);
    // The name has no leading dot, so it is resolved from the enclosing scope and finds
    // swish.runtime.Shot.
    addField(match, "shots", 2, FDP::TYPE_MESSAGE, FDP::LABEL_REPEATED, "Shot");
    if (withExtra) addField(match, "extra", 3, FDP::TYPE_STRING, FDP::LABEL_OPTIONAL);
    return set.SerializeAsString();
}

TEST_F(LuaModulesTest, PbLoadsDescriptorFilesAtRunTime) {
    const Value schema(engine::Bytes{RuntimeSchema()});
    const Value other(engine::Bytes{RuntimeSchema(true)});
    // require is cut to one value because it is not last in the list, so schema and other take the
    // two arguments. The second load of the same bytes must succeed, while the altered file gives
    // nil and a message.
    const std::string loadAndUse = R"(
        local pb, schema, other = require "pb", ...
        local first, second = pb.load(schema), pb.load(schema)
        local t = pb.decode("swish.runtime.Match",
                            pb.encode("swish.runtime.Match", {id = 5, shots = {{power = 3}}}))
        local changed, err = pb.load(other)
        return first, second, t.id, t.shots[1].power, changed, err
    )";
    const Value args[] = {schema, other};
    // Loaded twice in one state (the boot runs its first scripts twice), then again in the
    // state that replaces it: the file is known to each state once, and only in that state.
    for (int state = 0; state < 2; ++state) {
        SCOPED_TRACE(state);
        // The first pass uses the state opened by SetUp, and the second replaces it.
        if (state == 1) {
            ASSERT_TRUE(lua.Open(std::filesystem::path(SWISH_FIXTURES_DIR) / "script"));
        }
        // Must hold before loading on both passes. On the second it shows that the first state's
        // types were not carried over.
        EXPECT_EQ(lua.protos()->FindMessage("swish.runtime.Match"), nullptr);
        auto r = Run(loadAndUse, args);
        ASSERT_TRUE(r.ok) << r.error;
        ASSERT_EQ(r.values.size(), 6u);
        EXPECT_EQ(r.values[0], Value(true));
        EXPECT_EQ(r.values[1], Value(true));
        EXPECT_EQ(r.values[2], Value(5));
        EXPECT_EQ(r.values[3], Value(3));
        EXPECT_TRUE(r.values[4].isNil());  // another file under a known name is refused
        EXPECT_NE(r.values[5].asString().find("already known"), std::string::npos);
        // The refused file did not take away the types loaded before it.
        EXPECT_NE(lua.protos()->FindMessage("swish.runtime.Shot"), nullptr);
    }
}

}  // namespace
