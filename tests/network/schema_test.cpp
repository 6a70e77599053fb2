/*
 * Pins down how the generated message classes read and write bytes, so that a change of a field
 * number, type or package shows up here. Most tests hand a literal byte string to ParseFromString
 * or compare one with SerializeAsString, then look at the typed fields or run MessageDifferencer.
 * Tags in those bytes are the field number times 8 plus the wire type, so 16 is field 2 as a
 * varint and 26 is field 3 with a length. The tests share no state and can run in any order.
 */
#include "proto/common.pb.h"
#include "proto/login.pb.h"
#include "proto/main.pb.h"
#include "proto/profile.pb.h"
#include "proto/test.pb.h"
#include "proto/vsbattle.pb.h"

#include <google/protobuf/util/message_differencer.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using google::protobuf::util::MessageDifferencer;

// Takes ints so that values such as 0xFF can be listed without a narrowing error. Zero bytes are
// kept too, since each value is pushed on its own.
std::string Bytes(std::initializer_list<int> b) {
    std::string s;
    for (int x : b) s.push_back(static_cast<char>(x));
    return s;
}

TEST(Schema, PackagesGiveTheRouteAndPushNames) {
    EXPECT_EQ(MAIN::MsgHeader::descriptor()->full_name(), "MAIN.MsgHeader");
    EXPECT_EQ(Login::TimeResp::descriptor()->full_name(), "Login.TimeResp");
    EXPECT_EQ(VsBattle::ResultPush::descriptor()->full_name(), "VsBattle.ResultPush");
    EXPECT_EQ(common::VsPlayerInterResult::descriptor()->full_name(), "common.VsPlayerInterResult");
    EXPECT_EQ(Profile::BookingReq::BookingItem::descriptor()->full_name(), "Profile.BookingReq.BookingItem");
    EXPECT_EQ(quorvin::TestForProto::descriptor()->full_name(), "quorvin.TestForProto");
    // field(1) is an index in declaration order, not a field number, so this looks at the second
    // field declared in ResultReq.
    EXPECT_EQ(VsBattle::ResultReq::descriptor()->field(1)->message_type()->full_name(), "common.VsPlayerInterResult");
}

TEST(Schema, EncodingsOfTheWorkedCases) {
    VsBattle::StartReq start;
    start.set_type(0);
    start.set_istutorial(1);
    // type was set to 0, its default, and is therefore left out; 16 is the tag of field 2.
    EXPECT_EQ(start.SerializeAsString(), Bytes({16, 1}));

    EXPECT_TRUE(VsBattle::InterResultReq().SerializeAsString().empty());

    common::VsPlayerInterResult r;
    r.set_uid(1);
    EXPECT_EQ(r.SerializeAsString().find(static_cast<char>(26)), std::string::npos);
    r.add_items()->set_itemid(3);
    r.add_items()->set_itemnum(2);
    const std::string withItems = r.SerializeAsString();
    // Each list element gets its own tag 26, because messages are never packed. Counting bytes
    // works only while no length or value in this message is 26.
    EXPECT_EQ(std::count(withItems.begin(), withItems.end(), static_cast<char>(26)), 2);

    // A negative int32 is ten bytes of varint after its tag.
    VsBattle::ResultResp neg;
    // The value is sign-extended to 64 bits: nine bytes of 0xFF carry 63 one bits, seven each, and
    // the final 0x01 carries the last.
    neg.set_ret(-1);
    EXPECT_EQ(neg.SerializeAsString(), Bytes({8, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}));

    Login::LoginReq login;
    login.set_uid(5);
    EXPECT_EQ(login.SerializeAsString(), Bytes({8, 5}));  // empty scene is not written
}

TEST(Schema, EmptyBodiesReadAsDefaults) {
    Login::SigninResp s;
    ASSERT_TRUE(s.ParseFromString(""));
    EXPECT_EQ(s.ret(), 0);
    Login::LoginResp l;
    ASSERT_TRUE(l.ParseFromString(""));
    EXPECT_EQ(l.switches_size(), 0);
    VsBattle::ResultResp rr;
    ASSERT_TRUE(rr.ParseFromString(Bytes({16, 1})));  // win 1, ret absent
    EXPECT_EQ(rr.ret(), 0);
    EXPECT_EQ(rr.win(), 1);
}

