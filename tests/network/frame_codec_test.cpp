/*
 * Checks the frame format in both directions: EncodeFrame and EncodeRequestFrame write frames, and
 * MsgFrameReader cuts a byte stream back into them. A frame starts with two 16-bit big-endian
 * lengths, N and H, and N = 4 + H + B counts everything after N itself: two bytes each for H and
 * B, the header and the body. The reader keeps incomplete bytes between calls, so one reader has
 * to see a stream in order. Got holds what it delivered, for comparison.
 */
#include "src/network/frame_codec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace swish {
namespace {

// A copy of one delivered frame. The reader passes the body as a string_view, so Feed copies it to
// keep it beyond the callback.
struct Got {
    uint64_t session;
    uint32_t type;
    std::string name, body;
};

std::string Frame(uint64_t id, uint32_t type, const std::string& name, const std::string& body) {
    MAIN::MsgHeader h;
    h.set_session(id);
    h.set_type(type);
    h.set_name(name);
    std::string out;
    EXPECT_TRUE(EncodeFrame(h, body, out));
    return out;
}

std::string Hex(const std::string& s) {
    static const char* d = "0123456789ABCDEF";
    std::string out;
    // unsigned char matters here: a negative char would give a negative index into the digits.
    for (unsigned char c : s) {
        if (!out.empty()) out += ' ';
        out += d[c >> 4];
        out += d[c & 15];
    }
    return out;
}

MsgFrameReader::Status Feed(MsgFrameReader& r, const std::string& bytes, std::vector<Got>& got) {
    return r.Feed(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                  [&](const MAIN::MsgHeader& h, std::string_view body) {
                      got.push_back({h.session(), h.type(), h.name(), std::string(body)});
                  });
}

TEST(FrameCodec, WorkedExamplesEncodeByteForByte) {
    std::string ping;
    ASSERT_TRUE(EncodeRequestFrame(1, "Login.Ping", "", ping));
    // The header takes 16 bytes (0x10), so N is 4 + 16 + 0 = 20 (0x14) and the whole frame 22. The
    // last two bytes are the length of the empty body.
    EXPECT_EQ(Hex(ping), "00 14 00 10 08 01 10 01 1A 0A 4C 6F 67 69 6E 2E 50 69 6E 67 00 00");

    std::string time;
    // Session 300 needs two varint bytes, AC 02 (44 + 2 * 128), so the header is one byte longer
    // than in the ping.
    ASSERT_TRUE(EncodeRequestFrame(300, "Login.Time", "", time));
    EXPECT_EQ(Hex(time.substr(0, 7)), "00 15 00 11 08 AC 02");  // N = 21, H = 17
    EXPECT_EQ(time.size(), 23u);
}

TEST(FrameCodec, PushWithZeroSessionLeavesTheFieldOut) {
    MAIN::MsgHeader h;
    h.set_type(3);
    h.set_name("VsBattle.ResultPush");
    // A zero session is not written, so the bytes begin with the type field, tag 10 and value 3.
    EXPECT_EQ(h.SerializeAsString().substr(0, 2), std::string("\x10\x03", 2));
}

TEST(FrameCodec, RefusesWhatSixteenBitLengthsCannotCarry) {
    // Filled beforehand to show that a refused encode leaves the caller's buffer untouched.
    std::string out = "keep";
    std::string error;
    const std::string tooBig(kMaxFramePayload, 'x');  // plus any header is over the limit
    EXPECT_FALSE(EncodeRequestFrame(7, "Login.Ping", tooBig, out, &error));
    EXPECT_EQ(out, "keep");
    EXPECT_NE(error.find("too large"), std::string::npos);

    // The largest body that fits still goes out, and reads back whole.
    MAIN::MsgHeader h;
    h.set_session(7);
    h.set_type(1);
    h.set_name("Login.Ping");
    // The limit covers header and body together, so the header's size is taken off to get the
    // largest body.
    const std::string fits(kMaxFramePayload - h.ByteSizeLong(), 'y');
    std::string frame;
    ASSERT_TRUE(EncodeFrame(h, fits, frame));
    MsgFrameReader r;
    std::vector<Got> got;
    ASSERT_EQ(Feed(r, frame, got), MsgFrameReader::Status::Ok);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].body.size(), fits.size());
}

