// The scripts' byte buffer and the host socket client's framing.
#include "src/startup/byte_buffer.h"
#include "src/startup/network_manager.h"

#include "engine/log/log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace swish {
namespace {

std::string Hex(const std::string& bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    // The loop variable is unsigned so that bytes from 0x80 up give an index of 8 to 15; a signed
    // char would be negative there and index before the digits.
    for (unsigned char c : bytes) {
        if (!out.empty()) out += ' ';
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

TEST(ByteBuffer, EncodingsByteForByte) {
    struct Case {
        const char* name;
        std::function<void(ByteBuffer&)> write;
        const char* hex;
    };
    // Floats and doubles go out high byte first, integers and counts low byte first. WriteByte
    // keeps the low eight bits, so 0x1FF gives FF. The explicit length in the last row keeps the
    // leading zero byte, which would end a plain literal at once.
    const Case cases[] = {
        {"float 1.0 big-endian", [](ByteBuffer& b) { b.WriteFloat(1.0f); }, "3F 80 00 00"},
        {"double 1.0 big-endian", [](ByteBuffer& b) { b.WriteDouble(1.0); }, "3F F0 00 00 00 00 00 00"},
        {"short little-endian", [](ByteBuffer& b) { b.WriteShort(0x1234); }, "34 12"},
        {"int little-endian", [](ByteBuffer& b) { b.WriteInt(-2); }, "FE FF FF FF"},
        {"long little-endian", [](ByteBuffer& b) { b.WriteLong(0x0102030405060708LL); }, "08 07 06 05 04 03 02 01"},
        {"byte", [](ByteBuffer& b) { b.WriteByte(0x1FF); }, "FF"},
        {"string: 16-bit count", [](ByteBuffer& b) { b.WriteString("hi"); }, "02 00 68 69"},
        {"bytes: 32-bit count", [](ByteBuffer& b) { b.WriteBytes(std::string("\0\1", 2)); }, "02 00 00 00 00 01"},
    };
    for (const Case& c : cases) {
        ByteBuffer b;
        c.write(b);
        EXPECT_EQ(Hex(b.ToBytes()), c.hex) << c.name;
    }
}

TEST(ByteBuffer, ReadsBackWhatWasWritten) {
    ByteBuffer w;
    w.WriteByte(7);
    w.WriteShort(-3);
    w.WriteInt(123456);
    w.WriteLong(-9876543210LL);
    w.WriteFloat(2.5f);
    w.WriteDouble(-0.125);
    w.WriteString("héllo");
    w.WriteBytes(std::string("\0\xff", 2));
    // The bytes carry no type marks, so the reads have to follow the writes in order and type.
    ByteBuffer r(w.ToBytes());
    EXPECT_EQ(r.ReadByte(), 7);
    EXPECT_EQ(r.ReadShort(), -3);
    EXPECT_EQ(r.ReadInt(), 123456);
    EXPECT_EQ(r.ReadLong(), -9876543210LL);
    EXPECT_EQ(r.ReadFloat(), 2.5f);
    EXPECT_EQ(r.ReadDouble(), -0.125);
    EXPECT_EQ(r.ReadString(), "héllo");
    EXPECT_EQ(r.ReadBytes(), std::string("\0\xff", 2));
    EXPECT_EQ(r.remaining(), 0u);
    EXPECT_THROW(r.ReadByte(), std::runtime_error);  // past the end is an error, not garbage
}

TEST(ByteBuffer, EmptyBufferAndOverlongString) {
    ByteBuffer empty;
    EXPECT_TRUE(empty.ToBytes().empty());
    engine::LogCapture log;
    ByteBuffer b;
    EXPECT_TRUE(b.WriteString(std::string(32767, 'a')));
    EXPECT_FALSE(b.WriteString(std::string(32768, 'a')));  // would wrap its 16-bit count
    // The refused string leaves nothing behind, not even its count: 2 count bytes plus the 32767
    // accepted characters. The limit is the largest signed 16-bit value.
    EXPECT_EQ(b.size(), 2u + 32767u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "ByteBuffer.WriteString"));
}

// The payload is the id, low byte first, and then the body; BuildFrame puts a 16-bit length in
// front. Frame(7, "abc") has a payload of 5 bytes and becomes 05 00 07 00 61 62 63.
std::string Frame(int16_t id, const std::string& body) {
    std::string payload;
    payload.push_back(static_cast<char>(id & 0xFF));
    payload.push_back(static_cast<char>((id >> 8) & 0xFF));
    payload += body;
    std::string f;
    EXPECT_TRUE(BuildFrame(payload, f));
    return f;
}

TEST(FrameReader, LengthSplitAcrossReads) {
    FrameReader r;
    std::string f = Frame(7, "abc");
    std::string error;
    EXPECT_TRUE(r.Feed(f.substr(0, 1), &error).empty());  // half of the length
    EXPECT_EQ(r.buffered(), 1u);
    // Now 4 of the 7 bytes are in: the length and the id are complete, but the body is missing, so
    // no frame comes out.
    EXPECT_TRUE(r.Feed(f.substr(1, 3), &error).empty());  // length and part of the frame
    auto frames = r.Feed(f.substr(4), &error);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].protocolId, 7);
    EXPECT_EQ(frames[0].body, "abc");
    EXPECT_EQ(r.buffered(), 0u);
    EXPECT_TRUE(error.empty());
}

TEST(FrameReader, TwoFramesInOneReadInOrder) {
    FrameReader r;
    std::string error;
    std::string third = Frame(3, "zz");
    // Frame(-2, "") is the shortest legal frame, with a length of 2 for the id alone, and it
    // checks that the id is read back as signed.
    auto frames = r.Feed(Frame(1, "x") + Frame(-2, "") + third.substr(0, 3), &error);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].protocolId, 1);
    EXPECT_EQ(frames[0].body, "x");
    EXPECT_EQ(frames[1].protocolId, -2);
    EXPECT_EQ(frames[1].body, "");
    EXPECT_EQ(r.buffered(), 3u);  // the start of the third waits
}

TEST(FrameReader, LengthBelowTwoIsAProtocolError) {
    // The length covers the two id bytes, so 0 and 1 are impossible. The valid frame behind the
    // bad length is not delivered either: the reader does not look for a new start.
    for (const std::string& bad : {std::string("\0\0", 2), std::string("\1\0x", 3)}) {
        FrameReader r;
        std::string error;
        EXPECT_TRUE(r.Feed(bad + Frame(1, "later"), &error).empty());
        EXPECT_FALSE(error.empty());
    }
}

TEST(FrameReader, OversizedSendIsRefused) {
    engine::LogCapture log;
    std::string frame;
    EXPECT_TRUE(BuildFrame(std::string(65535, 'a'), frame));
    // 65535 is the largest unsigned 16-bit length, and the frame adds its two length bytes.
    EXPECT_EQ(frame.size(), 65537u);
    EXPECT_FALSE(BuildFrame(std::string(65536, 'a'), frame));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "do not fit a frame"));
}

}  // namespace
}  // namespace swish