TEST(Schema, UnknownFieldsSurviveParseCloneMergeAndWrite) {
    // ret 0 is absent; field 9 (varint 7) and field 10 (a string) are not in the schema.
    const std::string wire = Bytes({0x48, 7, 0x52, 2, 'h', 'i'});
    VsBattle::StartResp m;
    ASSERT_TRUE(m.ParseFromString(wire));
    // Nothing known is set, so the output is just the unknown fields, in the order they arrived.
    EXPECT_EQ(m.SerializeAsString(), wire);
    VsBattle::StartResp copy(m);
    EXPECT_EQ(copy.SerializeAsString(), wire);
    VsBattle::StartResp merged;
    merged.MergeFrom(m);
    EXPECT_EQ(merged.SerializeAsString(), wire);
    EXPECT_TRUE(MessageDifferencer::Equals(m, copy));

    // A known number with another wire type is kept as unknown too.
    Login::TimeResp t;
    // 0x0A is field 1 with a length, while time is read as a varint.
    ASSERT_TRUE(t.ParseFromString(Bytes({0x0A, 1, 'x'})));
    EXPECT_EQ(t.time(), 0u);
    EXPECT_EQ(t.SerializeAsString(), Bytes({0x0A, 1, 'x'}));
}

TEST(Schema, RepeatedScalarsReadPackedAndUnpackedAndWritePacked) {
    quorvin::TestForProto packed, unpacked;
    ASSERT_TRUE(packed.ParseFromString(Bytes({0x1A, 3, 1, 2, 3})));
    ASSERT_TRUE(unpacked.ParseFromString(Bytes({0x18, 1, 0x18, 2, 0x18, 3})));
    EXPECT_TRUE(MessageDifferencer::Equals(packed, unpacked));
    EXPECT_EQ(unpacked.SerializeAsString(), Bytes({0x1A, 3, 1, 2, 3}));

    Profile::BookingResp b;
    // Both forms may be mixed in one message: 9 arrives alone, then 10 and 11 in a packed block,
    // giving 9, 10, 11.
    ASSERT_TRUE(b.ParseFromString(Bytes({0x18, 9, 0x1A, 2, 10, 11})));
    ASSERT_EQ(b.items_size(), 3);
    EXPECT_EQ(b.items(2), 11u);
}

TEST(Schema, MergeOverwritesOnlyNonDefaultsAndAppendsLists) {
    common::VsPlayerInterResult a, b;
    a.set_score(5);
    a.add_items()->set_itemid(1);
    // Setting 0 leaves no trace to merge, so a keeps its 5.
    b.set_score(0);
    b.set_goal(2);
    b.add_items()->set_itemid(2);
    a.MergeFrom(b);
    EXPECT_EQ(a.score(), 5u);
    EXPECT_EQ(a.goal(), 2u);
    ASSERT_EQ(a.items_size(), 2);
    EXPECT_EQ(a.items(1).itemid(), 2);

    // Later occurrences of a singular field win; an int32 keeps the low 32 bits of a wide varint.
    Login::SwitchItem s;
    ASSERT_TRUE(s.ParseFromString(Bytes({8, 1, 8, 12, 0x10, 1})));
    EXPECT_EQ(s.switchid(), 12);
    EXPECT_TRUE(s.on());
    Login::SwitchItem wide;
    // The fifth byte, 0x10, is shifted by 28 bits: 16 * 2^28 = 2^32, which the cut to 32 bits
    // drops.
    ASSERT_TRUE(wide.ParseFromString(Bytes({8, 0x81, 0x80, 0x80, 0x80, 0x10})));  // 2^32 * 1 + 1
    EXPECT_EQ(wide.switchid(), 1);
}

TEST(Schema, MalformedInputFailsTheParse) {
    Login::LoginResp l;
    EXPECT_FALSE(l.ParseFromString(Bytes({0x12, 5, 8})));      // length past the end
    EXPECT_FALSE(l.ParseFromString(Bytes({0x0F})));            // wire type 7
    // The tenth byte still has its continuation bit set, and a varint may not be longer than ten
    // bytes.
    EXPECT_FALSE(l.ParseFromString(Bytes({8, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 1})));
}

TEST(Schema, EqualityCoversRepeatedOrderAndUnknownFields) {
    Login::LoginResp a, b;
    a.add_switches()->set_switchid(11);
    a.add_switches()->set_switchid(12);
    b.add_switches()->set_switchid(12);
    b.add_switches()->set_switchid(11);
    EXPECT_FALSE(MessageDifferencer::Equals(a, b));
    Login::LoginResp c(a);
    EXPECT_TRUE(MessageDifferencer::Equals(a, c));
    // Field 20 is added to the copy as an unknown field, so the known fields still match and only
    // this can make the two differ.
    c.GetReflection()->MutableUnknownFields(&c)->AddVarint(20, 1);
    EXPECT_FALSE(MessageDifferencer::Equals(a, c));
}

}  // namespace