TEST(FrameReader, AFrameSplitAtEveryBytePositionIsReassembled) {
    const std::string a = Frame(5, 2, "Login.Time", std::string("\x08\x96\x01", 3));
    const std::string b = Frame(0, 3, "VsBattle.ResultPush", "\x10\x01");
    const std::string both = a + b;
    // Cuts at 0 and at the full size are included, so an empty read before or after the data must
    // also be harmless. A new reader for each cut keeps the rounds apart.
    for (std::size_t cut = 0; cut <= both.size(); ++cut) {
        MsgFrameReader r;
        std::vector<Got> got;
        ASSERT_EQ(Feed(r, both.substr(0, cut), got), MsgFrameReader::Status::Ok);
        ASSERT_EQ(Feed(r, both.substr(cut), got), MsgFrameReader::Status::Ok);
        ASSERT_EQ(got.size(), 2u) << "cut at " << cut;
        EXPECT_EQ(got[0].session, 5u);
        EXPECT_EQ(got[0].body, std::string("\x08\x96\x01", 3));
        EXPECT_EQ(got[1].name, "VsBattle.ResultPush");
        EXPECT_EQ(got[1].type, 3u);
        EXPECT_EQ(r.buffered(), 0u);
    }
}

TEST(FrameReader, ByteByByteAndMergedReadsGiveTheSameFrames) {
    std::string stream;
    for (int i = 1; i <= 5; ++i) stream += Frame(i, 2, "r", std::string(static_cast<std::size_t>(i * 10), 'a'));
    MsgFrameReader one;
    std::vector<Got> slow, fast;
    // Feeds one byte at a time, so even the two bytes of a length arrive in separate calls. Bodies
    // of 10 to 50 bytes make a mixed-up frame show.
    for (char c : stream) ASSERT_EQ(Feed(one, std::string(1, c), slow), MsgFrameReader::Status::Ok);
    MsgFrameReader all;
    ASSERT_EQ(Feed(all, stream, fast), MsgFrameReader::Status::Ok);
    ASSERT_EQ(slow.size(), 5u);
    ASSERT_EQ(fast.size(), 5u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(slow[i].body, fast[i].body);
}

TEST(FrameReader, EmptyBodyAndManyFramesInOneRead) {
    std::string stream;
    for (int i = 0; i < 1500; ++i) stream += Frame(i + 1, 2, "", "");
    MsgFrameReader r;
    std::vector<Got> got;
    ASSERT_EQ(Feed(r, stream, got), MsgFrameReader::Status::Ok);
    ASSERT_EQ(got.size(), 1500u);  // no per-read cap
    EXPECT_EQ(got.back().session, 1500u);
    EXPECT_TRUE(got.front().body.empty());
}

TEST(FrameReader, LengthsThatDisagreeOrAHeaderThatDoesNotParseAreProtocolErrors) {
    // The header is 7 bytes (08 01 10 02 1A 01 61) and the body 2, so N is 13. The broken frames
    // below start from these numbers.
    const std::string good = Frame(1, 2, "a", "xy");
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::string longer = good;  // N one more than 4 + H + B, and the byte is there
    longer[1] = static_cast<char>(longer[1] + 1);
    // Without this extra byte the reader would wait for the rest of a 14-byte frame instead of
    // finding the mismatch.
    longer.push_back('\0');
    std::string headerPastEnd = good;
    // The low byte of H becomes 127, far more than the 13 bytes N allows.
    headerPastEnd[3] = static_cast<char>(0x7F);
    // In the last case the lengths agree, 4 + 3 + 0 = 7, but the header starts with the tag FF 01,
    // whose wire type 7 does not exist in protobuf. The literals contain zero bytes, so their
    // sizes are given.
    std::vector<Case> cases = {
        {"N above 4 + H + B", longer},
        {"H past the frame", headerPastEnd},
        {"N below 4", std::string("\x00\x02\x00\x00", 4)},
        {"header bytes rejected", std::string("\x00\x07\x00\x03\xFF\x01\x07\x00\x00", 9)},
    };
    for (const auto& c : cases) {
        MsgFrameReader r;
        std::vector<Got> got;
        // Each bad frame sits between two good ones. After the error the reader must drop what it
        // holds, since it cannot tell where the next frame would begin.
        EXPECT_EQ(Feed(r, good + c.bytes + good, got), MsgFrameReader::Status::ProtocolError) << c.what;
        EXPECT_EQ(got.size(), 1u) << c.what << ": the frame before it is delivered, nothing after";
        EXPECT_FALSE(r.error().empty()) << c.what;
        EXPECT_EQ(r.buffered(), 0u) << c.what;
    }
}

}  // namespace
}  // namespace swish
