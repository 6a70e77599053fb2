#pragma once
// The game-server frame: [N:2][H:2][MsgHeader:H][B:2][body:B], lengths big-endian, N = 4 + H + B.
// MsgFrameReader keeps a reassembly buffer per connection, so a frame split over reads is carried
// over; a frame whose lengths disagree, or whose header does not parse, is a protocol error
// after which the link must be dropped (nothing that follows can be trusted).
#include "proto/main.pb.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace swish {

// 16-bit lengths: header and body together may not exceed this.
inline constexpr std::size_t kMaxFramePayload = 65535 - 4;

inline constexpr uint32_t kMsgTypeRequest = 1;
inline constexpr uint32_t kMsgTypeResponse = 2;

// Appends one frame to `out`. False (and `error` set, `out` untouched) when header and body do
// not fit the 16-bit lengths.
bool EncodeFrame(const MAIN::MsgHeader& header, std::string_view body, std::string& out, std::string* error = nullptr);
bool EncodeRequestFrame(uint64_t id, std::string_view route, std::string_view body, std::string& out,
                        std::string* error = nullptr);

class MsgFrameReader {
public:
    enum class Status { Ok, ProtocolError };

    // Takes the bytes of one read and calls onFrame(header, body) for each whole frame, in order.
    // A partial frame at the end waits for the next Feed. On a protocol error the buffer is
    // dropped, error() says why, and the frames before it have been delivered.
    template <class OnFrame>
    Status Feed(const uint8_t* data, std::size_t size, OnFrame&& onFrame);

    void Reset() {
        buf_.clear();
        start_ = 0;
    }
    std::size_t buffered() const { return buf_.size() - start_; }
    const std::string& error() const { return error_; }

private:
    // Cuts whole frames from [p, p+n); returns bytes consumed, or npos on a protocol error.
    template <class OnFrame>
    std::size_t Cut(const uint8_t* p, std::size_t n, OnFrame& onFrame);
    bool Fail(std::string why) {
        error_ = std::move(why);
        Reset();
        return false;
    }

    std::string buf_;
    std::size_t start_ = 0;
    MAIN::MsgHeader header_;
    std::string error_;
};

inline uint16_t ReadBe16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }

template <class OnFrame>
std::size_t MsgFrameReader::Cut(const uint8_t* p, std::size_t n, OnFrame& onFrame) {
    std::size_t pos = 0;
    while (n - pos >= 2) {
        const std::size_t frameLen = ReadBe16(p + pos);
        if (n - pos < frameLen + 2) break;  // the rest comes with a later read
        const uint8_t* f = p + pos + 2;
        if (frameLen < 4) {
            Fail("frame length " + std::to_string(frameLen) + " below 4");
            return std::string::npos;
        }
        const std::size_t h = ReadBe16(f);
        if (h > frameLen - 4) {
            Fail("header length " + std::to_string(h) + " past frame length " + std::to_string(frameLen));
            return std::string::npos;
        }
        const std::size_t b = ReadBe16(f + 2 + h);
        if (4 + h + b != frameLen) {
            Fail("length mismatch: 4 + " + std::to_string(h) + " + " + std::to_string(b) + " != " +
                 std::to_string(frameLen));
            return std::string::npos;
        }
        if (!header_.ParseFromArray(f + 2, static_cast<int>(h))) {
            Fail("header does not parse");
            return std::string::npos;
        }
        onFrame(static_cast<const MAIN::MsgHeader&>(header_),
                std::string_view(reinterpret_cast<const char*>(f + 4 + h), b));
        pos += frameLen + 2;
    }
    return pos;
}

template <class OnFrame>
MsgFrameReader::Status MsgFrameReader::Feed(const uint8_t* data, std::size_t size, OnFrame&& onFrame) {
    error_.clear();
    if (buffered() == 0) {
        // Common case: cut straight from the read, keep only the tail.
        buf_.clear();
        start_ = 0;
        std::size_t used = Cut(data, size, onFrame);
        if (used == std::string::npos) return Status::ProtocolError;
        buf_.assign(reinterpret_cast<const char*>(data) + used, size - used);
        return Status::Ok;
    }
    buf_.append(reinterpret_cast<const char*>(data), size);
    std::size_t used = Cut(reinterpret_cast<const uint8_t*>(buf_.data()) + start_, buf_.size() - start_, onFrame);
    if (used == std::string::npos) return Status::ProtocolError;
    start_ += used;
    if (start_ == buf_.size()) {
        Reset();
    } else if (start_ > 65536) {
        buf_.erase(0, start_);
        start_ = 0;
    }
    return Status::Ok;
}

}  // namespace swish
